/*
 * Exercises the automation runtime: length-prefixed texts, variant conversion and copying, safe
 * arrays both created by the runtime and built by hand on the stack, per-thread error information,
 * identifier text conversion, and class records kept under the data directory. The conversion test
 * is driven by a table. Each row builds its source variant, converts it, checks the field that
 * matches the target type, then clears both source and result, so no row leaks into the next. The
 * array tests check who owns each block: the array, the caller, or the stack frame behind a
 * hand-built header.
 */
#include <qdk_orv/automation.h>

#include "AutomationText.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

using orv::test::textOf;

TEST(Texts, CarryTheirLengthBeforeThemAndANulAfter)
{
    // Three UTF-16 units including the middle NUL, so the length comes from the count given rather
    // than from a search for a terminator; the byte length is 3 × 2 = 6.
    BSTR text = SysAllocStringLen(u"a\0b", 3);  // an embedded NUL is part of the text
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringLen(text), 3u);
    EXPECT_EQ(SysStringByteLen(text), 6u);
    std::uint32_t prefix;
    // The 32-bit prefix sits in the four bytes just before the returned pointer and holds the byte
    // length, 6, not the character count.
    std::memcpy(&prefix, reinterpret_cast<char*>(text) - 4, 4);
    EXPECT_EQ(prefix, 6u);
    // A terminator follows the counted units, so the text can also be read as NUL-terminated.
    EXPECT_EQ(text[3], u'\0');
    // Any module frees a text by the block that starts at its prefix.
    std::free(reinterpret_cast<char*>(text) - 4);

    // Three bytes is an odd byte count: the byte length stays 3, while the character length is 3 /
    // 2 rounded down, 1.
    BSTR odd = SysAllocStringByteLen("abc", 3);
    EXPECT_EQ(SysStringByteLen(odd), 3u);
    EXPECT_EQ(SysStringLen(odd), 1u);
    SysFreeString(odd);

    // Null counts as an empty text, and freeing it does nothing.
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    SysFreeString(nullptr);
    BSTR replaced = SysAllocString(u"old");
    ASSERT_TRUE(SysReAllocString(&replaced, u"newer"));
    EXPECT_EQ(textOf(replaced), u"newer");
    SysFreeString(replaced);
}

// One row of the conversion table; number is compared with the integer or Boolean field that the
// target type selects, and text only when the target is VT_BSTR.
struct Conversion {
    const char* name;
    VARIANT source;
    VARTYPE target;
    HRESULT expected;
    std::int64_t number;    // expected integer or Boolean (as -1/0) value
    std::u16string text;    // expected text
};

// Zeroes the whole 64-bit payload first so narrower fields leave no stale bytes, then stores into
// the field that matches vt; for VT_BOOL any nonzero value becomes VARIANT_TRUE.
VARIANT makeInt(VARTYPE vt, std::int64_t v)
{
    VARIANT x;
    VariantInit(&x);
    x.vt = vt;
    x.llVal = 0;
    if (vt == VT_I2) x.iVal = static_cast<std::int16_t>(v);
    else if (vt == VT_I4) x.lVal = static_cast<std::int32_t>(v);
    else if (vt == VT_BOOL) x.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
    else x.llVal = v;
    return x;
}
VARIANT makeReal(double d) { VARIANT x; VariantInit(&x); x.vt = VT_R8; x.dblVal = d; return x; }
VARIANT makeText(const char16_t* s) { VARIANT x; VariantInit(&x); x.vt = VT_BSTR; x.bstrVal = SysAllocString(s); return x; }
VARIANT makeEmpty() { VARIANT x; VariantInit(&x); return x; }

TEST(Variants, ChangeTypeConvertsAsAutomationDoes)
{
    // Edges covered: 40000 is above the I2 maximum of 32767 and overflows; 2.5 rounds to the even
    // 2 and -3.6 to -4; surrounding spaces are tolerated, but empty text or a word is a type
    // mismatch; true becomes -1.
    Conversion rows[] = {
        {"empty to I4 is 0", makeEmpty(), VT_I4, S_OK, 0, u""},
        {"empty to text is empty", makeEmpty(), VT_BSTR, S_OK, 0, u""},
        {"I2 to I4", makeInt(VT_I2, -7), VT_I4, S_OK, -7, u""},
        {"I4 out of I2 range", makeInt(VT_I4, 40000), VT_I2, DISP_E_OVERFLOW, 0, u""},
        {"real rounds half to even", makeReal(2.5), VT_I4, S_OK, 2, u""},
        {"real rounds", makeReal(-3.6), VT_I2, S_OK, -4, u""},
        {"text to I2", makeText(u" 1200 "), VT_I2, S_OK, 1200, u""},
        {"empty text to I2", makeText(u""), VT_I2, DISP_E_TYPEMISMATCH, 0, u""},
        {"word to I4", makeText(u"wide"), VT_I4, DISP_E_TYPEMISMATCH, 0, u""},
        {"true to I4 is -1", makeInt(VT_BOOL, 1), VT_I4, S_OK, -1, u""},
        {"I4 to Boolean", makeInt(VT_I4, 5), VT_BOOL, S_OK, -1, u""},
        {"text True to Boolean", makeText(u"true"), VT_BOOL, S_OK, -1, u""},
        {"I4 to text", makeInt(VT_I4, -42), VT_BSTR, S_OK, 0, u"-42"},
        {"Boolean to text", makeInt(VT_BOOL, 0), VT_BSTR, S_OK, 0, u"False"},
        {"real to text", makeReal(0.5), VT_BSTR, S_OK, 0, u"0.5"},
        {"text to dispatch", makeText(u"x"), VT_DISPATCH, DISP_E_TYPEMISMATCH, 0, u""},
    };
    for (auto& row : rows) {
        SCOPED_TRACE(row.name);
        VARIANT out;
        VariantInit(&out);
        // Flags 0 asks for the default conversion; out was initialised, so the VariantClear below
        // is valid whether or not this succeeds.
        const HRESULT hr = VariantChangeType(&out, &row.source, 0, row.target);
        EXPECT_EQ(hr, row.expected);
        if (SUCCEEDED(hr)) {
            EXPECT_EQ(out.vt, row.target);
            if (row.target == VT_BSTR) {
                EXPECT_EQ(textOf(out.bstrVal), row.text);
            } else if (row.target == VT_I4) {
                EXPECT_EQ(out.lVal, row.number);
            } else if (row.target == VT_I2) {
                EXPECT_EQ(out.iVal, row.number);
            } else if (row.target == VT_BOOL) {
                EXPECT_EQ(out.boolVal, row.number);
            }
        }
        VariantClear(&out);
        // Clearing the source frees the text that makeText allocated for the text rows.
        VariantClear(&row.source);
    }
}

TEST(Variants, ByReferenceSourcesAreReadThroughAndCopiesAreDeep)
{
    std::int32_t number = 17;
    VARIANT ref;
    VariantInit(&ref);
    // VT_BYREF makes the variant point at number instead of holding it, so the conversion must
    // read through the pointer.
    ref.vt = VT_I4 | VT_BYREF;
    ref.plVal = &number;
    VARIANT out;
    VariantInit(&out);
    ASSERT_EQ(VariantChangeType(&out, &ref, 0, VT_BSTR), S_OK);
    EXPECT_EQ(textOf(out.bstrVal), u"17");

    VARIANT copy;
    VariantInit(&copy);
    // The copy gets its own text, which is why clearing out next must leave copy readable.
    ASSERT_EQ(VariantCopy(&copy, &out), S_OK);
    EXPECT_NE(copy.bstrVal, out.bstrVal);
    VariantClear(&out);
    EXPECT_EQ(textOf(copy.bstrVal), u"17");
    VariantClear(&copy);
    // Clearing resets the type to VT_EMPTY.
    EXPECT_EQ(copy.vt, VT_EMPTY);
}

TEST(Arrays, StoreCopiesAndCheckBounds)
{
    // Two elements from lower bound 0, so the valid indexes are 0 and 1 and the upper bound is 1.
    SAFEARRAY* texts = SafeArrayCreateVector(VT_BSTR, 0, 2);
    ASSERT_NE(texts, nullptr);
    VARTYPE type = VT_EMPTY;
    ASSERT_EQ(SafeArrayGetVartype(texts, &type), S_OK);
    EXPECT_EQ(type, VT_BSTR);
    BSTR mine = SysAllocString(u"File");
    LONG at = 1;
    // Putting a text stores a copy, so the caller still owns mine and frees it.
    ASSERT_EQ(SafeArrayPutElement(texts, &at, mine), S_OK);
    SysFreeString(mine);  // the array holds its own copy
    BSTR back = nullptr;
    // Getting a text returns a fresh copy that the caller must free.
    ASSERT_EQ(SafeArrayGetElement(texts, &at, &back), S_OK);
    EXPECT_EQ(textOf(back), u"File");
    SysFreeString(back);
    LONG bound;
    SafeArrayGetUBound(texts, 1, &bound);
    EXPECT_EQ(bound, 1);
    at = 2;
    // Index 2 is one past the upper bound and -1 is below the lower bound; both are refused with
    // DISP_E_BADINDEX.
    EXPECT_EQ(SafeArrayPutElement(texts, &at, nullptr), DISP_E_BADINDEX);
    at = -1;
    EXPECT_EQ(SafeArrayGetElement(texts, &at, &back), DISP_E_BADINDEX);

    void* data;
    // Accessing the data locks the array, and a locked array cannot be destroyed until the
    // matching unaccess.
    SafeArrayAccessData(texts, &data);
    EXPECT_EQ(SafeArrayDestroy(texts), DISP_E_ARRAYISLOCKED);
    SafeArrayUnaccessData(texts);
    EXPECT_EQ(SafeArrayDestroy(texts), S_OK);

    SAFEARRAY* variants = SafeArrayCreateVector(VT_VARIANT, 0, 1);
    VARIANT value = makeText(u"Folder");
    at = 0;
    // The variant is copied deeply into the array, so clearing value leaves the element for
    // Destroy to release.
    ASSERT_EQ(SafeArrayPutElement(variants, &at, &value), S_OK);
    VariantClear(&value);
    EXPECT_EQ(SafeArrayDestroy(variants), S_OK);
    EXPECT_EQ(SafeArrayCreateVector(VT_NULL, 0, 1), nullptr);
}

TEST(Arrays, OfOtherModulesAreCheckedAndTheirMemoryLeftToThem)
{
    // Kept on the stack, as a caller's own array: destroying it releases the texts, not the memory.
    BSTR texts[] = {SysAllocString(u"a"), SysAllocString(u"b")};
    // One dimension, the auto and text flags, BSTR-sized elements, no locks, and a bound of 2
    // elements starting at 5, so the indexes are 5 and 6.
    SAFEARRAY onStack{1, FADF_AUTO | FADF_BSTR, sizeof(BSTR), 0, texts, {{2, 5}}};
    VARTYPE type = VT_EMPTY;
    ASSERT_EQ(SafeArrayGetVartype(&onStack, &type), S_OK);
    EXPECT_EQ(type, VT_BSTR);
    LONG at = 6;
    BSTR copy = nullptr;
    // Index 6 is the second element, b.
    ASSERT_EQ(SafeArrayGetElement(&onStack, &at, &copy), S_OK);
    EXPECT_EQ(textOf(copy), u"b");
    SysFreeString(copy);
    VARIANT holder;
    VariantInit(&holder);
    holder.vt = VT_ARRAY | VT_BSTR;
    holder.parray = &onStack;
    VARIANT deep;
    VariantInit(&deep);
    ASSERT_EQ(VariantCopy(&deep, &holder), S_OK);  // a copy of its own, freed as any
    EXPECT_EQ(VariantClear(&deep), S_OK);
    // Because the header is FADF_AUTO, clearing holder frees each text and nulls its slot but
    // leaves the stack memory alone.
    EXPECT_EQ(VariantClear(&holder), S_OK);
    EXPECT_EQ(texts[0], nullptr);
    EXPECT_EQ(texts[1], nullptr);

    // Headers that disagree with their element type are refused before any element is touched.
    std::int32_t numbers[2] = {1, 2};
    const struct {
        const char* name;
        std::uint16_t features;
        ULONG elementSize;
        SAFEARRAYBOUND bound;
        void* data;
    } malformed[] = {
        {"text flag, element size of a number", FADF_STATIC | FADF_BSTR, 4, {2, 0}, numbers},
        {"variant flag, small elements", FADF_STATIC | FADF_VARIANT, 4, {2, 0}, numbers},
        {"no element type", FADF_STATIC, 4, {2, 0}, numbers},
        {"elements and no data", FADF_STATIC | FADF_BSTR, sizeof(BSTR), {2, 0}, nullptr},
        {"bounds past the largest index", FADF_STATIC | FADF_BSTR, sizeof(BSTR), {2, 0x7FFFFFFF}, numbers},
    };
    // In the last row, a lower bound of 0x7FFFFFFF with two elements would put the last index past
    // the largest LONG.
    for (const auto& row : malformed) {
        SCOPED_TRACE(row.name);
        SAFEARRAY bad{1, row.features, row.elementSize, 0, row.data, {row.bound}};
        EXPECT_EQ(SafeArrayGetVartype(&bad, &type), E_INVALIDARG);
        at = row.bound.lLbound;
        std::int64_t out = 0;
        // Using the lower bound as the index keeps it in range, so the refusal comes from the
        // header itself.
        EXPECT_EQ(SafeArrayGetElement(&bad, &at, &out), E_INVALIDARG);
        EXPECT_EQ(SafeArrayPutElement(&bad, &at, &out), E_INVALIDARG);
        EXPECT_EQ(SafeArrayDestroy(&bad), E_INVALIDARG);
        holder.vt = VT_ARRAY | VT_VARIANT;
        holder.parray = &bad;
        // deep was cleared above, so it is empty before each refused copy.
        EXPECT_EQ(VariantCopy(&deep, &holder), E_INVALIDARG);
    }
    // The numbers behind the malformed headers were never written to.
    EXPECT_EQ(numbers[0], 1);
}

TEST(ErrorInformation, IsKeptPerThreadAndReadOnce)
{
    ASSERT_EQ(QdkSetErrorInfo(static_cast<HRESULT>(0x800403E8u), u"Base64.DecodeToFile", u"File already exists."), S_OK);
    std::thread other([] {
        HRESULT number;
        // Another thread has no error information of its own, so it reads S_FALSE.
        EXPECT_EQ(QdkGetErrorInfo(&number, nullptr, nullptr), S_FALSE);
    });
    other.join();
    HRESULT number;
    BSTR source;
    BSTR description;
    // Reading returns the stored values as new texts owned by the caller and consumes the record.
    ASSERT_EQ(QdkGetErrorInfo(&number, &source, &description), S_OK);
    EXPECT_EQ(number, static_cast<HRESULT>(0x800403E8u));
    EXPECT_EQ(textOf(source), u"Base64.DecodeToFile");
    EXPECT_EQ(textOf(description), u"File already exists.");
    SysFreeString(source);
    SysFreeString(description);
    // The first read consumed the record, so a second read finds nothing.
    EXPECT_EQ(QdkGetErrorInfo(&number, &source, &description), S_FALSE);
}

TEST(Identifiers, RoundTripThroughText)
{
    const GUID id = {0xa58f2b0f, 0xb0c0, 0x43bc, {0xae, 0x0e, 0x17, 0xd5, 0x39, 0x47, 0x52, 0x5f}};
    OLECHAR text[39];
    // The buffer holds the 38 characters of the braced form plus a NUL, and the return value
    // counts both, 39; hex digits come out in upper case.
    ASSERT_EQ(StringFromGUID2(id, text, 39), 39);
    EXPECT_EQ(std::u16string(text), u"{A58F2B0F-B0C0-43BC-AE0E-17D53947525F}");
    GUID back{};
    // Parsing accepts the unbraced lower-case form.
    ASSERT_EQ(CLSIDFromString(u"a58f2b0f-b0c0-43bc-ae0e-17d53947525f", &back), S_OK);
    EXPECT_TRUE(back == id);
    // Refused: empty text, an opening brace without its closing one, a value one digit short, and
    // a non-hex digit.
    for (const char16_t* bad : {u"", u"{a58f2b0f-b0c0-43bc-ae0e-17d53947525f", u"a58f2b0f-b0c0-43bc-ae0e-17d53947525", u"g58f2b0f-b0c0-43bc-ae0e-17d53947525f"})
        EXPECT_EQ(CLSIDFromString(bad, &back), E_INVALIDARG);
}

TEST(ClassRecords, AreWrittenFoundAndRemoved)
{
    orv::test::ScratchDir data;
    // Pointing the data home at a scratch directory places the class records there.
    setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    const CLSID id = {0x01234567, 0x89ab, 0xcdef, {1, 2, 3, 4, 5, 6, 7, 8}};
    char module[256];
    EXPECT_EQ(QdkGetClassModule(id, module, sizeof module), REGDB_E_CLASSNOTREG);

    const QdkClassRecord record{"Test.Class", "/opt/test/libtest.so", "Apartment", GUID_NULL, GUID_NULL, "1.0"};
    ASSERT_EQ(QdkRegisterClass(id, &record), S_OK);
    ASSERT_EQ(QdkGetClassModule(id, module, sizeof module), S_OK);
    EXPECT_STREQ(module, "/opt/test/libtest.so");
    // The record is stored as a file named by the braced, upper-case identifier under qdk/classes.
    EXPECT_TRUE(std::filesystem::exists(data / "qdk/classes/{01234567-89AB-CDEF-0102-030405060708}.class"));

    const QdkClassRecord relative{"Test.Class", "libtest.so", "Apartment", GUID_NULL, GUID_NULL, "1.0"};
    // A module path that is not absolute is rejected.
    EXPECT_EQ(QdkRegisterClass(id, &relative), E_INVALIDARG);

    EXPECT_EQ(QdkUnregisterClass(id), S_OK);
    // Unregistering a class that has no record reports S_FALSE rather than failing.
    EXPECT_EQ(QdkUnregisterClass(id), S_FALSE);
    EXPECT_EQ(QdkGetClassModule(id, module, sizeof module), REGDB_E_CLASSNOTREG);

    // The out pointer starts non-null so the test can see that a failed creation resets it to
    // null.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(id, nullptr, CLSCTX_INPROC_SERVER, GUID_NULL, &object), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);
}

}  // namespace
