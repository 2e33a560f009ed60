// The binary order of every interface's function table. Each slot is called through the raw table
// with its binding signature, on a probe that records which method ran, so a method moved in the
// header fails here even though everything still compiles.
#include <qdk_orv/qdk_orv.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using I2 = std::int16_t;
using I4 = std::int32_t;
using Bool = VARIANT_BOOL;

// Records the name of the last method called; IUnknown and IDispatch as the first seven slots.
template <class Interface>
class Probe : public Interface {
public:
    // Name of the method most recently run; it is cleared before each slot call so that a stale
    // name cannot pass.
    std::string last;

    // Every base method records its own name and reports S_OK, so AddRef and Release return 0.
    HRESULT QueryInterface(REFIID, void**) override { return hit("QueryInterface"); }
    ULONG AddRef() override { return static_cast<ULONG>(hit("AddRef")); }
    ULONG Release() override { return static_cast<ULONG>(hit("Release")); }
    HRESULT GetTypeInfoCount(UINT*) override { return hit("GetTypeInfoCount"); }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return hit("GetTypeInfo"); }
    HRESULT GetIDsOfNames(REFIID, OLECHAR**, UINT, LCID, DISPID*) override { return hit("GetIDsOfNames"); }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return hit("Invoke"); }

protected:
    // Shared recorder for the base methods and for the PROBE overrides.
    HRESULT hit(const char* name)
    {
        last = name;
        return S_OK;
    }
};

// Stringizing the name makes the recorded text exactly the method's name, which the slot tables
// compare against; the parameter list must match the interface's declaration, or override fails to
// compile.
#define PROBE(name, ...) \
    HRESULT name(__VA_ARGS__) override { return hit(#name); }

// The order of declarations in a probe has no effect on the slots, which come from the interface
// header.
struct GenFunsProbe final : Probe<_GenFuns> {
    PROBE(GetCharsetList, BSTR*)
    PROBE(LongToHTMLColor, I4, BSTR*)
    PROBE(SetMenuCaption, IDispatch**, BSTR)
    PROBE(SetTip, IDispatch**, BSTR)
    PROBE(InVar, VARIANT, SAFEARRAY**, Bool*)
    PROBE(AdjListColWid, IDispatch**)
    PROBE(GetFilesQty, BSTR, I4*)
    PROBE(CheckShortcut, BSTR, Bool*)
    PROBE(GetSysTempPath, BSTR*)
    PROBE(GetEnglishWeekday, I2, BSTR*)
    PROBE(GetEnglishShortMonth, I2, BSTR*)
};

// Enum parameters such as ShowWindowCode keep their own type here but are called through the table
// as I4.
struct APIFunsProbe final : Probe<_APIFuns> {
    PROBE(GetWindowsVersion, I4*)
    PROBE(AcceptDragFiles, I4, I4)
    PROBE(MapNetDrive, I4, I4)
    PROBE(DisconnectNetDrive, I4, I4)
    PROBE(SendMsg, I4, I4, I4, VARIANT)
    PROBE(PostMsg, I4, I4, I4, VARIANT)
    PROBE(GetFilesOpenName, I4, BSTR, BSTR, BSTR*, Bool*, SAFEARRAY**)
    PROBE(GetFileSaveName, I4, BSTR, BSTR, BSTR, BSTR, BSTR, BSTR*)
    PROBE(GetFileIcon, BSTR, I4, I4)
    PROBE(ExecFile, BSTR, ShowWindowCode)
    PROBE(ExecCmd, BSTR, ShowWindowCode)
    PROBE(SelectColor, I4, I4*)
    PROBE(TxtOperate, I4, BSTR*)
    PROBE(ReadIni, BSTR, BSTR, BSTR, BSTR*)
    PROBE(AddHScrollToListBox, I4, I4)
    PROBE(WriteIni, BSTR*, BSTR*, BSTR*, BSTR*)
    PROBE(SetRadioMenu, I4, I4)
    PROBE(GetMenuHandle, I4, I4*)
    PROBE(GetSubMenuHandle, I4, I4*, I4*)
    PROBE(GetSysPath, BSTR, BSTR*)
    PROBE(FindWindowTitle, BSTR, I4*)
    PROBE(ChooseFolder, I4, BSTR, BSTR*)
    PROBE(DropFiles, I4, BSTR*)
    PROBE(Wait, I4)
    PROBE(GetSpecialFolder, I2, BSTR*)
    PROBE(QueryRecycleBin, BSTR, BSTR*)
    PROBE(GetUserTempPath, BSTR*)
    PROBE(DelUntilReboot, BSTR)
    PROBE(SetTreeViewBgColor, I4, I4)
    PROBE(EmptyRecycleBin, I4, BSTR)
    PROBE(SetLVHeaderColor, I4, Bool, I4, I4)
    PROBE(DelToRecycled, BSTR)
    PROBE(ShowFileFolderProperties, I4, BSTR)
    PROBE(LoadDLL, BSTR, I4*)
    PROBE(GetDLLString, I4, I4, BSTR*)
    PROBE(UnloadDLL, I4)
    PROBE(KillProcess, BSTR)
    PROBE(SetClipboardText, BSTR)
    PROBE(GetClipboardText, BSTR*)
};

struct TxtFileProbe final : Probe<_TxtFile> {
    PROBE(AppendLine, BSTR, BSTR*)
    PROBE(ReadLastLine, BSTR, BSTR*)
    PROBE(GetLineQty, BSTR, I4*)
    PROBE(DeleteLine, BSTR, BSTR, BSTR, I2)
    PROBE(ModifyLine, BSTR, BSTR, BSTR, BSTR, I2)
    PROBE(FindLine, BSTR, BSTR, Bool*)
    PROBE(GetLineNoByFind, BSTR, BSTR, Bool, I4*)
    PROBE(GetLineStrByFind, BSTR, BSTR, Bool, BSTR*)
    PROBE(WriteByCharset, BSTR, BSTR, BSTR)
    PROBE(ReadByCharset, BSTR, BSTR, BSTR*)
    PROBE(AutoRead, BSTR, BSTR*)
    PROBE(GetEncoding, BSTR, BSTR*)
};

struct Base64Probe final : Probe<_Base64> {
    PROBE(Encode, BSTR, BSTR, BSTR*)
    PROBE(EncodeFile, BSTR, BSTR*)
    PROBE(Decode, BSTR*, BSTR, BSTR*)
    PROBE(DecodeToFile, BSTR*, BSTR*)
};

// KeyRoot and KeyType pointers are called as I4 pointers in the table below.
struct RegistryProbe final : Probe<_Registry> {
    PROBE(ExportRegKey, KeyRoot*, BSTR*, BSTR*, Bool*)
    PROBE(ImportRegKey, KeyRoot*, BSTR*, BSTR*, Bool*)
    PROBE(ReadRegKey, KeyRoot*, BSTR*, BSTR*, BSTR*, BSTR*)
    PROBE(WriteRegKey, KeyType*, KeyRoot*, BSTR*, BSTR*, BSTR*, Bool*)
    PROBE(EnumerateRegKeys, KeyRoot*, BSTR*, BSTR*)
    PROBE(EnumerateRegKeyValues, KeyRoot*, BSTR*, BSTR*)
    PROBE(DeleteRegKey, KeyRoot*, BSTR*)
    PROBE(DeleteRegKeyValue, KeyRoot*, BSTR*, BSTR*, Bool*)
    PROBE(GetRegKeyItems, KeyRoot*, BSTR*, I2*)
    PROBE(EnumerateRegKeyItemNames, KeyRoot*, BSTR*, BSTR*)
};

#undef PROBE

// Calls the function in the given slot as a client without our headers does: the object first,
// then the arguments of the slot's binding signature, all zero.
using SlotCall = void (*)(void* object, std::size_t slot);
// Reads the function table pointer from the object's first word, takes the entry at slot, and
// calls it with the object first, then value-initialised arguments: zero integers, null pointers
// and a zeroed VARIANT.
template <class... Args>
void callSlot(void* object, std::size_t slot)
{
    using Function = HRESULT (*)(void*, Args...);
    void** table = *static_cast<void***>(object);
    reinterpret_cast<Function>(table[slot])(object, Args{}...);
}

// Pairs the method name expected in a slot with a caller built for that slot's signature.
struct Slot {
    const char* name;
    SlotCall call;
};

// IUnknown and IDispatch, then the interface's methods in their binding order.
const std::vector<Slot> kBase = {
    {"QueryInterface", &callSlot<const IID*, void**>},
    {"AddRef", &callSlot<>},
    {"Release", &callSlot<>},
    {"GetTypeInfoCount", &callSlot<UINT*>},
    {"GetTypeInfo", &callSlot<UINT, LCID, ITypeInfo**>},
    {"GetIDsOfNames", &callSlot<const IID*, OLECHAR**, UINT, LCID, DISPID*>},
    {"Invoke", &callSlot<DISPID, const IID*, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*>},
};

// Methods in binding order, appended after the seven base slots, so each method's index is its
// position in the combined list.
const std::vector<Slot> kGenFuns = {
    {"GetCharsetList", &callSlot<BSTR*>},
    {"LongToHTMLColor", &callSlot<I4, BSTR*>},
    {"SetMenuCaption", &callSlot<IDispatch**, BSTR>},
    {"SetTip", &callSlot<IDispatch**, BSTR>},
    {"InVar", &callSlot<VARIANT, SAFEARRAY**, Bool*>},
    {"AdjListColWid", &callSlot<IDispatch**>},
    {"GetFilesQty", &callSlot<BSTR, I4*>},
    {"CheckShortcut", &callSlot<BSTR, Bool*>},
    {"GetSysTempPath", &callSlot<BSTR*>},
    {"GetEnglishWeekday", &callSlot<I2, BSTR*>},
    {"GetEnglishShortMonth", &callSlot<I2, BSTR*>},
};

// ExecFile and ExecCmd take their window code as I4, the width the binding passes.
const std::vector<Slot> kAPIFuns = {
    {"GetWindowsVersion", &callSlot<I4*>},
    {"AcceptDragFiles", &callSlot<I4, I4>},
    {"MapNetDrive", &callSlot<I4, I4>},
    {"DisconnectNetDrive", &callSlot<I4, I4>},
    {"SendMsg", &callSlot<I4, I4, I4, VARIANT>},
    {"PostMsg", &callSlot<I4, I4, I4, VARIANT>},
    {"GetFilesOpenName", &callSlot<I4, BSTR, BSTR, BSTR*, Bool*, SAFEARRAY**>},
    {"GetFileSaveName", &callSlot<I4, BSTR, BSTR, BSTR, BSTR, BSTR, BSTR*>},
    {"GetFileIcon", &callSlot<BSTR, I4, I4>},
    {"ExecFile", &callSlot<BSTR, I4>},
    {"ExecCmd", &callSlot<BSTR, I4>},
    {"SelectColor", &callSlot<I4, I4*>},
    {"TxtOperate", &callSlot<I4, BSTR*>},
    {"ReadIni", &callSlot<BSTR, BSTR, BSTR, BSTR*>},
    {"AddHScrollToListBox", &callSlot<I4, I4>},
    {"WriteIni", &callSlot<BSTR*, BSTR*, BSTR*, BSTR*>},
    {"SetRadioMenu", &callSlot<I4, I4>},
    {"GetMenuHandle", &callSlot<I4, I4*>},
    {"GetSubMenuHandle", &callSlot<I4, I4*, I4*>},
    {"GetSysPath", &callSlot<BSTR, BSTR*>},
    {"FindWindowTitle", &callSlot<BSTR, I4*>},
    {"ChooseFolder", &callSlot<I4, BSTR, BSTR*>},
    {"DropFiles", &callSlot<I4, BSTR*>},
    {"Wait", &callSlot<I4>},
    {"GetSpecialFolder", &callSlot<I2, BSTR*>},
    {"QueryRecycleBin", &callSlot<BSTR, BSTR*>},
    {"GetUserTempPath", &callSlot<BSTR*>},
    {"DelUntilReboot", &callSlot<BSTR>},
    {"SetTreeViewBgColor", &callSlot<I4, I4>},
    {"EmptyRecycleBin", &callSlot<I4, BSTR>},
    {"SetLVHeaderColor", &callSlot<I4, Bool, I4, I4>},
    {"DelToRecycled", &callSlot<BSTR>},
    {"ShowFileFolderProperties", &callSlot<I4, BSTR>},
    {"LoadDLL", &callSlot<BSTR, I4*>},
    {"GetDLLString", &callSlot<I4, I4, BSTR*>},
    {"UnloadDLL", &callSlot<I4>},
    {"KillProcess", &callSlot<BSTR>},
    {"SetClipboardText", &callSlot<BSTR>},
    {"GetClipboardText", &callSlot<BSTR*>},
};

// Each entry's signature must match the probe's declaration, or the call reads its arguments from
// the wrong places.
const std::vector<Slot> kTxtFile = {
    {"AppendLine", &callSlot<BSTR, BSTR*>},
    {"ReadLastLine", &callSlot<BSTR, BSTR*>},
    {"GetLineQty", &callSlot<BSTR, I4*>},
    {"DeleteLine", &callSlot<BSTR, BSTR, BSTR, I2>},
    {"ModifyLine", &callSlot<BSTR, BSTR, BSTR, BSTR, I2>},
    {"FindLine", &callSlot<BSTR, BSTR, Bool*>},
    {"GetLineNoByFind", &callSlot<BSTR, BSTR, Bool, I4*>},
    {"GetLineStrByFind", &callSlot<BSTR, BSTR, Bool, BSTR*>},
    {"WriteByCharset", &callSlot<BSTR, BSTR, BSTR>},
    {"ReadByCharset", &callSlot<BSTR, BSTR, BSTR*>},
    {"AutoRead", &callSlot<BSTR, BSTR*>},
    {"GetEncoding", &callSlot<BSTR, BSTR*>},
};

// Decode and DecodeToFile take their texts through pointers, unlike Encode.
const std::vector<Slot> kBase64 = {
    {"Encode", &callSlot<BSTR, BSTR, BSTR*>},
    {"EncodeFile", &callSlot<BSTR, BSTR*>},
    {"Decode", &callSlot<BSTR*, BSTR, BSTR*>},
    {"DecodeToFile", &callSlot<BSTR*, BSTR*>},
};

// Registry roots and key types are passed through pointers, called here as I4 pointers.
const std::vector<Slot> kRegistry = {
    {"ExportRegKey", &callSlot<I4*, BSTR*, BSTR*, Bool*>},
    {"ImportRegKey", &callSlot<I4*, BSTR*, BSTR*, Bool*>},
    {"ReadRegKey", &callSlot<I4*, BSTR*, BSTR*, BSTR*, BSTR*>},
    {"WriteRegKey", &callSlot<I4*, I4*, BSTR*, BSTR*, BSTR*, Bool*>},
    {"EnumerateRegKeys", &callSlot<I4*, BSTR*, BSTR*>},
    {"EnumerateRegKeyValues", &callSlot<I4*, BSTR*, BSTR*>},
    {"DeleteRegKey", &callSlot<I4*, BSTR*>},
    {"DeleteRegKeyValue", &callSlot<I4*, BSTR*, BSTR*, Bool*>},
    {"GetRegKeyItems", &callSlot<I4*, BSTR*, I2*>},
    {"EnumerateRegKeyItemNames", &callSlot<I4*, BSTR*, BSTR*>},
};

// Builds one probe, places the base slots before the interface's own methods, and calls each slot
// in turn through the raw table.
template <class ProbeType>
void expectBindingOrder(const std::vector<Slot>& methods)
{
    ProbeType probe;
    // Copying kBase first makes slot 0 QueryInterface and puts the interface's first method in
    // slot 7.
    std::vector<Slot> slots = kBase;
    slots.insert(slots.end(), methods.begin(), methods.end());
    for (std::size_t slot = 0; slot < slots.size(); ++slot) {
        probe.last.clear();
        // The list index is also the table index, so a method moved in the header records a
        // different name here.
        slots[slot].call(static_cast<void*>(&probe), slot);
        // The slot number in the message locates any mismatch.
        EXPECT_EQ(probe.last, slots[slot].name) << "slot " << slot;
    }
}

// Each interface gets its own probe and its own pass, so a mismatch reports the interface and slot
// where it occurs.
TEST(BindingOrder, EverySlotOfEveryInterfaceHoldsItsMethod)
{
    expectBindingOrder<GenFunsProbe>(kGenFuns);
    expectBindingOrder<APIFunsProbe>(kAPIFuns);
    expectBindingOrder<TxtFileProbe>(kTxtFile);
    expectBindingOrder<Base64Probe>(kBase64);
    expectBindingOrder<RegistryProbe>(kRegistry);
}

}  // namespace
