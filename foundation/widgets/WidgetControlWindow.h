#pragma once

#include <qdk_orv/control_window.h>

#include <QPointer>
#include <QString>

#include <atomic>
#include <vector>

class QWidget;

namespace qdk::widgets {

// A Qt window and its widget tree as SetMenuCaption and SetTip see a window (control_window.h).
// The controls are those of the moment it is made; one that is gone since is passed over.
class WidgetControlWindow final : public IControlWindow {
public:
    // A new object with one reference.
    static IControlWindow* create(QWidget& window);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetName(BSTR* name) override;
    HRESULT GetControlCount(std::int32_t* count) override;
    HRESULT GetControlKind(std::int32_t control, ControlKind* kind) override;
    HRESULT GetControlName(std::int32_t control, BSTR* name) override;
    HRESULT GetControlIndex(std::int32_t control, std::int32_t* index) override;
    HRESULT SetCaption(std::int32_t control, BSTR caption) override;
    HRESULT HasToolTip(std::int32_t control, VARIANT_BOOL* has) override;
    HRESULT SetToolTip(std::int32_t control, BSTR tip) override;
    HRESULT GetItemCount(std::int32_t control, std::int32_t* count) override;
    HRESULT SetItemToolTip(std::int32_t control, std::int32_t item, BSTR tip) override;

private:
    struct Control {
        QPointer<QObject> object;
        ControlKind kind;
        QString name;
        std::int32_t index;  // -1 outside a control array
    };

    explicit WidgetControlWindow(QWidget& window);
    ~WidgetControlWindow() = default;
    void collect(QObject& parent);
    // The control while its object lives, else null.
    const Control* live(std::int32_t control) const;
    QObject* object(std::int32_t control) const;

    std::atomic<ULONG> references_{1};
    QString name_;
    std::vector<Control> controls_;
};

}  // namespace qdk::widgets
