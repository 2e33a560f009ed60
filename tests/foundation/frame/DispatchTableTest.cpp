/*
 * Tests the table-driven IDispatch layer, in which the dual interface _Probe is described by a
 * DispatchTable of parameter rows. Probe implements _Probe through DispatchObject, so
 * GetIDsOfNames and Invoke are answered from that table. The fixture owns one Probe per test,
 * finds member ids by name and reverses arguments into DISPPARAMS the way Automation lays them
 * out. The tests cover name lookup in any letter case, defaults for omitted arguments, conversions
 * and their failures, named arguments, by-reference write-back, error information passed into
 * EXCEPINFO, reference counting, and rows that do not fit their method.
 */
#include "AutomationVariants.h"
#include "DispatchObject.h"
#include "ModuleState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace qdk::frame;

// A dual interface of the test's own, with the parameter forms the library's tables use.
constexpr IID IID__Probe = {0x1c2d3e4f, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};
// The table's rows bind to these pure virtual members through member pointers, so each row's
// parameters must match the parameter types here; the last test shows a mismatch is refused when
// the row is built.
struct _Probe : IDispatch {
    virtual HRESULT Join(BSTR First, std::int16_t Count, VARIANT_BOOL Upper, BSTR* result) = 0;
    virtual HRESULT Swap(BSTR* Left, std::int32_t* Right) = 0;
    virtual HRESULT Fail(BSTR* result) = 0;
    virtual HRESULT Kind(VARIANT Value, std::int32_t* result) = 0;

protected:
    // Protected, so a _Probe pointer cannot be deleted directly and lifetime goes through Release.
    ~_Probe() = default;
};

using orv::test::boolVariant;
using orv::test::i2Variant;
using orv::test::omittedVariant;
using orv::test::textOf;
using orv::test::textVariant;

// A function-local static, so the table is built once on first use and every Probe shares it.
// Count defaults to 2 and Upper to true, which is why a lone "ab" comes back as "ABAB".
const DispatchTable& probeTable()
{
    static const DispatchTable table({
        method<&_Probe::Join>(u"Join", {text(u"First"), optional(i2(u"Count"), DefaultValue::number(2)),
                                        optional(boolean(u"Upper"), DefaultValue::boolean(true))}, VT_BSTR),
        method<&_Probe::Swap>(u"Swap", {textRef(u"Left"), i4Ref(u"Right")}),
        method<&_Probe::Fail>(u"Fail", {}, VT_BSTR),
        method<&_Probe::Kind>(u"Kind", {variant(u"Value")}, VT_I4),
    });
    return table;
}

class Probe final : public DispatchObject<_Probe> {
public:
    Probe() : DispatchObject(IID__Probe, probeTable()) {}
    // Repeats First Count times and, when Upper is non-zero, moves ASCII a to z up by 32 to A to
    // Z. With Count 3 and Upper false, "ab" gives "ababab"; a Count of zero or less gives empty
    // text.
    HRESULT Join(BSTR First, std::int16_t Count, VARIANT_BOOL Upper, BSTR* result) override
    {
        std::u16string joined;
        for (int i = 0; i < Count; ++i) joined += textOf(First);
        if (Upper)
            for (auto& c : joined) c = (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
        *result = SysAllocStringLen(joined.data(), static_cast<UINT>(joined.size()));
        return S_OK;
    }
    // Replaces Left's text and negates Right in place, so the tests can see whether the changes
    // reach the caller's own variables.
    HRESULT Swap(BSTR* Left, std::int32_t* Right) override
    {
        SysFreeString(*Left);  // a callee may replace a text passed by reference
        *Left = SysAllocString(u"swapped");
        *Right = -*Right;
        return S_OK;
    }
    HRESULT Fail(BSTR* result) override
    {
        *result = nullptr;
        // Records source and description, which Invoke either copies into the caller's EXCEPINFO
        // or leaves for QdkGetErrorInfo when no record is given.
        QdkSetErrorInfo(static_cast<HRESULT>(0x800403E8u), u"Probe.Fail", u"It failed.");
        return static_cast<HRESULT>(0x800403E8u);
    }
    // Reports the variant type it received, so a test can see that a variant parameter arrives
    // unconverted (an I2 stays VT_I2).
    HRESULT Kind(VARIANT Value, std::int32_t* result) override
    {
        *result = Value.vt;
        return S_OK;
    }
};

struct Released {
    void operator()(IUnknown* p) const { p->Release(); }
};

class DispatchTableTest : public ::testing::Test {
protected:
    // Starts with one reference, which the destructor gives back; tests that take more references
    // release them themselves.
    Probe* probe = new Probe();
    ~DispatchTableTest() override { probe->Release(); }

    DISPID idOf(const char16_t* name)
    {
        OLECHAR* names[] = {const_cast<OLECHAR*>(name)};
        DISPID id = DISPID_UNKNOWN;
        // On an unknown name this records a failure and returns the DISPID_UNKNOWN that
        // GetIDsOfNames wrote.
        EXPECT_EQ(probe->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
        return id;
    }
    // Arguments given first to last; they are passed last first, as Automation does.
    HRESULT call(const char16_t* name, std::vector<VARIANT> args, VARIANT* result = nullptr, UINT* argErr = nullptr,
                 EXCEPINFO* exception = nullptr)
    {
        // Automation puts the last argument at rgvarg[0], so a call written as (First, Count)
        // stores Count first.
        std::vector<VARIANT> reversed(args.rbegin(), args.rend());
        DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
        // The variants in the vector are plain struct copies; any BSTR they point to is still
        // owned by the calling test.
        return probe->Invoke(idOf(name), IID_NULL, 0, DISPATCH_METHOD, &params, result, exception, argErr);
    }
};


// Several names asked at once are read as a member followed by its parameters, numbered from zero.
// So "upper", Join's third parameter, gets id 2, while "nope" gets DISPID_UNKNOWN and the whole
// call returns DISP_E_UNKNOWNNAME.
TEST_F(DispatchTableTest, NamesAreFoundWhateverTheirLetterCase)
{
    EXPECT_EQ(idOf(u"join"), idOf(u"JOIN"));
    EXPECT_NE(idOf(u"Join"), idOf(u"Swap"));
    OLECHAR* names[] = {const_cast<OLECHAR*>(u"Join"), const_cast<OLECHAR*>(u"upper"), const_cast<OLECHAR*>(u"nope")};
    DISPID ids[3];
    EXPECT_EQ(probe->GetIDsOfNames(IID_NULL, names, 3, 0, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[1], 2);
    EXPECT_EQ(ids[2], DISPID_UNKNOWN);
    // A name that only begins like a member is no match.
    OLECHAR* unknown[] = {const_cast<OLECHAR*>(u"Joint")};
    EXPECT_EQ(probe->GetIDsOfNames(IID_NULL, unknown, 1, 0, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], DISPID_UNKNOWN);
}

TEST_F(DispatchTableTest, ArgumentsArriveInOrderWithDefaultsForOmittedOnes)
{
    BSTR ab = SysAllocString(u"ab");
    BSTR one = SysAllocString(u"1");
    // The third row marks Count as missing, so it takes its default 2. The fourth gives Count as
    // the text "1", which is converted to the number 1.
    struct Row {
        const char* name;
        std::vector<VARIANT> args;
        std::u16string expected;
    } rows[] = {
        {"all given", {textVariant(ab), i2Variant(3), boolVariant(false)}, u"ababab"},
        {"trailing omitted", {textVariant(ab)}, u"ABAB"},
        {"middle marked missing", {textVariant(ab), omittedVariant(), boolVariant(false)}, u"abab"},
        {"text converted to a number", {textVariant(ab), textVariant(one), boolVariant(false)}, u"ab"},
    };
    for (auto& row : rows) {
        SCOPED_TRACE(row.name);
        VARIANT result;
        VariantInit(&result);
        ASSERT_EQ(call(u"Join", row.args, &result), S_OK);
        EXPECT_EQ(result.vt, VT_BSTR);
        EXPECT_EQ(textOf(result.bstrVal), row.expected);
        // Frees the BSTR that Join allocated before the next row reuses the variant.
        VariantClear(&result);
    }
    // The argument texts are freed only after all rows have run, because each row's variants point
    // at them without owning them.
    SysFreeString(one);
    SysFreeString(ab);
}

TEST_F(DispatchTableTest, BadArgumentsGiveResultCodes)
{
    BSTR ab = SysAllocString(u"ab");
    BSTR word = SysAllocString(u"many");
    UINT argErr = 99;
    // "many" cannot become a short, so the call reports a type mismatch.
    EXPECT_EQ(call(u"Join", {textVariant(ab), textVariant(word)}, nullptr, &argErr), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argErr, 0u);  // the second of two arguments stands first
    VARIANT big;
    VariantInit(&big);
    big.vt = VT_I4;
    big.lVal = 100000;
    // 100000 is beyond the int16 range of Count (largest 32767), so the conversion reports
    // overflow rather than a mismatch.
    EXPECT_EQ(call(u"Join", {textVariant(ab), big}), DISP_E_OVERFLOW);
    // First has no default, so no arguments is too few; four is one more than Join's three
    // parameters.
    EXPECT_EQ(call(u"Join", {}), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(call(u"Join", {textVariant(ab), i2Variant(1), boolVariant(true), boolVariant(true)}), DISP_E_BADPARAMCOUNT);
    // Marking the required First as missing gives parameter-not-found rather than a count error.
    EXPECT_EQ(call(u"Join", {omittedVariant()}), DISP_E_PARAMNOTFOUND);
    VARIANT object;
    VariantInit(&object);
    object.vt = VT_DISPATCH;
    object.pdispVal = probe;
    // An object cannot stand for the text parameter.
    EXPECT_EQ(call(u"Join", {object}), DISP_E_TYPEMISMATCH);

    VARIANT arg = textVariant(ab);
    DISPPARAMS plain{&arg, nullptr, 1, 0};
    // An id that no row has is an unknown member. A riid other than IID_NULL is refused, a
    // property put on a method is not found, and null DISPPARAMS is an invalid argument.
    EXPECT_EQ(probe->Invoke(12345, IID_NULL, 0, DISPATCH_METHOD, &plain, nullptr, nullptr, nullptr), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(probe->Invoke(idOf(u"Join"), IID__Probe, 0, DISPATCH_METHOD, &plain, nullptr, nullptr, nullptr), DISP_E_UNKNOWNINTERFACE);
    EXPECT_EQ(probe->Invoke(idOf(u"Join"), IID_NULL, 0, DISPATCH_PROPERTYPUT, &plain, nullptr, nullptr, nullptr), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(probe->Invoke(idOf(u"Join"), IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr), E_INVALIDARG);
    SysFreeString(word);
    SysFreeString(ab);
}

// Named arguments stand first in rgvarg, in the order of their ids; positional ones follow, last first.
TEST_F(DispatchTableTest, NamedArgumentsReachTheParametersTheyName)
{
    BSTR ab = SysAllocString(u"ab");
    // Names after the first are Join's parameters, found in any letter case; their ids serve below
    // as named-argument ids.
    OLECHAR* names[] = {const_cast<OLECHAR*>(u"Join"), const_cast<OLECHAR*>(u"UPPER"), const_cast<OLECHAR*>(u"count"),
                        const_cast<OLECHAR*>(u"First")};
    DISPID ids[4];
    ASSERT_EQ(probe->GetIDsOfNames(IID_NULL, names, 4, 0, ids), S_OK);
    const DISPID upper = ids[1], count = ids[2], first = ids[3];
    // In the first row rgvarg[0] is Upper, given by name, and rgvarg[1] is First, the one
    // positional argument. Count takes its default 2, so the result is "abab" in lower case.
    struct Row {
        const char* name;
        std::vector<VARIANT> args;  // as they stand in rgvarg
        std::vector<DISPID> named;
        HRESULT hr;
        std::u16string expected;
        // The puArgErr value expected; 99 means Invoke left it unchanged.
        UINT argumentError;
    } rows[] = {
        {"positional and named", {boolVariant(false), textVariant(ab)}, {upper}, S_OK, u"abab", 99},
        {"named only, any order", {i2Variant(3), textVariant(ab)}, {count, first}, S_OK, u"ABABAB", 99},
        {"named, converted", {textVariant(SysAllocString(u"1")), boolVariant(false), textVariant(ab)}, {count, upper, first}, S_OK, u"ab", 99},
        {"no such parameter", {i2Variant(1), textVariant(ab)}, {7}, DISP_E_PARAMNOTFOUND, u"", 0},
        {"given twice", {textVariant(ab), textVariant(ab)}, {first}, DISP_E_PARAMNOTFOUND, u"", 0},
        {"required one left out", {i2Variant(1), boolVariant(true)}, {count, upper}, DISP_E_PARAMNOTFOUND, u"", 99},
        {"named one of the wrong type", {textVariant(ab), textVariant(ab)}, {count, first}, DISP_E_TYPEMISMATCH, u"", 0},
    };
    for (auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Built straight from each row without going through call(), so the variants keep their
        // rgvarg order, named ones first.
        DISPPARAMS params{row.args.data(), row.named.data(), static_cast<UINT>(row.args.size()), static_cast<UINT>(row.named.size())};
        VARIANT result;
        VariantInit(&result);
        UINT argumentError = 99;
        EXPECT_EQ(probe->Invoke(idOf(u"Join"), IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, &argumentError), row.hr);
        EXPECT_EQ(textOf(result.bstrVal), row.expected);
        EXPECT_EQ(argumentError, row.argumentError);
        VariantClear(&result);
    }
    // The converted row's "1" was allocated inside the row table, so it is freed here once every
    // row has run.
    SysFreeString(rows[2].args[0].bstrVal);
    VARIANT arg = textVariant(ab);
    // Two named ids but only one argument: cNamedArgs exceeds cArgs, which Invoke rejects.
    DISPPARAMS moreNamesThanArguments{&arg, ids, 1, 2};
    EXPECT_EQ(probe->Invoke(idOf(u"Join"), IID_NULL, 0, DISPATCH_METHOD, &moreNamesThanArguments, nullptr, nullptr, nullptr), E_INVALIDARG);
    SysFreeString(ab);
}

TEST_F(DispatchTableTest, ByReferenceArgumentsAreWrittenBack)
{
    BSTR left = SysAllocString(u"left");
    std::int32_t right = 5;
    VARIANT leftRef;
    VariantInit(&leftRef);
    leftRef.vt = VT_BSTR | VT_BYREF;
    leftRef.pbstrVal = &left;
    VARIANT rightRef;
    VariantInit(&rightRef);
    rightRef.vt = VT_I4 | VT_BYREF;
    rightRef.plVal = &right;
    // Swap takes a BSTR* and an int32*, so the callee writes into left and right through these
    // by-reference variants.
    ASSERT_EQ(call(u"Swap", {leftRef, rightRef}), S_OK);
    EXPECT_EQ(textOf(left), u"swapped");
    EXPECT_EQ(right, -5);

    // Through a variant held by reference, as a late-bound caller passes its variables.
    VARIANT held = textVariant(SysAllocString(u"held"));
    VARIANT heldRef;
    VariantInit(&heldRef);
    heldRef.vt = VT_VARIANT | VT_BYREF;
    heldRef.pvarVal = &held;
    // The variant held by reference is followed to its text. Right is negated again, from -5 back
    // to 5.
    ASSERT_EQ(call(u"Swap", {heldRef, rightRef}), S_OK);
    EXPECT_EQ(textOf(held.bstrVal), u"swapped");
    EXPECT_EQ(right, 5);

    // By value, the callee works on a copy and the caller's value stays.
    VARIANT byValue = textVariant(left);
    VARIANT number = i2Variant(3);
    // The by-value text and the I2 reach Swap as converted temporaries, so the caller's left and
    // number keep their values; left is still "swapped" from the first call.
    ASSERT_EQ(call(u"Swap", {byValue, number}), S_OK);
    EXPECT_EQ(textOf(left), u"swapped");
    EXPECT_EQ(number.iVal, 3);

    // held now owns the BSTR that Swap put in its place.
    VariantClear(&held);
    SysFreeString(left);
}

TEST_F(DispatchTableTest, VariantsPassWholeAndFailuresCarryTheirErrorInformation)
{
    VARIANT result;
    VariantInit(&result);
    ASSERT_EQ(call(u"Kind", {i2Variant(1)}, &result), S_OK);
    // Kind returns an int32, read here through lVal; VT_I2 shows that the variant arrived without
    // conversion.
    EXPECT_EQ(result.lVal, VT_I2);

    EXCEPINFO exception{};
    // With an EXCEPINFO given, the failure becomes DISP_E_EXCEPTION and the callee's code and
    // texts move into the record, whose strings the caller then frees.
    EXPECT_EQ(call(u"Fail", {}, &result, nullptr, &exception), DISP_E_EXCEPTION);
    EXPECT_EQ(exception.scode, static_cast<HRESULT>(0x800403E8u));
    EXPECT_EQ(textOf(exception.bstrSource), u"Probe.Fail");
    EXPECT_EQ(textOf(exception.bstrDescription), u"It failed.");
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);

    // Without an exception record the code comes back as it is and the information waits.
    EXPECT_EQ(call(u"Fail", {}), static_cast<HRESULT>(0x800403E8u));
    HRESULT number;
    // The information recorded by the second Fail can still be read through QdkGetErrorInfo.
    EXPECT_EQ(QdkGetErrorInfo(&number, nullptr, nullptr), S_OK);
}

TEST_F(DispatchTableTest, ObjectsCountTheirReferencesAndTheModuleCountsObjects)
{
    // The fixture's live Probe keeps the module from unloading.
    EXPECT_FALSE(ModuleState::canUnload());
    void* same = nullptr;
    ASSERT_EQ(probe->QueryInterface(IID_IDispatch, &same), S_OK);
    EXPECT_EQ(same, static_cast<IDispatch*>(probe));
    // QueryInterface added a reference; releasing it leaves only the fixture's.
    EXPECT_EQ(probe->Release(), 1u);
    void* other = reinterpret_cast<void*>(1);
    // A failed query clears the out pointer, preset to a non-null value here so the change is
    // visible.
    EXPECT_EQ(probe->QueryInterface(IID_IClassFactory, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(probe->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
    UINT count = 7;
    EXPECT_EQ(probe->GetTypeInfoCount(&count), S_OK);
    // No type information is offered; count starts at 7 to show that it gets overwritten.
    EXPECT_EQ(count, 0u);
}

TEST(DispatchTableRows, ThatDoNotMatchTheirMethodAreRefused)
{
    // Count declared as i4 where Join takes an int16, and Swap given one row for its two
    // parameters: both are refused with std::logic_error when the row is built.
    EXPECT_THROW(method<&_Probe::Join>(u"Join", {text(u"First"), i4(u"Count"), boolean(u"Upper")}, VT_BSTR), std::logic_error);
    EXPECT_THROW(method<&_Probe::Swap>(u"Swap", {textRef(u"Left")}), std::logic_error);
}

}  // namespace
