// The Target of GenFuns.SetMenuCaption and SetTip: a window with a name and controls.
//
// A Target answers IID_IControlWindow, or, for a Qt window, IID_IWindowHandle with the window's
// handle (window_messages.h); the library then presents the window's widget tree itself:
// - the window's name is its objectName, else its class name without namespaces;
// - the controls are the named QWidgets and menu QActions below it, in the order of the object
//   tree (depth first, children in the order they were made); names starting "qt_" are Qt's own;
// - an object named "name(i)" is element i of the control array "name";
// - a QMenu and a QAction shown in a menu are menu entries (caption: the menu's title, the
//   action's text), a QToolBar a toolbar (buttons: its actions, separators included), a
//   QStatusBar a status bar (panels: the widgets in it); every other widget, toolbars and status
//   bars included, has a tooltip of its own.
#ifndef QDK_ORV_CONTROL_WINDOW_H
#define QDK_ORV_CONTROL_WINDOW_H

#include "unknown.h"

enum ControlKind : std::int32_t {
    ControlOther = 0,
    ControlMenuEntry = 1,
    ControlToolbar = 2,
    ControlStatusBar = 3,
};

// Controls are numbered from 0 in the window's order; buttons and panels from 1.
// a0e0f199-b49b-417e-9ddd-797f2f47dc81
constexpr GUID IID_IControlWindow = {0xa0e0f199, 0xb49b, 0x417e, {0x9d, 0xdd, 0x79, 0x7f, 0x2f, 0x47, 0xdc, 0x81}};
struct IControlWindow : IUnknown {
    virtual HRESULT GetName(BSTR* name) = 0;
    virtual HRESULT GetControlCount(std::int32_t* count) = 0;
    virtual HRESULT GetControlKind(std::int32_t control, ControlKind* kind) = 0;
    virtual HRESULT GetControlName(std::int32_t control, BSTR* name) = 0;
    // The index in its control array, -1 for a control that is in none.
    virtual HRESULT GetControlIndex(std::int32_t control, std::int32_t* index) = 0;
    virtual HRESULT SetCaption(std::int32_t control, BSTR caption) = 0;
    virtual HRESULT HasToolTip(std::int32_t control, VARIANT_BOOL* has) = 0;
    virtual HRESULT SetToolTip(std::int32_t control, BSTR tip) = 0;
    // The buttons of a toolbar, the panels of a status bar; 0 for other controls.
    virtual HRESULT GetItemCount(std::int32_t control, std::int32_t* count) = 0;
    virtual HRESULT SetItemToolTip(std::int32_t control, std::int32_t item, BSTR tip) = 0;

protected:
    ~IControlWindow() = default;
};

// a2fa5ccb-e458-4a74-93ec-282821ee2326
constexpr GUID IID_IWindowHandle = {0xa2fa5ccb, 0xe458, 0x4a74, {0x93, 0xec, 0x28, 0x28, 0x21, 0xee, 0x23, 0x26}};
struct IWindowHandle : IDispatch {
    virtual HRESULT GetWindowHandle(std::int32_t* handle) = 0;

protected:
    ~IWindowHandle() = default;
};

// A Target for a Qt window, made on the stack for one call:
//   QdkWindowTarget target(static_cast<std::int32_t>(window->winId()));
//   IDispatch* object = &target;
//   genFuns->SetMenuCaption(&object, nullptr);
class QdkWindowTarget final : public IWindowHandle {
public:
    explicit QdkWindowTarget(std::int32_t handle) : handle_(handle) {}
    QdkWindowTarget(const QdkWindowTarget&) = delete;
    QdkWindowTarget& operator=(const QdkWindowTarget&) = delete;
    ~QdkWindowTarget() = default;

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IWindowHandle) {
            *object = static_cast<IWindowHandle*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // It lives as long as the scope that made it.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        if (!count) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override
    {
        if (!info) return E_POINTER;
        *info = nullptr;
        return DISP_E_BADINDEX;
    }
    HRESULT GetIDsOfNames(REFIID, OLECHAR**, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return DISP_E_MEMBERNOTFOUND;
    }
    HRESULT GetWindowHandle(std::int32_t* handle) override
    {
        if (!handle) return E_POINTER;
        *handle = handle_;
        return S_OK;
    }

private:
    std::int32_t handle_;
};

#endif
