/*
 * Implements the _APIFuns automation object on a Linux desktop. The object is built over a static
 * dispatch table that maps each client-visible method name, with its parameter kinds and result
 * type, to a member that forwards to helpers for widgets and dialogs, the freedesktop trash,
 * profile files, loaded modules, processes and the clipboard. Client paths cross the boundary as
 * bytes through frame::bytesOf and frame::bstrOfBytes, or through Qt's file-name encoding for
 * dialogs, while display text is copied unit for unit. Every method except Wait and
 * GetClipboardText runs its body inside frame::guarded. Methods with an out parameter first check
 * its pointer and store a default, which the caller sees whenever the body does not replace it.
 */
#include "APIFuns.h"

#include "BstrText.h"
#include "DesktopApplications.h"
#include "DesktopOpener.h"
#include "FileDialogFilter.h"
#include "FileIcon.h"
#include "FileProperties.h"
#include "FreedesktopTrash.h"
#include "Guarded.h"
#include "KernelVersion.h"
#include "LoadedModules.h"
#include "PendingDeletes.h"
#include "ProcFsProcessTable.h"
#include "ProcessEnvironment.h"
#include "ProcessSelection.h"
#include "ProfileFile.h"
#include "QtClipboard.h"
#include "Registry.h"
#include "StandardDialogs.h"
#include "SystemFolders.h"
#include "TrashText.h"
#include "Utf8Codec.h"
#include "WindowHelpers.h"

#include <qdk_orv/com_ptr.h>

#include <qdk_orv/window_messages.h>

#include <QFile>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include <unistd.h>

namespace qdk::apifuns {

namespace {

// Used for display text such as titles, prompts and filters; paths go through qStringOfPath
// instead.
QString qStringOf(BSTR text)
{
    // Not QString::fromUtf16, which would take a leading U+FEFF or U+FFFE for a byte-order mark.
    return QStringView(frame::viewOf(text)).toString();
}

// A path from a dialog, byte for byte as the file system names it.
BSTR bstrOfPath(const QString& path) { return frame::bstrOfBytes(QFile::encodeName(path).toStdString()); }

// A path given by a client, as Qt names the file its bytes name.
QString qStringOfPath(BSTR path) { return QFile::decodeName(QByteArray::fromStdString(frame::bytesOf(path))); }

// Built once on first use, as a function-local static, and shared by every APIFuns object. Each
// entry names the member, the name clients call it by, each parameter's kind, with optional ones a
// caller may leave out, and, where given, the result's variant type.
const frame::DispatchTable& dispatchTable()
{
    using namespace frame;
    static const DispatchTable table({
        method<&_APIFuns::GetWindowsVersion>(u"GetWindowsVersion", {}, VT_I4),
        method<&_APIFuns::AcceptDragFiles>(u"AcceptDragFiles", {i4(u"CtrHandle"), i4(u"Accept")}),
        method<&_APIFuns::MapNetDrive>(u"MapNetDrive", {i4(u"WinHandle"), i4(u"Action")}),
        method<&_APIFuns::DisconnectNetDrive>(u"DisconnectNetDrive", {i4(u"WinHandle"), i4(u"Action")}),
        method<&_APIFuns::SendMsg>(u"SendMsg", {i4(u"Handle"), i4(u"msg"), i4(u"ParamA"), variant(u"ParamB")}),
        method<&_APIFuns::PostMsg>(u"PostMsg", {i4(u"Handle"), i4(u"msg"), i4(u"ParamA"), variant(u"ParamB")}),
        method<&_APIFuns::GetFilesOpenName>(u"GetFilesOpenName", {i4(u"WinHandle"), text(u"Title"), text(u"Filter"), optional(textRef(u"DefDir")), optional(Parameter{u"MultiSel", VT_BOOL | VT_BYREF})}, VT_ARRAY | VT_BSTR),
        method<&_APIFuns::GetFileSaveName>(u"GetFileSaveName", {i4(u"WinHandle"), text(u"Title"), text(u"FileName"), text(u"Filter"), optional(text(u"DefDir")), optional(text(u"DefExt"))}, VT_BSTR),
        method<&_APIFuns::GetFileIcon>(u"GetFileIcon", {text(u"FileName"), i4(u"SmallPicDC"), i4(u"BigPicDC")}),
        method<&_APIFuns::ExecFile>(u"ExecFile", {text(u"FileName"), i4(u"WinState")}),
        method<&_APIFuns::ExecCmd>(u"ExecCmd", {text(u"Command"), i4(u"WinState")}),
        method<&_APIFuns::SelectColor>(u"SelectColor", {i4(u"WinHandle")}, VT_I4),
        method<&_APIFuns::TxtOperate>(u"TxtOperate", {i4(u"TxtHandle"), textRef(u"Action")}),
        method<&_APIFuns::ReadIni>(u"ReadIni", {text(u"FileName"), text(u"Segment"), text(u"KeyName")}, VT_BSTR),
        method<&_APIFuns::AddHScrollToListBox>(u"AddHScrollToListBox", {i4(u"Handle"), i4(u"Width")}),
        method<&_APIFuns::WriteIni>(u"WriteIni", {textRef(u"FileName"), textRef(u"Segment"), textRef(u"KeyName"), textRef(u"KeyValue")}),
        method<&_APIFuns::SetRadioMenu>(u"SetRadioMenu", {i4(u"MenuHandle"), i4(u"Pos")}),
        method<&_APIFuns::GetMenuHandle>(u"GetMenuHandle", {i4(u"WinHandle")}, VT_I4),
        method<&_APIFuns::GetSubMenuHandle>(u"GetSubMenuHandle", {i4(u"MenuHandle"), i4Ref(u"Pos")}, VT_I4),
        method<&_APIFuns::GetSysPath>(u"GetSysPath", {text(u"Class")}, VT_BSTR),
        method<&_APIFuns::FindWindowTitle>(u"FindWindowTitle", {text(u"Title")}, VT_I4),
        method<&_APIFuns::ChooseFolder>(u"ChooseFolder", {i4(u"WinHandle"), text(u"Prompt")}, VT_BSTR),
        method<&_APIFuns::DropFiles>(u"DropFiles", {i4(u"hDrop")}, VT_BSTR),
        method<&_APIFuns::Wait>(u"Wait", {i4(u"Milliseconds")}),
        method<&_APIFuns::GetSpecialFolder>(u"GetSpecialFolder", {i2(u"ID")}, VT_BSTR),
        method<&_APIFuns::QueryRecycleBin>(u"QueryRecycleBin", {optional(text(u"Drive"))}, VT_BSTR),
        method<&_APIFuns::GetUserTempPath>(u"GetUserTempPath", {}, VT_BSTR),
        method<&_APIFuns::DelUntilReboot>(u"DelUntilReboot", {text(u"FileName")}),
        method<&_APIFuns::SetTreeViewBgColor>(u"SetTreeViewBgColor", {i4(u"TvHandle"), i4(u"BgColor")}),
        method<&_APIFuns::EmptyRecycleBin>(u"EmptyRecycleBin", {i4(u"WinHandle"), optional(text(u"Drive"))}),
        method<&_APIFuns::SetLVHeaderColor>(u"SetLVHeaderColor", {i4(u"Handle"), boolean(u"SetUnset"), optional(i4(u"BgColor")), optional(i4(u"ForeColor"))}),
        method<&_APIFuns::DelToRecycled>(u"DelToRecycled", {text(u"FileName")}),
        method<&_APIFuns::ShowFileFolderProperties>(u"ShowFileFolderProperties", {i4(u"Handle"), text(u"FileFolderName")}),
        method<&_APIFuns::LoadDLL>(u"LoadDLL", {text(u"DLLFile")}, VT_I4),
        method<&_APIFuns::GetDLLString>(u"GetDLLString", {i4(u"ResHandle"), i4(u"ResID")}, VT_BSTR),
        method<&_APIFuns::UnloadDLL>(u"UnloadDLL", {i4(u"ResHandle")}),
        method<&_APIFuns::KillProcess>(u"KillProcess", {text(u"NameProcess")}),
        method<&_APIFuns::SetClipboardText>(u"SetClipboardText", {text(u"Text")}),
        method<&_APIFuns::GetClipboardText>(u"GetClipboardText", {}, VT_BSTR),
    });
    return table;
}

}  // namespace

// Every object hands the same table to DispatchObject together with the interface id.
APIFuns::APIFuns() : DispatchObject(IID__APIFuns, dispatchTable()) {}

HRESULT APIFuns::GetWindowsVersion(std::int32_t* result)
{
    if (!result) return E_POINTER;
    *result = 0;
    return frame::guarded([&] {
        *result = kernelMajorVersion();
        return S_OK;
    });
}

HRESULT APIFuns::AcceptDragFiles(std::int32_t CtrHandle, std::int32_t Accept)
{
    return frame::guarded([&] {
        // Any nonzero Accept turns dropping on, and only zero turns it off.
        widgets::acceptDroppedFiles(CtrHandle, Accept != 0);
        return S_OK;
    });
}

// Action names the kind of resource; a network location of GVfs is always one of files.
HRESULT APIFuns::MapNetDrive(std::int32_t WinHandle, std::int32_t /*Action*/)
{
    return frame::guarded([&] {
        widgets::connectNetworkLocation(WinHandle);
        return S_OK;
    });
}

HRESULT APIFuns::DisconnectNetDrive(std::int32_t WinHandle, std::int32_t /*Action*/)
{
    return frame::guarded([&] {
        widgets::disconnectNetworkLocation(WinHandle);
        return S_OK;
    });
}

namespace {

// ParamB as the message's second parameter; nothing when it is no 32-bit number.
std::optional<widgets::WindowMessage> messageOf(std::int32_t msg, std::int32_t ParamA, const VARIANT& ParamB)
{
    // VT_I4 holds no resource, so `number` needs no VariantClear afterwards.
    VARIANT number;
    VariantInit(&number);
    // VariantChangeType applies the usual OLE conversions, so a numeric string or a short integer
    // is accepted. A value it cannot convert yields nothing.
    if (FAILED(VariantChangeType(&number, &ParamB, 0, VT_I4))) return std::nullopt;
    return widgets::WindowMessage{msg, ParamA, number.lVal};
}

}  // namespace

HRESULT APIFuns::SendMsg(std::int32_t Handle, std::int32_t msg, std::int32_t ParamA, VARIANT ParamB)
{
    return frame::guarded([&] {
        // When ParamB does not convert, no message is sent and the call still reports S_OK.
        // PostMsg below differs only in posting instead of sending.
        if (const auto message = messageOf(msg, ParamA, ParamB)) widgets::sendMessage(Handle, *message);
        return S_OK;
    });
}

HRESULT APIFuns::PostMsg(std::int32_t Handle, std::int32_t msg, std::int32_t ParamA, VARIANT ParamB)
{
    return frame::guarded([&] {
        if (const auto message = messageOf(msg, ParamA, ParamB)) widgets::postMessage(Handle, *message);
        return S_OK;
    });
}

HRESULT APIFuns::GetFilesOpenName(std::int32_t WinHandle, BSTR Title, BSTR Filter, BSTR* DefDir, VARIANT_BOOL* MultiSel, SAFEARRAY** result)
{
    if (!result) return E_POINTER;
    *result = nullptr;
    return frame::guarded([&] {
        // DefDir is read and never written back. A null MultiSel or VARIANT_FALSE asks for a
        // single file.
        const QStringList chosen =
            widgets::chooseFilesToOpen(WinHandle, qStringOf(Title), nameFiltersOf(qStringOf(Filter)),
                                       DefDir ? qStringOfPath(*DefDir) : QString(), MultiSel && *MultiSel != VARIANT_FALSE);
        // The vector is zero-based and sized to the choice, so an empty choice yields an empty
        // array rather than null.
        SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(chosen.size()));
        if (!array) return E_OUTOFMEMORY;
        for (LONG at = 0; at < static_cast<LONG>(chosen.size()); ++at) {
            BSTR text = bstrOfPath(chosen[at]);
            // For a VT_BSTR array, SafeArrayPutElement stores its own copy of the string, which is
            // why `text` is freed at once.
            const HRESULT put = SafeArrayPutElement(array, &at, text);
            SysFreeString(text);
            if (FAILED(put)) {
                // On a failed put the partial array is destroyed and `result` keeps its null.
                SafeArrayDestroy(array);
                return put;
            }
        }
        *result = array;
        return S_OK;
    });
}

HRESULT APIFuns::GetFileSaveName(std::int32_t WinHandle, BSTR Title, BSTR FileName, BSTR Filter, BSTR DefDir, BSTR DefExt, BSTR* result)
{
    if (!result) return E_POINTER;
    *result = nullptr;
    return frame::guarded([&] {
        // A proposed name has room for 250 characters; a longer one is refused without a dialog.
        constexpr std::size_t kLongestProposal = 250;
        // The length is counted in UTF-16 units, so a 251-unit proposal returns an empty name and
        // no dialog opens.
        const QString chosen = frame::viewOf(FileName).size() > kLongestProposal
                                   ? QString()
                                   : widgets::chooseFileToSave(WinHandle, qStringOf(Title), qStringOf(FileName),
                                                               nameFiltersOf(qStringOf(Filter)), qStringOfPath(DefDir),
                                                               qStringOf(DefExt));
        *result = bstrOfPath(chosen);
        return S_OK;
    });
}

HRESULT APIFuns::GetFileIcon(BSTR FileName, std::int32_t SmallPicDC, std::int32_t BigPicDC)
{
    return frame::guarded([&] {
        widgets::drawFileIcon(qStringOfPath(FileName), SmallPicDC, BigPicDC);
        return S_OK;
    });
}

HRESULT APIFuns::ExecFile(BSTR FileName, ShowWindowCode /*WinState*/)
{
    return frame::guarded([&] {
        // A missing file is offered to nothing.
        const std::string file = frame::bytesOf(FileName);
        // access with F_OK tests only that the path exists. An empty or absent path succeeds
        // without opening anything.
        if (file.empty() || ::access(file.c_str(), F_OK) != 0) return S_OK;
        // A type that no application opens by itself gets the choice of one.
        if (!desktopapps::DesktopApplications::haveDefaultFor(file) && widgets::offerApplicationsFor(0, qStringOfPath(FileName)))
            return S_OK;
        return DesktopOpener::open(file) ? S_OK : E_FAIL;
    });
}

HRESULT APIFuns::ExecCmd(BSTR Command, ShowWindowCode /*WinState*/)
{
    // The desktop's handler decides how its window shows.
    return frame::guarded([&] { return DesktopOpener::open(frame::bytesOf(Command)) ? S_OK : E_FAIL; });
}

HRESULT APIFuns::SelectColor(std::int32_t WinHandle, std::int32_t* result)
{
    if (!result) return E_POINTER;
    *result = -1;  // nothing chosen, as when the dialog is cancelled
    return frame::guarded([&] {
        *result = widgets::chooseColor(WinHandle);
        return S_OK;
    });
}

HRESULT APIFuns::TxtOperate(std::int32_t TxtHandle, BSTR* Action)
{
    if (!Action) return E_POINTER;
    return frame::guarded([&] {
        // Only U+0020 is trimmed from either end, not tabs or other spaces, so "  Copy " is looked
        // up as "Copy".
        std::u16string_view word = frame::viewOf(*Action);
        while (!word.empty() && word.front() == u' ') word.remove_prefix(1);
        while (!word.empty() && word.back() == u' ') word.remove_suffix(1);
        // A word editCommand does not know sends nothing, and the call still reports S_OK.
        if (const auto message = widgets::editCommand(word)) widgets::sendMessage(TxtHandle, *message);
        return S_OK;
    });
}

HRESULT APIFuns::ReadIni(BSTR FileName, BSTR Segment, BSTR KeyName, BSTR* result)
{
    if (!result) return E_POINTER;
    *result = nullptr;
    return frame::guarded([&] {
        *result = frame::bstrOfBytes(
            ProfileFile(frame::bytesOf(FileName)).value(frame::bytesOf(Segment), frame::bytesOf(KeyName)));
        return S_OK;
    });
}

HRESULT APIFuns::AddHScrollToListBox(std::int32_t Handle, std::int32_t Width)
{
    return frame::guarded([&] {
        // The width goes in the message's first parameter and the second is 0.
        widgets::sendMessage(Handle, {LB_SETHORIZONTALEXTENT, Width, 0});
        return S_OK;
    });
}

HRESULT APIFuns::WriteIni(BSTR* FileName, BSTR* Segment, BSTR* KeyName, BSTR* KeyValue)
{
    if (!FileName || !Segment || !KeyName || !KeyValue) return E_POINTER;
    return frame::guarded([&] {
        // The bytes a text stands for; the caller's text becomes what those bytes read back as,
        // which differs only where it held a lone surrogate that stands for no byte.
        const auto bytesOfReference = [](BSTR* text) {
            std::string bytes = frame::bytesOf(*text);
            const std::u16string back = orv::text::decodeBytes(bytes);
            if (back != frame::viewOf(*text)) frame::assign(text, back);
            return bytes;
        };
        // All four arguments are rewritten before the write, so a caller sees its texts normalized
        // even when setValue then throws.
        const std::string path = bytesOfReference(FileName);
        const std::string section = bytesOfReference(Segment);
        const std::string key = bytesOfReference(KeyName);
        const std::string value = bytesOfReference(KeyValue);
        // The profile file is opened afresh on every call.
        ProfileFile(path).setValue(section, key, value);
        return S_OK;
    });
}

HRESULT APIFuns::SetRadioMenu(std::int32_t MenuHandle, std::int32_t Pos)
{
    return frame::guarded([&] {
        widgets::markRadioEntry(MenuHandle, Pos);
        return S_OK;
    });
}

HRESULT APIFuns::GetMenuHandle(std::int32_t WinHandle, std::int32_t* result)
{
    if (!result) return E_POINTER;
    *result = 0;
    return frame::guarded([&] {
        *result = widgets::menuBarOf(WinHandle);
        return S_OK;
    });
}

HRESULT APIFuns::GetSubMenuHandle(std::int32_t MenuHandle, std::int32_t* Pos, std::int32_t* result)
{
    if (!result) return E_POINTER;
    *result = 0;
    return frame::guarded([&] {
        // A null Pos leaves the result at 0.
        if (Pos) *result = widgets::subMenuOf(MenuHandle, *Pos);
        return S_OK;
    });
}

HRESULT APIFuns::GetSysPath(BSTR Class, BSTR* result)
{
    if (!result) return E_POINTER;
    *result = nullptr;
    return frame::guarded([&] {
        *result = frame::bstrOfBytes(SystemFolders::systemPath(frame::viewOf(Class)));
        return S_OK;
    });
}

HRESULT APIFuns::FindWindowTitle(BSTR Title, std::int32_t* result)
{
    if (!result) return E_POINTER;
    *result = 0;
    return frame::guarded([&] {
        *result = widgets::windowTitled(frame::viewOf(Title));
        return S_OK;
    });
}

HRESULT APIFuns::ChooseFolder(std::int32_t WinHandle, BSTR Prompt, BSTR* result)
{
    if (!result) return E_POINTER;
    *result = nullptr;
    return frame::guarded([&] {
        *result = bstrOfPath(widgets::chooseFolder(WinHandle, qStringOf(Prompt)));
        return S_OK;
    });
}

HRESULT APIFuns::DropFiles(std::int32_t hDrop, BSTR* result)
{
    if (!result) return E_POINTER;
    *result = nullptr;
    return frame::guarded([&] {
        // The whole path, however long; "" for a handle that names no drop.
        *result = frame::makeBstr(widgets::takeDroppedFile(hDrop));
        return S_OK;
    });
}

HRESULT APIFuns::Wait(std::int32_t Milliseconds)
{
    // A negative time returns at once rather than standing for "for ever".
    if (Milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(Milliseconds));
    return S_OK;
}

HRESULT APIFuns::GetSpecialFolder(std::int16_t ID, BSTR* result)
{
    if (!result) return E_POINTER;
    *result = nullptr;
    return frame::guarded([&] {
        const ProcessEnvironment environment;
        *result = frame::bstrOfBytes(SystemFolders(environment).specialFolder(static_cast<std::uint16_t>(ID)));
        return S_OK;
    });
}

HRESULT APIFuns::QueryRecycleBin(BSTR Drive, BSTR* result)
{
    if (!result) return E_POINTER;
    *result = nullptr;
    return frame::guarded([&] {
        const ProcessEnvironment environment;
        // The optional Drive is passed on as its bytes, and binFigures turns the item and byte
        // counts into the returned text.
        const Trash::Totals totals = FreedesktopTrash::ofProcess(environment).totals(frame::bytesOf(Drive));
        *result = frame::bstrOfBytes(trash_text::binFigures(totals.items, totals.bytes));
        return S_OK;
    });
}

HRESULT APIFuns::GetUserTempPath(BSTR* result)
{
    if (!result) return E_POINTER;
    *result = nullptr;
    return frame::guarded([&] {
        const ProcessEnvironment environment;
        *result = frame::bstrOfBytes(SystemFolders(environment).userTempFolder());
        return S_OK;
    });
}

HRESULT APIFuns::DelUntilReboot(BSTR FileName)
{
    return frame::guarded([&] {
        {
            // The marker that deletions at start are allowed; noting the file does not depend on it.
            const auto registry = ComPtr<_Registry>::adopt(new registry::Registry());
            KeyType type = REG_DWORD;
            KeyRoot root = HKEY_LOCAL_MACHINE;
            Bstr path(u"SYSTEM\\CurrentControlSet\\Control\\Session Manager"), name(u"AllowProtectedRenames"), value(u"1");
            VARIANT_BOOL written = VARIANT_FALSE;
            // The outcome left in `written` is never read, so a failed registry write does not
            // stop the file being noted. The block ends here, releasing the registry object first.
            registry->WriteRegKey(&type, &root, path.slot(), name.slot(), value.slot(), &written);
        }
        const ProcessEnvironment environment;
        // When ofProcess yields nothing, the file is not recorded, and the call still reports
        // S_OK.
        if (const auto pending = PendingDeletes::ofProcess(environment)) pending->add(frame::bytesOf(FileName));
        return S_OK;
    });
}

HRESULT APIFuns::SetTreeViewBgColor(std::int32_t TvHandle, std::int32_t BgColor)
{
    return frame::guarded([&] {
        // TVM_SETBKCOLOR takes the colour in the message's second parameter.
        widgets::sendMessage(TvHandle, {TVM_SETBKCOLOR, 0, BgColor});
        return S_OK;
    });
}

HRESULT APIFuns::EmptyRecycleBin(std::int32_t /*WinHandle*/, BSTR Drive)
{
    return frame::guarded([&] {
        const ProcessEnvironment environment;
        // WinHandle goes unused, so no confirmation is asked here before the trash is emptied.
        FreedesktopTrash::ofProcess(environment).empty(frame::bytesOf(Drive));
        return S_OK;
    });
}

HRESULT APIFuns::SetLVHeaderColor(std::int32_t Handle, VARIANT_BOOL SetUnset, std::int32_t BgColor, std::int32_t ForeColor)
{
    return frame::guarded([&] {
        // One header is coloured at a time: another list's, or the same list again, takes its place.
        if (SetUnset) widgets::colorListHeader(Handle, BgColor, ForeColor);
        else widgets::uncolorListHeader();
        return S_OK;
    });
}

HRESULT APIFuns::DelToRecycled(BSTR FileName)
{
    return frame::guarded([&] {
        const ProcessEnvironment environment;
        // The environment and the trash are set up anew on every call, so each file pays for
        // finding the trash again. The trash bench times that cost per file.
        FreedesktopTrash::ofProcess(environment).put(frame::bytesOf(FileName));
        return S_OK;
    });
}

HRESULT APIFuns::ShowFileFolderProperties(std::int32_t Handle, BSTR FileFolderName)
{
    return frame::guarded([&] {
        widgets::showProperties(Handle, qStringOfPath(FileFolderName));
        return S_OK;
    });
}

HRESULT APIFuns::LoadDLL(BSTR DLLFile, std::int32_t* result)
{
    if (!result) return E_POINTER;
    *result = 0;
    return frame::guarded([&] {
        *result = LoadedModules::load(frame::bytesOf(DLLFile));
        return S_OK;
    });
}

HRESULT APIFuns::GetDLLString(std::int32_t ResHandle, std::int32_t ResID, BSTR* result)
{
    // Resource texts are read into a buffer of this many characters, its last one the NUL.
    constexpr std::size_t kResourceBuffer = 255;
    if (!result) return E_POINTER;
    *result = nullptr;
    return frame::guarded([&] {
        // A missing string reads as "", so the result is empty rather than a failure.
        std::u16string text = orv::text::decodeBytes(LoadedModules::string(ResHandle, ResID).value_or(""));
        std::size_t length = std::min(text.size(), kResourceBuffer - 1);
        // A character of two UTF-16 units is kept whole or not at all.
        if (length < text.size() && length > 0 && text[length - 1] >= 0xD800 && text[length - 1] <= 0xDBFF) --length;
        text.resize(length);
        *result = frame::makeBstr(text);
        return S_OK;
    });
}

HRESULT APIFuns::UnloadDLL(std::int32_t ResHandle)
{
    return frame::guarded([&] {
        LoadedModules::unload(ResHandle);
        return S_OK;
    });
}

HRESULT APIFuns::KillProcess(BSTR NameProcess)
{
    return frame::guarded([&] {
        const ProcFsProcessTable table;
        // The effective user id and this process's own id are passed on, and processesNamed picks
        // the targets from the process table.
        for (const pid_t pid : processesNamed(table.processes(), frame::bytesOf(NameProcess), ::geteuid(), ::getpid()))
            table.end(pid);  // one already gone or out of reach does not stop the others
        return S_OK;
    });
}

HRESULT APIFuns::SetClipboardText(BSTR Text)
{
    return frame::guarded([&] {
        // The text goes to the clipboard as UTF-16 units, with no byte conversion.
        QtClipboard().setText(frame::viewOf(Text));
        return S_OK;
    });
}

HRESULT APIFuns::GetClipboardText(BSTR* result)
{
    if (!result) return E_POINTER;
    *result = nullptr;
    // The one method whose failure reaches the caller, with the reason as error information.
    try {
        *result = frame::makeBstr(QtClipboard().text());
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (const std::exception& error) {
        // what() is decoded as bytes into the description, which is recorded under this method's
        // name before E_FAIL returns.
        const std::u16string description = orv::text::decodeBytes(error.what());
        QdkSetErrorInfo(E_FAIL, u"APIFuns.GetClipboardText", description.c_str());
        return E_FAIL;
    }
}

}  // namespace qdk::apifuns
