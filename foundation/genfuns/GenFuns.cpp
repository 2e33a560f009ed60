/*
 * Implements the automation object's methods by handing each call to a helper of this library. The
 * dispatch table names every method with its parameters and result type, and the constructor hands
 * it to DispatchObject. Each method with a result pointer returns E_POINTER when it is null and
 * stores a default (null, false or -1) first. It then does its work inside frame::guarded, so the
 * caller holds that default unless the work stores a value.
 */
#include "GenFuns.h"

#include "APIFuns.h"
#include "BstrText.h"
#include "CharsetList.h"
#include "EnglishCalendarNames.h"
#include "FileCount.h"
#include "Guarded.h"
#include "HtmlColor.h"
#include "ListColumnFitter.h"
#include "ModulePath.h"
#include "PendingEvents.h"
#include "ProfileCaptions.h"
#include "ProcessEnvironment.h"
#include "Registry.h"
#include "ShortcutTarget.h"
#include "SystemTempFolder.h"
#include "VariantMembership.h"

#include <qdk_orv/com_ptr.h>

namespace qdk::genfuns {

namespace {

const frame::DispatchTable& dispatchTable()
{
    using namespace frame;
    // Built once, on the first call, and shared by every GenFuns object; each entry ties a
    // scripting name and its parameter kinds to a member.
    static const DispatchTable table({
        method<&_GenFuns::GetCharsetList>(u"GetCharsetList", {}, VT_BSTR),
        method<&_GenFuns::LongToHTMLColor>(u"LongToHTMLColor", {i4(u"Color")}, VT_BSTR),
        method<&_GenFuns::SetMenuCaption>(u"SetMenuCaption", {objectRef(u"Target"), optional(text(u"MenusFile"))}),
        method<&_GenFuns::SetTip>(u"SetTip", {objectRef(u"Target"), optional(text(u"TipsFile"))}),
        method<&_GenFuns::InVar>(u"InVar", {variant(u"Target"), variantArrayRef(u"VarList")}, VT_BOOL),
        method<&_GenFuns::AdjListColWid>(u"AdjListColWid", {objectRef(u"Target")}),
        method<&_GenFuns::GetFilesQty>(u"GetFilesQty", {text(u"Path")}, VT_I4),
        method<&_GenFuns::CheckShortcut>(u"CheckShortcut", {text(u"Shortcut")}, VT_BOOL),
        method<&_GenFuns::GetSysTempPath>(u"GetSysTempPath", {}, VT_BSTR),
        method<&_GenFuns::GetEnglishWeekday>(u"GetEnglishWeekday", {i2(u"WeekSN")}, VT_BSTR),
        method<&_GenFuns::GetEnglishShortMonth>(u"GetEnglishShortMonth", {i2(u"MonthSN")}, VT_BSTR),
    });
    return table;
}

}  // namespace

GenFuns::GenFuns() : DispatchObject(IID__GenFuns, dispatchTable()) {}

HRESULT GenFuns::GetCharsetList(BSTR* result)
{
    if (!result) return E_POINTER;
    *result = nullptr;
    return frame::guarded([&] {
        // The library's own classes, for this call only, as a client of the registry and the modules.
        const auto keys = ComPtr<_Registry>::adopt(new registry::Registry());
        const auto modules = ComPtr<_APIFuns>::adopt(new apifuns::APIFuns());
        *result = frame::makeBstr(charsetList(*keys.get(), *modules.get(), frame::ownModulePath()));
        return S_OK;
    });
}

HRESULT GenFuns::LongToHTMLColor(std::int32_t Color, BSTR* result)
{
    if (!result) return E_POINTER;
    *result = nullptr;
    return frame::guarded([&] {
        *result = frame::makeBstr(htmlColor(Color));
        return S_OK;
    });
}

HRESULT GenFuns::SetMenuCaption(IDispatch** Target, BSTR MenusFile)
{
    return frame::guarded([&] {
        // A null Target reference does nothing; an empty MenusFile leaves chooseProfileFile to
        // fall back on menus.dll beside the library.
        if (Target) applyProfile(*Target, frame::bytesOf(MenusFile), ProfileItems::MenuCaptions);
        return S_OK;
    });
}

HRESULT GenFuns::SetTip(IDispatch** Target, BSTR TipsFile)
{
    return frame::guarded([&] {
        // As SetMenuCaption, with tips.dll as the fallback file.
        if (Target) applyProfile(*Target, frame::bytesOf(TipsFile), ProfileItems::Tips);
        return S_OK;
    });
}

HRESULT GenFuns::InVar(VARIANT Target, SAFEARRAY** VarList, VARIANT_BOOL* result)
{
    if (!result) return E_POINTER;
    *result = VARIANT_FALSE;
    return frame::guarded([&] {
        // A missing array leaves the answer false.
        if (VarList && isMember(Target, *VarList)) *result = VARIANT_TRUE;
        return S_OK;
    });
}

HRESULT GenFuns::AdjListColWid(IDispatch** Target)
{
    return frame::guarded([&] {
        // Both the reference and the object it holds must be present.
        if (Target && *Target) fitListColumns(*Target);
        return S_OK;
    });
}

HRESULT GenFuns::GetFilesQty(BSTR Path, std::int32_t* result)
{
    if (!result) return E_POINTER;
    *result = -1;
    return frame::guarded([&] {
        const std::string path = frame::bytesOf(Path);
        // An empty or all-blank path leaves -1 without touching the file system; pending events
        // run after each folder so the program's interface keeps answering during a long count.
        if (path.find_first_not_of(' ') != std::string::npos) *result = countFiles(path, letPendingEventsRun);
        return S_OK;
    });
}

HRESULT GenFuns::CheckShortcut(BSTR Shortcut, VARIANT_BOOL* result)
{
    if (!result) return E_POINTER;
    *result = VARIANT_FALSE;
    return frame::guarded([&] {
        // The environment of this process supplies the PATH in which a bare program name is looked
        // for.
        if (shortcutTargetExists(frame::bytesOf(Shortcut), apifuns::ProcessEnvironment())) *result = VARIANT_TRUE;
        return S_OK;
    });
}

HRESULT GenFuns::GetSysTempPath(BSTR* result)
{
    if (!result) return E_POINTER;
    *result = nullptr;
    return frame::guarded([&] {
        *result = frame::bstrOfBytes(systemTempFolder());
        return S_OK;
    });
}

HRESULT GenFuns::GetEnglishWeekday(std::int16_t WeekSN, BSTR* result)
{
    if (!result) return E_POINTER;
    *result = nullptr;
    return frame::guarded([&] {
        *result = frame::makeBstr(englishWeekday(WeekSN));
        return S_OK;
    });
}

HRESULT GenFuns::GetEnglishShortMonth(std::int16_t MonthSN, BSTR* result)
{
    if (!result) return E_POINTER;
    *result = nullptr;
    return frame::guarded([&] {
        *result = frame::makeBstr(englishShortMonth(MonthSN));
        return S_OK;
    });
}

}  // namespace qdk::genfuns
