/*
 * Loads the qdk_orv module the way a setup program would, registers it into a scratch folder per
 * test, and then calls its classes the way client programs do. Most tests call each method twice:
 * early bound through the typed interface, and late bound by name through IDispatch with
 * callByName. They then check that both paths agree, using step and shown to turn either result
 * into text. Other tests cover factory and unload rules, a registration that fails part way, and
 * window and dialog methods with no Qt application. TearDown unregisters, closes the module and
 * deletes the folder, so no test sees another's records.
 */
#include <qdk_orv/control_window.h>
#include <qdk_orv/qdk_orv.h>
#include <qdk_orv/window_messages.h>

#include "AutomationVariants.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <dlfcn.h>
#include <unistd.h>

namespace {

using orv::test::OwnedText;
using orv::test::boolVariant;
using orv::test::byRefVariant;
using orv::test::i2Variant;
using orv::test::i4Variant;
using orv::test::textVariant;
using orv::test::textOf;

// Looks up an exported symbol with dlsym and casts its address to the function pointer type F; the
// caller picks F to match the export.
template <class F>
F entryPoint(void* module, const char* name)
{
    return reinterpret_cast<F>(dlsym(module, name));
}

// Registers the library as a setup program would (by loading it and calling its entry point)
// in a data folder of the test's own, then works only through class identifiers.
class LibraryClientTest : public ::testing::Test {
protected:
    // Made by mkdtemp in SetUp. Both XDG_DATA_HOME and the machine registry folder point into it,
    // so registrations, keys and files end with the test.
    std::string dataFolder;
    // Stays null if dlopen fails, which TearDown checks before calling into the module.
    void* module = nullptr;

    void SetUp() override
    {
        // ORV_TEST_SCRATCH, when set, chooses where scratch folders go; otherwise /tmp is used.
        const char* scratch = std::getenv("ORV_TEST_SCRATCH");
        std::string pattern = std::string(scratch ? scratch : "/tmp") + "/client-XXXXXX";
        // mkdtemp replaces the six trailing X characters in place, so pattern holds the created
        // path afterwards, e.g. /tmp/client-a1B2c3.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dataFolder = pattern;
        // Both variables are set before the module is loaded and registered, so the library's
        // per-user and machine-wide records land in this test's folder.
        setenv("XDG_DATA_HOME", dataFolder.c_str(), 1);
        setenv("QDK_REGISTRY_MACHINE_DIR", (dataFolder + "/machine").c_str(), 1);
        // RTLD_NOW resolves every symbol at load time, so a missing dependency fails here with
        // dlerror's text rather than in the middle of a test.
        module = dlopen(QDK_ORV_MODULE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module, nullptr) << dlerror();
        // A fatal failure in SetUp skips the test body, so no test runs against an unregistered
        // library.
        ASSERT_EQ(entryPoint<DllRegisterServerFunction>(module, "DllRegisterServer")(), S_OK);
    }
    void TearDown() override
    {
        if (module) {
            // The result is ignored because the last test has already unregistered by the time it
            // gets here.
            entryPoint<DllUnregisterServerFunction>(module, "DllUnregisterServer")();
            dlclose(module);
        }
        // The path is single-quoted for the shell; the folder is removed whatever the test did.
        std::system(("rm -rf '" + dataFolder + "'").c_str());
    }

    // Creates an in-process object by class identifier. A failing HRESULT is a non-fatal failure
    // and object stays null, so callers assert non-null before use.
    template <class I>
    I* create(const CLSID& clsid, const IID& iid)
    {
        void* object = nullptr;
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, &object), S_OK);
        return static_cast<I*>(object);
    }

    std::string writeFile(const std::string& name, const std::string& bytes)
    {
        const std::string path = dataFolder + "/" + name;
        // Binary mode keeps CR LF pairs exactly as given. The temporary stream is closed at the
        // end of the statement, before the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

// Calls a method by name, arguments given first to last.
HRESULT callByName(IDispatch* object, const char16_t* name, std::vector<VARIANT> args, VARIANT* result)
{
    // GetIDsOfNames takes a non-const name array; the cast only meets that signature.
    OLECHAR* names[] = {const_cast<OLECHAR*>(name)};
    DISPID id;
    // The tests spell names in mixed case, e.g. getlinestrbyfind or FINDLINE, and expect the
    // lookup to succeed either way.
    HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
    if (FAILED(hr)) return hr;
    // IDispatch expects positional arguments last to first, so {file, find, matchCase} is passed
    // as {matchCase, find, file}.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    // No named arguments: the DISPID list is null and its count zero.
    DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    // Initialised before Invoke so that a failed call still leaves a variant that VariantClear
    // accepts.
    VariantInit(result);
    // Both flags let one name reach a method or a property getter. No exception info is asked for,
    // so rich error details come only through takeErrorInfo.
    return object->Invoke(id, IID_NULL, 0, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &params, result, nullptr, nullptr);
}


// What a GenFuns method gave, early or late bound, as one comparable text.
std::u16string shown(const VARIANT& v)
{
    // Only the result types the tests expect are turned into text. Anything else shows as ?, so a
    // wrong type fails the comparison instead of being read through the wrong union member.
    switch (v.vt) {
    case VT_BSTR: return textOf(v.bstrVal);
    // Any nonzero VARIANT_BOOL shows as true.
    case VT_BOOL: return v.boolVal ? u"true" : u"false";
    case VT_I4: {
        // to_string gives ASCII digits, so widening each char gives the same text, e.g. 3 becomes
        // u"3".
        const std::string digits = std::to_string(v.lVal);
        return std::u16string(digits.begin(), digits.end());
    }
    // A method with no result leaves the variant empty, which gives the empty text that void steps
    // are compared with.
    case VT_EMPTY: return u"";
    default: return u"?";
    }
}

// One step of a sequence a test runs twice: early bound through the interface (`early` fills the
// result variant), or late bound by name with `args`; what the step gave, as text.
template <class Early>
std::u16string step(bool late, IDispatch* object, Early early, const char16_t* name, std::vector<VARIANT> args)
{
    // Each early lambda sets only vt and one member, so the variant must start empty.
    VARIANT result;
    VariantInit(&result);
    const HRESULT hr = late ? callByName(object, name, std::move(args), &result) : early(&result);
    // A failing HRESULT becomes "failed", a text no expected value here equals, so a failure never
    // passes as a result.
    std::u16string text = SUCCEEDED(hr) ? shown(result) : u"failed";
    // The text is copied out before VariantClear frees any returned BSTR.
    VariantClear(&result);
    return text;
}

TEST_F(LibraryClientTest, EveryClassIsCreatedByItsIdentifiers)
{
    // References bind to the identifier constants, so the table copies no GUID.
    const struct {
        const CLSID& clsid;
        const IID& iid;
    } classes[] = {{CLSID_GenFuns, IID__GenFuns}, {CLSID_APIFuns, IID__APIFuns}, {CLSID_TxtFile, IID__TxtFile},
                   {CLSID_Base64, IID__Base64}, {CLSID_Registry, IID__Registry}};
    for (const auto& c : classes) {
        auto* object = create<IDispatch>(c.clsid, c.iid);
        ASSERT_NE(object, nullptr);
        void* dispatch = nullptr;
        EXPECT_EQ(object->QueryInterface(IID_IDispatch, &dispatch), S_OK);
        static_cast<IDispatch*>(dispatch)->Release();
        // Starts non-null, so the check below proves that the failing query wrote null rather than
        // leaving the pointer alone.
        void* other = reinterpret_cast<void*>(1);
        // Every class is asked for _Registry, except Registry itself, which is asked for _Base64.
        EXPECT_EQ(object->QueryInterface(IID__Registry == c.iid ? IID__Base64 : IID__Registry, &other), E_NOINTERFACE);
        EXPECT_EQ(other, nullptr);
        // Zero means the creation reference was the last one left, since the query's reference was
        // released above.
        EXPECT_EQ(object->Release(), 0u);
    }
    void* object = reinterpret_cast<void*>(1);
    // An identifier that no class registers.
    const CLSID unknown = {0xdeadbeef, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    // An unregistered class fails before any module is asked; asked directly, the module's entry
    // point answers CLASS_E_CLASSNOTAVAILABLE instead.
    EXPECT_EQ(CoCreateInstance(unknown, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(entryPoint<DllGetClassObjectFunction>(module, "DllGetClassObject")(unknown, IID_IClassFactory, &object),
              CLASS_E_CLASSNOTAVAILABLE);
    // A null out pointer is refused before any factory is made.
    EXPECT_EQ(entryPoint<DllGetClassObjectFunction>(module, "DllGetClassObject")(CLSID_TxtFile, IID_IClassFactory, nullptr),
              E_POINTER);
}

TEST_F(LibraryClientTest, FactoriesRefuseAggregationAndHeldFactoriesAndLocksKeepTheModule)
{
    auto canUnload = entryPoint<DllCanUnloadNowFunction>(module, "DllCanUnloadNow");
    IClassFactory* factory = nullptr;
    // Holding this factory keeps DllCanUnloadNow at S_FALSE until the end of the test.
    ASSERT_EQ(CoGetClassObject(CLSID_GenFuns, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(&factory)), S_OK);
    // Any live object can stand as the controlling unknown; APIFuns just supplies a non-null one.
    auto* outer = create<IUnknown>(CLSID_APIFuns, IID_IUnknown);
    void* object = reinterpret_cast<void*>(1);
    // A non-null outer asks for aggregation. The factory refuses it and nulls the out pointer.
    EXPECT_EQ(factory->CreateInstance(outer, IID__GenFuns, &object), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(object, nullptr);
    outer->Release();
    EXPECT_EQ(canUnload(), S_FALSE);  // the factory is still held
    // The module must survive this while the factory is held, as the next CreateInstance shows.
    CoFreeUnusedLibraries();
    ASSERT_EQ(factory->CreateInstance(nullptr, IID__GenFuns, &object), S_OK);
    static_cast<IUnknown*>(object)->Release();

    // A lock counts apart from references, so releasing the only factory reference still returns 0
    // and the module stays.
    EXPECT_EQ(factory->LockServer(1), S_OK);
    EXPECT_EQ(factory->Release(), 0u);
    EXPECT_EQ(canUnload(), S_FALSE);  // the lock outlives the reference
    // A new reference is needed to call LockServer(0). Once the lock is gone, that reference alone
    // keeps unloading refused.
    ASSERT_EQ(CoGetClassObject(CLSID_GenFuns, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(&factory)), S_OK);
    EXPECT_EQ(factory->LockServer(0), S_OK);
    EXPECT_EQ(canUnload(), S_FALSE);
    factory->Release();
    // With no lock, factory or object left, the module may unload.
    EXPECT_EQ(canUnload(), S_OK);
}

TEST_F(LibraryClientTest, ARegistrationThatFailsPartWayLeavesTheRecordsAsBefore)
{
    auto registerServer = entryPoint<DllRegisterServerFunction>(module, "DllRegisterServer");
    // Starts from an empty registry, so only the records made below exist.
    ASSERT_EQ(entryPoint<DllUnregisterServerFunction>(module, "DllUnregisterServer")(), S_OK);
    // GenFuns registered by an earlier install elsewhere; TxtFile's record cannot be written.
    const QdkClassRecord earlier{"QDK_ORV.GenFuns", "/opt/earlier/libqdk_orv.so", "Apartment", IID__GenFuns, LIBID_QDK_ORV, "2.0"};
    // The record points at another module; the failed registration must leave it untouched.
    ASSERT_EQ(QdkRegisterClass(CLSID_GenFuns, &earlier), S_OK);
    const std::string blocked = dataFolder + "/qdk/classes/{B169989F-F704-489A-8D35-E51E0EF6DB9F}.class";
    // A folder with a child in it sits where that class's record file would go, so the record
    // cannot be written and registration stops part way.
    ASSERT_EQ(std::system(("mkdir -p '" + blocked + "/x'").c_str()), 0);

    // After the failure, GenFuns still names the earlier module and classes that were absent
    // before are still absent, so the partial writes were undone.
    EXPECT_EQ(registerServer(), SELFREG_E_CLASS);
    char found[4096];
    ASSERT_EQ(QdkGetClassModule(CLSID_GenFuns, found, sizeof found), S_OK);
    EXPECT_STREQ(found, "/opt/earlier/libqdk_orv.so");
    EXPECT_EQ(QdkGetClassModule(CLSID_APIFuns, found, sizeof found), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(QdkGetClassModule(CLSID_Base64, found, sizeof found), REGDB_E_CLASSNOTREG);

    ASSERT_EQ(std::system(("rm -r '" + blocked + "'").c_str()), 0);
    // With the block removed, the same entry point registers fully and replaces the earlier
    // GenFuns record.
    EXPECT_EQ(registerServer(), S_OK);
    ASSERT_EQ(QdkGetClassModule(CLSID_Registry, found, sizeof found), S_OK);
    char expected[4096];
    // The record holds the module's resolved path, so the expected value goes through realpath
    // too.
    ASSERT_NE(realpath(QDK_ORV_MODULE, expected), nullptr);
    EXPECT_STREQ(found, expected);
    auto* registry = create<IUnknown>(CLSID_Registry, IID__Registry);
    ASSERT_NE(registry, nullptr);
    registry->Release();
}

TEST_F(LibraryClientTest, LineSearchAnswersAlikeEarlyAndLateBound)
{
    const std::string path = writeFile("three.txt", "alpha\r\nBeta\r\nbeta\r\n");
    std::u16string widePath(path.begin(), path.end());
    OwnedText file(widePath.c_str());
    OwnedText beta(u"beta");
    OwnedText et(u"et");
    auto* txt = create<_TxtFile>(CLSID_TxtFile, IID__TxtFile);
    ASSERT_NE(txt, nullptr);

    const struct {
        const OwnedText& find;
        bool given;  // whether MatchCase is passed at all
        bool matchCase;
        std::u16string line;
        std::int32_t number;
    } rows[] = {
        {beta, true, true, u"beta", 3},
        {beta, true, false, u"Beta", 2},
        {et, false, true, u"Beta", 2},
    };
    for (const auto& row : rows) {
        // Early binding has no optional arguments, so a row that omits MatchCase passes true, the
        // value the late-bound default must match.
        const VARIANT_BOOL matchCase = (!row.given || row.matchCase) ? VARIANT_TRUE : VARIANT_FALSE;
        BSTR early = nullptr;
        ASSERT_EQ(txt->GetLineStrByFind(file.value, row.find.value, matchCase, &early), S_OK);
        std::int32_t earlyNumber = 0;
        ASSERT_EQ(txt->GetLineNoByFind(file.value, row.find.value, matchCase, &earlyNumber), S_OK);

        std::vector<VARIANT> args{textVariant(file), textVariant(row.find)};
        // MatchCase is appended only when the row gives it, so the late call otherwise relies on
        // the default.
        if (row.given) args.push_back(boolVariant(row.matchCase));
        VARIANT late;
        ASSERT_EQ(callByName(txt, u"getlinestrbyfind", args, &late), S_OK);
        VARIANT lateNumber;
        ASSERT_EQ(callByName(txt, u"GetLineNoByFind", args, &lateNumber), S_OK);

        EXPECT_EQ(textOf(early), row.line);
        EXPECT_EQ(late.vt, VT_BSTR);
        EXPECT_EQ(textOf(late.bstrVal), row.line);
        EXPECT_EQ(earlyNumber, row.number);
        EXPECT_EQ(lateNumber.vt, VT_I4);
        EXPECT_EQ(lateNumber.lVal, row.number);
        // The early BSTR and the late variant own their texts; the number results need no freeing.
        SysFreeString(early);
        VariantClear(&late);
    }
    // MatchCase by name, after the two positional arguments.
    OLECHAR* names[] = {const_cast<OLECHAR*>(u"GetLineStrByFind"), const_cast<OLECHAR*>(u"matchcase")};
    DISPID ids[2];
    // One call resolves both the method and its parameter name; ids[1] is then the DISPID of
    // MatchCase.
    ASSERT_EQ(txt->GetIDsOfNames(IID_NULL, names, 2, 0, ids), S_OK);
    // Named arguments come first in DISPPARAMS, then positional ones last to first: false goes to
    // MatchCase, then beta, then file.
    VARIANT args[] = {boolVariant(false), textVariant(beta), textVariant(file)};
    // Three arguments, one of them named. A case-insensitive search for beta must answer Beta.
    DISPPARAMS namedParams{args, &ids[1], 3, 1};
    VARIANT named;
    VariantInit(&named);
    ASSERT_EQ(txt->Invoke(ids[0], IID_NULL, 0, DISPATCH_METHOD, &namedParams, &named, nullptr, nullptr), S_OK);
    EXPECT_EQ(textOf(named.bstrVal), u"Beta");
    VariantClear(&named);

    VARIANT_BOOL found = VARIANT_FALSE;
    EXPECT_EQ(txt->FindLine(file.value, beta.value, &found), S_OK);
    EXPECT_EQ(found, VARIANT_TRUE);
    VARIANT lateFound;
    // FindLine is true for beta, a whole line, but false for et, which only occurs inside lines
    // even though GetLineStrByFind finds it.
    ASSERT_EQ(callByName(txt, u"FINDLINE", {textVariant(file), textVariant(et)}, &lateFound), S_OK);
    EXPECT_EQ(lateFound.vt, VT_BOOL);
    EXPECT_EQ(lateFound.boolVal, VARIANT_FALSE);
    // A null out pointer is refused with E_POINTER.
    EXPECT_EQ(txt->GetLineStrByFind(file.value, beta.value, VARIANT_TRUE, nullptr), E_POINTER);
    txt->Release();
}

// Late bound, the optional arguments are left out and take their defaults.
TEST_F(LibraryClientTest, TextFileEditsAndCharsetsAnswerAlikeEarlyAndLateBound)
{
    auto* txt = create<_TxtFile>(CLSID_TxtFile, IID__TxtFile);
    ASSERT_NE(txt, nullptr);
    // Each binding runs the same sequence on its own file, so neither run sees the other's lines.
    for (const bool late : {false, true}) {
        SCOPED_TRACE(late ? "late bound" : "early bound");
        const std::string path = dataFolder + (late ? "/late.txt" : "/early.txt");
        std::u16string widePath(path.begin(), path.end());
        OwnedText file(widePath.c_str());
        // é is outside ASCII, so writing and reading through utf-8 is actually tested.
        OwnedText content(u"caf\u00E9;1");
        OwnedText plain(u"x;2");
        OwnedText utf8(u"utf-8");
        OwnedText none(u"");
        // Marks the variant as a BSTR and returns the out slot, so one expression types the
        // variant and gives the early call its target.
        const auto text = [](BSTR* out, VARIANT* r) { r->vt = VT_BSTR; return out; };

        // Late bound no charset is passed. The read and GetEncoding after it show the default also
        // writes UTF-8.
        EXPECT_EQ(step(late, txt, [&](VARIANT*) { return txt->WriteByCharset(file.value, content.value, utf8.value); },
                       u"WriteByCharset", {textVariant(file), textVariant(content)}), u"");
        EXPECT_EQ(step(late, txt, [&](VARIANT* r) { return txt->ReadByCharset(file.value, utf8.value, text(&r->bstrVal, r)); },
                       u"ReadByCharset", {textVariant(file)}), u"caf\u00E9;1");
        EXPECT_EQ(step(late, txt, [&](VARIANT* r) { return txt->GetEncoding(file.value, text(&r->bstrVal, r)); },
                       u"GetEncoding", {textVariant(file)}), u"UTF-8");
        // AppendLine takes its text by reference, so the late call passes a by-reference BSTR to
        // the same variable; the next check shows it stays unchanged.
        const VARIANT contentRef = byRefVariant(VT_BSTR, &plain.value);
        EXPECT_EQ(step(late, txt, [&](VARIANT*) { return txt->AppendLine(file.value, &plain.value); },
                       u"AppendLine", {textVariant(file), contentRef}), u"");
        EXPECT_EQ(textOf(plain.value), u"x;2");
        EXPECT_EQ(step(late, txt, [&](VARIANT* r) { r->vt = VT_I4; return txt->GetLineQty(file.value, &r->lVal); },
                       u"GetLineQty", {textVariant(file)}), u"3");

        // Without a separator the whole line counts; "caf\u00E9" alone is no line.
        OwnedText field(u"caf\u00E9");
        OwnedText replaced(u"tea");
        // Late bound, the separator and position are left out and must default to the empty
        // separator and 0 given early.
        EXPECT_EQ(step(late, txt, [&](VARIANT*) { return txt->ModifyLine(file.value, field.value, replaced.value, none.value, 0); },
                       u"ModifyLine", {textVariant(file), textVariant(field), textVariant(replaced)}), u"");
        // Deleting x;2 as a whole line leaves café;1, which AutoRead returns with its CR LF and
        // ReadLastLine without it.
        EXPECT_EQ(step(late, txt, [&](VARIANT*) { return txt->DeleteLine(file.value, plain.value, none.value, 0); },
                       u"DeleteLine", {textVariant(file), textVariant(plain)}), u"");
        EXPECT_EQ(step(late, txt, [&](VARIANT* r) { return txt->AutoRead(file.value, text(&r->bstrVal, r)); },
                       u"AutoRead", {textVariant(file)}), u"caf\u00E9;1\r\n");
        EXPECT_EQ(step(late, txt, [&](VARIANT* r) { return txt->ReadLastLine(file.value, text(&r->bstrVal, r)); },
                       u"ReadLastLine", {textVariant(file)}), u"caf\u00E9;1");
    }
    txt->Release();
}

TEST_F(LibraryClientTest, InVarAnswersAlikeEarlyAndLateBound)
{
    auto* gen = create<_GenFuns>(CLSID_GenFuns, IID__GenFuns);
    ASSERT_NE(gen, nullptr);
    OwnedText file(u"File");
    OwnedText folder(u"Folder");
    // A zero-based array of two variants: File and Folder.
    SAFEARRAY* list = SafeArrayCreateVector(VT_VARIANT, 0, 2);
    LONG at = 0;
    VARIANT element = textVariant(file);
    SafeArrayPutElement(list, &at, &element);
    at = 1;
    element = textVariant(folder);
    SafeArrayPutElement(list, &at, &element);
    // An empty array, in which no target is found.
    SAFEARRAY* none = SafeArrayCreateVector(VT_VARIANT, 0, 0);

    OwnedText lower(u"file");
    const struct {
        const OwnedText& target;
        SAFEARRAY* list;
        VARIANT_BOOL expected;
    } rows[] = {{file, list, VARIANT_TRUE}, {lower, list, VARIANT_FALSE}, {file, none, VARIANT_FALSE}};
    for (const auto& row : rows) {
        // InVar takes the array by reference, so a local copy of the pointer is passed, not the
        // row's field.
        SAFEARRAY* array = row.list;
        // 7 is neither VARIANT_TRUE nor VARIANT_FALSE, so the check shows that InVar wrote its
        // answer.
        VARIANT_BOOL early = 7;
        ASSERT_EQ(gen->InVar(textVariant(row.target), &array, &early), S_OK);
        const VARIANT arrayRef = byRefVariant(VT_ARRAY | VT_VARIANT, &array);
        VARIANT late;
        ASSERT_EQ(callByName(gen, u"invar", {textVariant(row.target), arrayRef}, &late), S_OK);
        EXPECT_EQ(early, row.expected);
        EXPECT_EQ(late.vt, VT_BOOL);
        EXPECT_EQ(late.boolVal, row.expected);
    }
    // A text where the array belongs is a type mismatch, not a crash.
    VARIANT late;
    // callByName passes Invoke's HRESULT through unchanged, so the exact code is compared.
    EXPECT_EQ(callByName(gen, u"InVar", {textVariant(file), textVariant(folder)}, &late), DISP_E_TYPEMISMATCH);
    SafeArrayDestroy(list);
    SafeArrayDestroy(none);
    gen->Release();
}

TEST_F(LibraryClientTest, GeneralFunctionsAnswerAlikeEarlyAndLateBound)
{
    auto* gen = create<_GenFuns>(CLSID_GenFuns, IID__GenFuns);
    ASSERT_NE(gen, nullptr);
    const std::string folder = dataFolder + "/tree";
    // Builds tree/a, tree/sub/b and tree/link to a, plus a dangling link beside the tree that
    // points at a missing tree/gone.
    ASSERT_EQ(std::system(("mkdir -p '" + folder + "/sub' && touch '" + folder + "/a' '" + folder + "/sub/b' && ln -s '" +
                           folder + "/a' '" + folder + "/link' && ln -s '" + folder + "/gone' '" + dataFolder + "/dangling'").c_str()),
              0);
    const std::u16string wideFolder(folder.begin(), folder.end());
    const std::string dangling = dataFolder + "/dangling";
    OwnedText tree(wideFolder.c_str());
    OwnedText link((wideFolder + u"/link").c_str());
    OwnedText broken(std::u16string(dangling.begin(), dangling.end()).c_str());

    // Each call early bound through the interface and late bound by name, with the same argument.
    const auto early = [&](const char16_t* name, const VARIANT& arg, VARIANT* out) -> HRESULT {
        // Each branch sets vt first, then makes the typed call; the comma operator returns the
        // call's HRESULT. An unknown name gives E_UNEXPECTED, which fails the ASSERT.
        VariantInit(out);
        const std::u16string method = name;
        if (method == u"LongToHTMLColor") return out->vt = VT_BSTR, gen->LongToHTMLColor(arg.lVal, &out->bstrVal);
        if (method == u"GetEnglishWeekday") return out->vt = VT_BSTR, gen->GetEnglishWeekday(arg.iVal, &out->bstrVal);
        if (method == u"GetEnglishShortMonth") return out->vt = VT_BSTR, gen->GetEnglishShortMonth(arg.iVal, &out->bstrVal);
        if (method == u"GetFilesQty") return out->vt = VT_I4, gen->GetFilesQty(arg.bstrVal, &out->lVal);
        if (method == u"CheckShortcut") return out->vt = VT_BOOL, gen->CheckShortcut(arg.bstrVal, &out->boolVal);
        if (method == u"GetSysTempPath") return out->vt = VT_BSTR, gen->GetSysTempPath(&out->bstrVal);
        return E_UNEXPECTED;
    };
    // An empty variant marks a method that takes no argument.
    VARIANT none;
    VariantInit(&none);
    // 0xC0FF10 shows the byte order: the low byte 10 comes first in the HTML text, then FF, then
    // C0, giving #10FFC0.
    const struct {
        const char16_t* method;
        VARIANT arg;
        std::u16string expected;
    } rows[] = {
        {u"LongToHTMLColor", i4Variant(0xC0FF10), u"#10FFC0"},
        {u"GetEnglishWeekday", i2Variant(1), u"Sun"},
        {u"GetEnglishShortMonth", i2Variant(12), u"Dec"},
        {u"GetFilesQty", textVariant(tree), u"3"},  // a, link and sub/b
        {u"CheckShortcut", textVariant(link), u"true"},
        {u"CheckShortcut", textVariant(broken), u"false"},
        {u"GetSysTempPath", none, u"/tmp"},
    };
    for (const auto& row : rows) {
        // Names are narrowed char by char for the trace message, which assumes they are ASCII.
        SCOPED_TRACE(std::string(row.method, row.method + std::char_traits<char16_t>::length(row.method)));
        VARIANT earlyResult;
        ASSERT_EQ(early(row.method, row.arg, &earlyResult), S_OK);
        VARIANT lateResult;
        // A row with an empty argument is called late bound with no arguments at all.
        const std::vector<VARIANT> args = row.arg.vt == VT_EMPTY ? std::vector<VARIANT>{} : std::vector<VARIANT>{row.arg};
        ASSERT_EQ(callByName(gen, row.method, args, &lateResult), S_OK);
        EXPECT_EQ(shown(earlyResult), row.expected);
        // The late path must give the same variant type as the early one, not just the same text.
        EXPECT_EQ(lateResult.vt, earlyResult.vt);
        EXPECT_EQ(shown(lateResult), row.expected);
        VariantClear(&earlyResult);
        VariantClear(&lateResult);
    }

    // A target that is no report list is left alone.
    IDispatch* noList = nullptr;
    // A null dispatch pointer is passed by reference as the target, in both bindings.
    EXPECT_EQ(gen->AdjListColWid(&noList), S_OK);
    const VARIANT targetRef = byRefVariant(VT_DISPATCH, &noList);
    VARIANT nothing;
    EXPECT_EQ(callByName(gen, u"AdjListColWid", {targetRef}, &nothing), S_OK);

    // The character sets come through the registry and the library's own string resources.
    BSTR charsets = nullptr;
    ASSERT_EQ(gen->GetCharsetList(&charsets), S_OK);
    const std::u16string list = textOf(charsets);
    SysFreeString(charsets);
    // Entries are joined by " || " and each is name | label. Padding both ends with the separator
    // lets the utf-8 entry match wherever it sits.
    EXPECT_NE((u" || " + list + u" || ").find(u" || utf-8 | Unicode (UTF-8) || "), std::u16string::npos);
    // No separator follows the last entry.
    EXPECT_FALSE(list.ends_with(u" || "));
    VARIANT late;
    ASSERT_EQ(callByName(gen, u"GetCharsetList", {}, &late), S_OK);
    EXPECT_EQ(textOf(late.bstrVal), list);
    VariantClear(&late);
    gen->Release();
}

// This client has no Qt application: the window methods find no window and answer as for a
// handle that names nothing, early and late bound.
TEST_F(LibraryClientTest, WindowMethodsWithoutAQtApplicationAnswerTheirEmptyResults)
{
    auto* api = create<_APIFuns>(CLSID_APIFuns, IID__APIFuns);
    auto* gen = create<_GenFuns>(CLSID_GenFuns, IID__GenFuns);
    ASSERT_NE(api, nullptr);
    ASSERT_NE(gen, nullptr);
    const std::int32_t window = 0x00400001;
    OwnedText copy(u"Copy");
    OwnedText title(u"Orvane");
    std::int32_t position = 0;
    // Reset to -7 before each call, so each zero checked was written by that call.
    std::int32_t number = -7;
    BSTR text = nullptr;
    // SendMsg and PostMsg take their last argument as a variant.
    EXPECT_EQ(api->SendMsg(window, WM_COPY, 0, i4Variant(5)), S_OK);
    EXPECT_EQ(api->PostMsg(window, WM_COPY, 0, i4Variant(-1)), S_OK);
    EXPECT_EQ(api->TxtOperate(window, &copy.value), S_OK);
    EXPECT_EQ(api->AddHScrollToListBox(window, 300), S_OK);
    EXPECT_EQ(api->SetRadioMenu(window, 2), S_OK);
    EXPECT_EQ(api->AcceptDragFiles(window, 1), S_OK);
    EXPECT_EQ(api->SetTreeViewBgColor(window, 0xFF), S_OK);
    EXPECT_EQ(api->SetLVHeaderColor(window, VARIANT_TRUE, 0xFF, 0), S_OK);
    EXPECT_EQ(api->SetLVHeaderColor(window, VARIANT_FALSE, 0, 0), S_OK);
    EXPECT_EQ(api->GetMenuHandle(window, &number), S_OK);
    EXPECT_EQ(number, 0);
    number = -7;
    EXPECT_EQ(api->GetSubMenuHandle(window, &position, &number), S_OK);
    EXPECT_EQ(number, 0);
    number = -7;
    EXPECT_EQ(api->FindWindowTitle(title.value, &number), S_OK);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(api->DropFiles(window, &text), S_OK);
    EXPECT_EQ(textOf(text), u"");
    SysFreeString(text);
    // Wraps the same handle as a dispatch object, which SetMenuCaption and SetTip take by
    // reference.
    QdkWindowTarget target(window);
    IDispatch* object = &target;
    EXPECT_EQ(gen->SetMenuCaption(&object, nullptr), S_OK);
    EXPECT_EQ(gen->SetTip(&object, nullptr), S_OK);

    // The by-reference arguments point at the same variables the early calls used.
    const VARIANT copyRef = byRefVariant(VT_BSTR, &copy.value);
    const VARIANT positionRef = byRefVariant(VT_I4, &position);
    const VARIANT targetRef = byRefVariant(VT_DISPATCH, &object);
    // Each row gives the variant type the late call must return: empty for no result, I4 for
    // handles that must be 0, BSTR for empty text.
    const struct {
        IDispatch* object;
        const char16_t* method;
        std::vector<VARIANT> args;
        VARTYPE result;
    } rows[] = {
        {api, u"SendMsg", {i4Variant(window), i4Variant(WM_COPY), i4Variant(0), i4Variant(5)}, VT_EMPTY},
        {api, u"PostMsg", {i4Variant(window), i4Variant(WM_COPY), i4Variant(0), i4Variant(5)}, VT_EMPTY},
        {api, u"TxtOperate", {i4Variant(window), copyRef}, VT_EMPTY},
        {api, u"AddHScrollToListBox", {i4Variant(window), i4Variant(300)}, VT_EMPTY},
        {api, u"SetRadioMenu", {i4Variant(window), i4Variant(2)}, VT_EMPTY},
        {api, u"GetMenuHandle", {i4Variant(window)}, VT_I4},
        {api, u"GetSubMenuHandle", {i4Variant(window), positionRef}, VT_I4},
        {api, u"FindWindowTitle", {textVariant(title)}, VT_I4},
        {api, u"AcceptDragFiles", {i4Variant(window), i4Variant(1)}, VT_EMPTY},
        {api, u"DropFiles", {i4Variant(window)}, VT_BSTR},
        {api, u"SetTreeViewBgColor", {i4Variant(window), i4Variant(0xFF)}, VT_EMPTY},
        {api, u"SetLVHeaderColor", {i4Variant(window), boolVariant(true)}, VT_EMPTY},
        {gen, u"SetMenuCaption", {targetRef}, VT_EMPTY},
        {gen, u"SetTip", {targetRef}, VT_EMPTY},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.method, row.method + std::char_traits<char16_t>::length(row.method)));
        VARIANT late;
        ASSERT_EQ(callByName(row.object, row.method, row.args, &late), S_OK);
        EXPECT_EQ(late.vt, row.result);
        if (row.result == VT_I4) {
            EXPECT_EQ(late.lVal, 0);
        } else if (row.result == VT_BSTR) {
            EXPECT_EQ(textOf(late.bstrVal), u"");
        }
        VariantClear(&late);
    }
    // Neither binding changed the text that TxtOperate took by reference.
    EXPECT_EQ(textOf(copy.value), u"Copy");
    gen->Release();
    api->Release();
}

// This client has no Qt application: the dialogs do not show and each method gives its cancelled
// result at once; the shell methods open nothing for a file that is not there. Early and late bound.
TEST_F(LibraryClientTest, DialogAndShellMethodsWithoutAQtApplicationAnswerAtOnce)
{
    auto* api = create<_APIFuns>(CLSID_APIFuns, IID__APIFuns);
    ASSERT_NE(api, nullptr);
    const std::string present = writeFile("present.txt", "x");
    const std::u16string widePresent(present.begin(), present.end());
    const std::u16string wideMissing = std::u16string(widePresent) + u".missing";
    OwnedText title(u"Title"), filter(u"Texts"), name(u"name.txt"), folder(u""), suffix(u"txt");
    // drive is also a missing path; doomed names the present file for DelUntilReboot.
    OwnedText file(widePresent.c_str()), missing(wideMissing.c_str()), drive(wideMissing.c_str()), doomed(widePresent.c_str());

    SAFEARRAY* chosen = nullptr;
    EXPECT_EQ(api->GetFilesOpenName(0, title.value, filter.value, nullptr, nullptr, &chosen), S_OK);
    LONG upper = 0;
    EXPECT_EQ(SafeArrayGetUBound(chosen, 1, &upper), S_OK);
    // A cancelled open dialog gives an array whose upper bound is -1, so it has no elements.
    EXPECT_EQ(upper, -1);
    SafeArrayDestroy(chosen);
    BSTR text = nullptr;
    EXPECT_EQ(api->GetFileSaveName(0, title.value, name.value, filter.value, folder.value, suffix.value, &text), S_OK);
    EXPECT_EQ(textOf(text), u"");
    // exchange frees the text and nulls the variable in one step, so ChooseFolder gets an empty
    // out slot.
    SysFreeString(std::exchange(text, nullptr));
    EXPECT_EQ(api->ChooseFolder(0, title.value, &text), S_OK);
    EXPECT_EQ(textOf(text), u"");
    SysFreeString(text);
    std::int32_t color = 0;
    EXPECT_EQ(api->SelectColor(0, &color), S_OK);
    // A cancelled colour choice answers -1, and the late row checks the same value.
    EXPECT_EQ(color, -1);
    EXPECT_EQ(api->MapNetDrive(0, 1), S_OK);
    EXPECT_EQ(api->DisconnectNetDrive(0, 1), S_OK);
    EXPECT_EQ(api->ShowFileFolderProperties(0, file.value), S_OK);
    EXPECT_EQ(api->GetFileIcon(file.value, 0, 0), S_OK);
    EXPECT_EQ(api->ExecFile(missing.value, vbNormalFocus), S_OK);
    EXPECT_EQ(api->EmptyRecycleBin(0, drive.value), S_OK);

    // Late bound, GetFilesOpenName and GetFileSaveName get fewer arguments than early bound, so
    // the rest take their defaults.
    const struct {
        const char16_t* method;
        std::vector<VARIANT> args;
        VARTYPE result;
    } rows[] = {
        {u"GetFilesOpenName", {i4Variant(0), textVariant(title), textVariant(filter)}, VT_ARRAY | VT_BSTR},
        {u"GetFileSaveName", {i4Variant(0), textVariant(title), textVariant(name), textVariant(filter)}, VT_BSTR},
        {u"ChooseFolder", {i4Variant(0), textVariant(title)}, VT_BSTR},
        {u"SelectColor", {i4Variant(0)}, VT_I4},
        {u"MapNetDrive", {i4Variant(0), i4Variant(1)}, VT_EMPTY},
        {u"DisconnectNetDrive", {i4Variant(0), i4Variant(1)}, VT_EMPTY},
        {u"ShowFileFolderProperties", {i4Variant(0), textVariant(file)}, VT_EMPTY},
        {u"GetFileIcon", {textVariant(file), i4Variant(0), i4Variant(0)}, VT_EMPTY},
        {u"ExecFile", {textVariant(missing), i4Variant(vbNormalFocus)}, VT_EMPTY},
        {u"EmptyRecycleBin", {i4Variant(0), textVariant(drive)}, VT_EMPTY},
        {u"DelUntilReboot", {textVariant(doomed)}, VT_EMPTY},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.method, row.method + std::char_traits<char16_t>::length(row.method)));
        VARIANT late;
        ASSERT_EQ(callByName(api, row.method, row.args, &late), S_OK);
        EXPECT_EQ(late.vt, row.result);
        if (row.result == VT_I4) {
            EXPECT_EQ(late.lVal, -1);
        }
        if (row.result == VT_BSTR) {
            EXPECT_EQ(textOf(late.bstrVal), u"");
        }
        // The array case compares the combined type, which equals neither VT_I4 nor VT_BSTR.
        if (row.result == (VT_ARRAY | VT_BSTR)) {
            EXPECT_EQ(SafeArrayGetUBound(late.parray, 1, &upper), S_OK);
            EXPECT_EQ(upper, -1);
        }
        VariantClear(&late);
    }
    // Noted for the next start of the machine, not deleted now.
    EXPECT_EQ(api->DelUntilReboot(doomed.value), S_OK);
    // The file is still there after DelUntilReboot was called in both bindings.
    EXPECT_TRUE(std::ifstream(present).good());

    // Without an opener on PATH, ExecCmd fails at once instead of waiting.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // PATH becomes the scratch folder, which holds no programs; the old value is restored after
    // both calls.
    setenv("PATH", dataFolder.c_str(), 1);
    OwnedText page(u"https://example.org/");
    EXPECT_EQ(api->ExecCmd(page.value, vbNormalFocus), E_FAIL);
    VARIANT late;
    // Late bound, only a failure is required, not the exact E_FAIL.
    EXPECT_NE(callByName(api, u"ExecCmd", {textVariant(page), i4Variant(vbNormalFocus)}, &late), S_OK);
    setenv("PATH", path.c_str(), 1);
    api->Release();
}

TEST_F(LibraryClientTest, Base64AnswersAlikeEarlyAndLateBoundWithItsDefaultsAndItsError)
{
    auto* base64 = create<_Base64>(CLSID_Base64, IID__Base64);
    ASSERT_NE(base64, nullptr);
    OwnedText source(u"caf\u00E9");
    VARIANT encoded;
    ASSERT_EQ(callByName(base64, u"encode", {textVariant(source)}, &encoded), S_OK);  // CharSet "utf-8"
    // café is five bytes in UTF-8, which Base64 turns into eight characters with one = of padding.
    EXPECT_EQ(textOf(encoded.bstrVal), u"Y2Fmw6k=");
    VARIANT decoded;
    // Decode takes its input by reference; the variant points at encoded's BSTR, which encoded
    // still owns.
    const VARIANT input = byRefVariant(VT_BSTR, &encoded.bstrVal);
    ASSERT_EQ(callByName(base64, u"Decode", {input}, &decoded), S_OK);
    EXPECT_EQ(textOf(decoded.bstrVal), u"caf\u00E9");

    const std::string existing = writeFile("kept.bin", "old");
    std::u16string widePath(existing.begin(), existing.end());
    // The existing file's path, passed by reference to DecodeToFile and by value to EncodeFile.
    BSTR name = SysAllocString(widePath.c_str());
    const VARIANT nameRef = byRefVariant(VT_BSTR, &name);
    VARIANT none;
    // DecodeToFile refuses to overwrite kept.bin and fails with this exact code.
    EXPECT_EQ(callByName(base64, u"DecodeToFile", {input, nameRef}, &none), static_cast<HRESULT>(0x800403E8u));
    // The error info must match in code, source and description, not only the HRESULT.
    EXPECT_EQ(orv::test::takeErrorInfo(),
              (orv::test::TakenErrorInfo{static_cast<HRESULT>(0x800403E8u), u"Base64.DecodeToFile", u"File already exists."}));
    // EncodeFile by name, the file's bytes as they are.
    VARIANT fileEncoded;
    ASSERT_EQ(callByName(base64, u"EncodeFile", {nameRef}, &fileEncoded), S_OK);
    // The three bytes of old encode to four characters with no padding.
    EXPECT_EQ(textOf(fileEncoded.bstrVal), u"b2xk");
    VariantClear(&fileEncoded);

    // Early bound, with every argument given.
    OwnedText utf8(u"utf-8");
    BSTR early = nullptr;
    ASSERT_EQ(base64->Encode(source.value, utf8.value, &early), S_OK);
    EXPECT_EQ(textOf(early), u"Y2Fmw6k=");
    BSTR back = nullptr;
    // Early bound, Decode also takes its text by reference.
    ASSERT_EQ(base64->Decode(&early, utf8.value, &back), S_OK);
    EXPECT_EQ(textOf(back), u"caf\u00E9");
    BSTR fileText = nullptr;
    ASSERT_EQ(base64->EncodeFile(name, &fileText), S_OK);
    EXPECT_EQ(textOf(fileText), u"b2xk");
    EXPECT_EQ(base64->DecodeToFile(&early, &name), static_cast<HRESULT>(0x800403E8u));
    EXPECT_EQ(orv::test::takeErrorInfo(),
              (orv::test::TakenErrorInfo{static_cast<HRESULT>(0x800403E8u), u"Base64.DecodeToFile", u"File already exists."}));
    SysFreeString(early);
    SysFreeString(back);
    SysFreeString(fileText);
    SysFreeString(name);
    VariantClear(&encoded);
    VariantClear(&decoded);
    base64->Release();
}

// The APIFuns methods that need no window and start no program, each early and late bound.
TEST_F(LibraryClientTest, SystemFunctionsAnswerAlikeEarlyAndLateBound)
{
    auto* api = create<_APIFuns>(CLSID_APIFuns, IID__APIFuns);
    ASSERT_NE(api, nullptr);
    const std::string ini = dataFolder + "/settings.ini";
    const std::u16string wideIni(ini.begin(), ini.end());
    const std::string doomed = writeFile("doomed.txt", "x");
    const std::u16string wideDoomed(doomed.begin(), doomed.end());
    // LoadDLL opens this resolved path to reach the library's own string resources.
    char module[4096];
    ASSERT_NE(realpath(QDK_ORV_MODULE, module), nullptr);
    const std::string modulePath = module;
    const std::u16string wideModule(modulePath.begin(), modulePath.end());
    for (const bool late : {false, true}) {
        SCOPED_TRACE(late ? "late bound" : "early bound");
        // Each binding writes its own key, so the late ReadIni cannot pass on the early run's
        // value.
        OwnedText file(wideIni.c_str()), segment(u"DTF"), key(late ? u"Late" : u"Early"), value(u"yes");
        OwnedText w(u"W"), nobody(u"no-such-process-of-orvane"), library(wideModule.c_str()), all(u"");
        // Each lambda sets the variant's type and returns the member to write, so an early call
        // fills the variant the way the late path would.
        const auto text = [](VARIANT* r) { r->vt = VT_BSTR; return &r->bstrVal; };
        const auto number = [](VARIANT* r) { r->vt = VT_I4; return &r->lVal; };

        // Only checked to be nonzero.
        EXPECT_NE(step(late, api, [&](VARIANT* r) { return api->GetWindowsVersion(number(r)); }, u"GetWindowsVersion", {}), u"0");
        EXPECT_EQ(step(late, api, [&](VARIANT* r) { return api->GetSysPath(w.value, text(r)); }, u"GetSysPath", {textVariant(w)}), u"/usr");
        // Expected to be the folder that SetUp set as XDG_DATA_HOME.
        EXPECT_EQ(step(late, api, [&](VARIANT* r) { return api->GetSpecialFolder(26, text(r)); }, u"GetSpecialFolder", {i2Variant(26)}),
                  std::u16string(dataFolder.begin(), dataFolder.end()));
        EXPECT_TRUE(step(late, api, [&](VARIANT* r) { return api->GetUserTempPath(text(r)); }, u"GetUserTempPath", {}).ends_with(u"/"));
        // WriteIni takes every argument by reference, so the late call passes by-reference BSTRs
        // to the same variables.
        EXPECT_EQ(step(late, api, [&](VARIANT*) { return api->WriteIni(&file.value, &segment.value, &key.value, &value.value); },
                       u"WriteIni", {byRefVariant(VT_BSTR, &file.value), byRefVariant(VT_BSTR, &segment.value), byRefVariant(VT_BSTR, &key.value), byRefVariant(VT_BSTR, &value.value)}), u"");
        EXPECT_EQ(step(late, api, [&](VARIANT* r) { return api->ReadIni(file.value, segment.value, key.value, text(r)); },
                       u"ReadIni", {textVariant(file), textVariant(segment), textVariant(key)}), u"yes");
        EXPECT_EQ(step(late, api, [&](VARIANT*) { return api->Wait(1); }, u"Wait", {i4Variant(1)}), u"");
        EXPECT_EQ(step(late, api, [&](VARIANT*) { return api->KillProcess(nobody.value); }, u"KillProcess", {textVariant(nobody)}), u"");
        // Late bound, no argument is passed, so the default applies; the text is only checked not
        // to be a failure.
        const std::u16string trash = step(late, api, [&](VARIANT* r) { return api->QueryRecycleBin(all.value, text(r)); },
                                          u"QueryRecycleBin", {});
        EXPECT_NE(trash, u"failed");

        // The library's own string resources, through its own handle.
        const std::u16string handle = step(late, api, [&](VARIANT* r) { return api->LoadDLL(library.value, number(r)); },
                                           u"LoadDLL", {textVariant(library)});
        // A zero handle means the load failed; the ASSERT stops before the text is parsed.
        ASSERT_NE(handle, u"0");
        // The handle comes back as text from step and is parsed into the integer that the later
        // calls take.
        const std::int32_t id = std::stoi(std::string(handle.begin(), handle.end()));
        // Expected to read the same label that GetCharsetList lists for utf-8.
        EXPECT_EQ(step(late, api, [&](VARIANT* r) { return api->GetDLLString(id, 65001, text(r)); }, u"GetDLLString",
                       {i4Variant(id), i4Variant(65001)}), u"Unicode (UTF-8)");
        EXPECT_EQ(step(late, api, [&](VARIANT*) { return api->UnloadDLL(id); }, u"UnloadDLL", {i4Variant(id)}), u"");
        // After UnloadDLL the same handle gives empty text, not a failure.
        EXPECT_EQ(step(late, api, [&](VARIANT* r) { return api->GetDLLString(id, 65001, text(r)); }, u"GetDLLString",
                       {i4Variant(id), i4Variant(65001)}), u"");
    }
    // Moved to the trash (below this test's data folder) once; the second call finds nothing.
    OwnedText doomedName(wideDoomed.c_str());
    EXPECT_EQ(api->DelToRecycled(doomedName.value), S_OK);
    EXPECT_FALSE(std::ifstream(doomed).good());
    VARIANT none;
    // The late call finds no file and must still return S_OK.
    EXPECT_EQ(callByName(api, u"DelToRecycled", {textVariant(doomedName)}, &none), S_OK);
    api->Release();
}

// Each Registry method early bound on one key and late bound, by reference as such callers pass
// their variables, on a twin key: both keys end alike.
TEST_F(LibraryClientTest, RegistryAnswersAlikeEarlyAndLateBound)
{
    auto* registry = create<_Registry>(CLSID_Registry, IID__Registry);
    ASSERT_NE(registry, nullptr);
    const std::string file = dataFolder + "/export.reg";
    const std::u16string wideFile(file.begin(), file.end());
    for (const bool late : {false, true}) {
        SCOPED_TRACE(late ? "late bound" : "early bound");
        // Early bound these go by pointer and late bound by reference, so both runs use the same
        // variables.
        KeyRoot root = HKEY_CURRENT_USER;
        KeyType type = REG_SZ;
        OwnedText path(late ? u"Software\\Late" : u"Software\\Early");
        // The value lives in a subkey, so enumerating path lists Below and deleting path removes
        // the subkey too.
        OwnedText below((std::u16string(late ? u"Software\\Late" : u"Software\\Early") + u"\\Below").c_str());
        OwnedText name(u"Name");
        OwnedText value(u"caf\u00E9");
        OwnedText fileName(wideFile.c_str());
        BSTR text = nullptr;
        // -1 so the count checks see a value that the call wrote.
        std::int16_t items = -1;
        VARIANT_BOOL done = VARIANT_FALSE;
        VARIANT result;
        VariantInit(&result);
        const VARIANT rootRef = byRefVariant(VT_I4, &root), pathRef = byRefVariant(VT_BSTR, &path.value), belowRef = byRefVariant(VT_BSTR, &below.value),
                      nameRef = byRefVariant(VT_BSTR, &name.value), valueRef = byRefVariant(VT_BSTR, &value.value), typeRef = byRefVariant(VT_I4, &type),
                      fileRef = byRefVariant(VT_BSTR, &fileName.value);
        // Late bound, the result comes back in the variant; early bound, in the out parameter.
        const auto check = [&](HRESULT hr, const char16_t* lateName, std::vector<VARIANT> args) {
            // Early bound, the HRESULT of the call already made comes back as is. Late bound, the
            // previous result is cleared before the call by name fills it.
            if (!late) return hr;
            VariantClear(&result);
            return callByName(registry, lateName, std::move(args), &result);
        };
        // Reads whichever side the current binding filled.
        const auto shownResult = [&](BSTR early) { return late ? textOf(result.bstrVal) : textOf(early); };

        // Early bound, the method runs when the argument is evaluated, before check. Late bound,
        // S_OK is passed and check makes the call by name.
        ASSERT_EQ(check(late ? S_OK : registry->WriteRegKey(&type, &root, &below.value, &name.value, &value.value, &done),
                        u"WriteRegKey", {typeRef, rootRef, belowRef, nameRef, valueRef}), S_OK);
        EXPECT_TRUE(late ? result.boolVal == VARIANT_TRUE : done == VARIANT_TRUE);
        // The fourth argument is null early bound, and late bound only three arguments are passed.
        ASSERT_EQ(check(late ? S_OK : registry->ReadRegKey(&root, &below.value, &name.value, nullptr, &text), u"ReadRegKey",
                        {rootRef, belowRef, nameRef}), S_OK);
        EXPECT_EQ(shownResult(text), u"caf\u00E9");
        SysFreeString(std::exchange(text, nullptr));
        ASSERT_EQ(check(late ? S_OK : registry->EnumerateRegKeys(&root, &path.value, &text), u"EnumerateRegKeys", {rootRef, pathRef}), S_OK);
        EXPECT_EQ(shownResult(text), u"Below");
        SysFreeString(std::exchange(text, nullptr));
        ASSERT_EQ(check(late ? S_OK : registry->EnumerateRegKeyValues(&root, &below.value, &text), u"EnumerateRegKeyValues",
                        {rootRef, belowRef}), S_OK);
        EXPECT_NE(shownResult(text).find(u"caf\u00E9"), std::u16string::npos);
        SysFreeString(std::exchange(text, nullptr));
        ASSERT_EQ(check(late ? S_OK : registry->EnumerateRegKeyItemNames(&root, &below.value, &text), u"EnumerateRegKeyItemNames",
                        {rootRef, belowRef}), S_OK);
        EXPECT_NE(shownResult(text).find(u"Name"), std::u16string::npos);
        SysFreeString(std::exchange(text, nullptr));
        ASSERT_EQ(check(late ? S_OK : registry->GetRegKeyItems(&root, &below.value, &items), u"GetRegKeyItems", {rootRef, belowRef}), S_OK);
        // Late bound, the count comes back in iVal.
        EXPECT_EQ(late ? result.iVal : items, 1);
        // Exports path and its subkey to the file. The value is then deleted and the import
        // restores it, as the next read shows.
        ASSERT_EQ(check(late ? S_OK : registry->ExportRegKey(&root, &path.value, &fileName.value, &done), u"ExportRegKey",
                        {rootRef, pathRef, fileRef}), S_OK);
        EXPECT_TRUE(late ? result.boolVal == VARIANT_TRUE : done == VARIANT_TRUE);
        ASSERT_EQ(check(late ? S_OK : registry->DeleteRegKeyValue(&root, &below.value, &name.value, &done), u"DeleteRegKeyValue",
                        {rootRef, belowRef, nameRef}), S_OK);
        EXPECT_TRUE(late ? result.boolVal == VARIANT_TRUE : done == VARIANT_TRUE);
        ASSERT_EQ(check(late ? S_OK : registry->ImportRegKey(&root, &path.value, &fileName.value, &done), u"ImportRegKey",
                        {rootRef, pathRef, fileRef}), S_OK);
        EXPECT_TRUE(late ? result.boolVal == VARIANT_TRUE : done == VARIANT_TRUE);
        ASSERT_EQ(check(late ? S_OK : registry->ReadRegKey(&root, &below.value, &name.value, nullptr, &text), u"ReadRegKey",
                        {rootRef, belowRef, nameRef}), S_OK);
        EXPECT_EQ(shownResult(text), u"caf\u00E9");  // back from the export
        SysFreeString(std::exchange(text, nullptr));
        ASSERT_EQ(check(late ? S_OK : registry->DeleteRegKey(&root, &path.value), u"DeleteRegKey", {rootRef, pathRef}), S_OK);
        ASSERT_EQ(check(late ? S_OK : registry->GetRegKeyItems(&root, &below.value, &items), u"GetRegKeyItems", {rootRef, belowRef}), S_OK);
        // Deleting path took Below with it, so its item count reads 0.
        EXPECT_EQ(late ? result.iVal : items, 0);
        VariantClear(&result);
    }
    registry->Release();
}

TEST_F(LibraryClientTest, AfterEverythingIsReleasedTheLibraryMayUnloadAndUnregistrationRemovesIt)
{
    auto* txt = create<_TxtFile>(CLSID_TxtFile, IID__TxtFile);
    auto canUnload = entryPoint<DllCanUnloadNowFunction>(module, "DllCanUnloadNow");
    // A live TxtFile object alone keeps the module from unloading.
    EXPECT_EQ(canUnload(), S_FALSE);
    txt->Release();
    EXPECT_EQ(canUnload(), S_OK);
    // With nothing held, this may drop its load of the module; the fixture's own dlopen handle
    // still holds it for the calls below.
    CoFreeUnusedLibraries();

    ASSERT_EQ(entryPoint<DllUnregisterServerFunction>(module, "DllUnregisterServer")(), S_OK);
    void* object = reinterpret_cast<void*>(1);
    // Once unregistered, creation by identifier fails; TearDown's later unregister then finds
    // nothing to remove.
    EXPECT_EQ(CoCreateInstance(CLSID_TxtFile, nullptr, CLSCTX_INPROC_SERVER, IID__TxtFile, &object), REGDB_E_CLASSNOTREG);
    // The program's own way needs no registration: it knows where its library is.
    ASSERT_EQ(QdkCreateInstanceFromModule(QDK_ORV_MODULE, CLSID_TxtFile, IID__TxtFile, &object), S_OK);
    // Released before TearDown closes the module that this object came from.
    static_cast<IUnknown*>(object)->Release();
}

}  // namespace
