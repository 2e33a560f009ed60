/*
 * Tests variantsEqual and isMember. Equality follows variant comparison: texts compare with letter
 * case, numbers by value, empty equals zero and empty text, true equals -1, and null equals
 * nothing. isMember searches a one-dimensional SAFEARRAY of variants and checks the array's header
 * before reading any element. Value is a move-only holder that clears its VARIANT when destroyed.
 */
#include "VariantMembership.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using qdk::genfuns::isMember;
using qdk::genfuns::variantsEqual;

// Moving leaves the source empty, so each BSTR is cleared exactly once; declaring the move
// constructor removes the copy constructor.
struct Value {
    VARIANT v;
    Value() { VariantInit(&v); }
    static Value text(const char16_t* s) { Value x; x.v.vt = VT_BSTR; x.v.bstrVal = SysAllocString(s); return x; }
    static Value i4(std::int32_t n) { Value x; x.v.vt = VT_I4; x.v.lVal = n; return x; }
    static Value r8(double d) { Value x; x.v.vt = VT_R8; x.v.dblVal = d; return x; }
    static Value boolean(bool b) { Value x; x.v.vt = VT_BOOL; x.v.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE; return x; }
    static Value null() { Value x; x.v.vt = VT_NULL; return x; }
    Value(Value&& o) noexcept : v(o.v) { VariantInit(&o.v); }
    ~Value() { VariantClear(&v); }
};

TEST(VariantMembership, ComparesAsVariantsDo)
{
    struct Row {
        const char* name;
        Value a, b;
        bool equal;
    };
    Row rows[] = {
        {"same text", Value::text(u"File"), Value::text(u"File"), true},
        {"letter case counts", Value::text(u"file"), Value::text(u"File"), false},
        {"numbers by value", Value::i4(3), Value::r8(3.0), true},
        {"different numbers", Value::i4(3), Value::r8(3.5), false},
        {"empty equals 0", Value(), Value::i4(0), true},
        {"empty equals the empty text", Value(), Value::text(u""), true},
        {"empty is not a word", Value(), Value::text(u"x"), false},
        {"a number never equals a text", Value::i4(1), Value::text(u"1"), false},
        {"true is -1", Value::boolean(true), Value::i4(-1), true},
        {"null equals nothing", Value::null(), Value::null(), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(variantsEqual(row.a.v, row.b.v), row.equal);
        // Each pair is checked both ways round, so equality must be symmetric.
        EXPECT_EQ(variantsEqual(row.b.v, row.a.v), row.equal);
    }
}

TEST(VariantMembership, FindsTheTargetAmongTheElements)
{
    SAFEARRAY* list = SafeArrayCreateVector(VT_VARIANT, 0, 2);
    Value file = Value::text(u"File");
    Value folder = Value::text(u"Folder");
    LONG at = 0;
    // SafeArrayPutElement copies the variant, so file and folder keep their own BSTRs, and
    // SafeArrayDestroy frees the array's copies.
    SafeArrayPutElement(list, &at, &file.v);
    at = 1;
    SafeArrayPutElement(list, &at, &folder.v);
    EXPECT_TRUE(isMember(Value::text(u"Folder").v, list));
    EXPECT_FALSE(isMember(Value::text(u"file").v, list));
    EXPECT_FALSE(isMember(Value::i4(0).v, list));
    SafeArrayDestroy(list);

    SAFEARRAY* empty = SafeArrayCreateVector(VT_VARIANT, 0, 0);
    EXPECT_FALSE(isMember(Value().v, empty));
    SafeArrayDestroy(empty);
    // A null array holds no members.
    EXPECT_FALSE(isMember(Value().v, nullptr));
}

// An array another module made on its stack, flagged only as holding variants, is read when its
// header agrees with that and refused when it does not, before any element is copied.
TEST(VariantMembership, ReadsArraysFromOtherModulesOnlyWhenTheirHeaderAgrees)
{
    Value elements[] = {Value::i4(7), Value::text(u"Moved")};
    // One dimension, the given flags, variant-sized elements, no locks, data at elements, and
    // bounds of 2 elements from 0. The data belongs to this stack frame, so the array is never
    // destroyed.
    SAFEARRAY array{1, FADF_AUTO | FADF_VARIANT, sizeof(VARIANT), 0, elements, {{2, 0}}};
    EXPECT_TRUE(isMember(Value::text(u"Moved").v, &array));
    const struct {
        const char* name;
        std::uint16_t features;
        ULONG elementSize;
    } malformed[] = {
        {"elements larger than a variant", FADF_AUTO | FADF_VARIANT, 4096},
        {"elements smaller than a variant", FADF_AUTO | FADF_VARIANT, 8},
        {"flags of two kinds", FADF_AUTO | FADF_VARIANT | FADF_BSTR, sizeof(VARIANT)},
        {"no kind at all", FADF_AUTO, sizeof(VARIANT)},
    };
    for (const auto& row : malformed) {
        // Each row changes one field of an otherwise valid header, and none of them may be read.
        SAFEARRAY bad{1, row.features, row.elementSize, 0, elements, {{2, 0}}};
        EXPECT_FALSE(isMember(Value::text(u"Moved").v, &bad)) << row.name;
    }
}

}  // namespace
