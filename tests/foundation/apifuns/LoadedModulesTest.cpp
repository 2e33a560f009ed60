/*
 * Tests LoadDLL, GetDLLString and UnloadDLL, which hand out integer handles for modules named by
 * build macros and read numbered strings through them, and also tests Wait. The empty name, a
 * missing file and a plain file each give handle 0. A module without strings loads but yields only
 * empty text. Each load gets a new handle that is never handed out again. A handle that is
 * unknown, zero or already unloaded reads as empty text with S_OK.
 */
#include "IniCalls.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using orv::test::IniCalls;

class LoadedModulesTest : public ::testing::Test {
protected:
    std::int32_t load(const std::string& file) const
    {
        // -1 stays if LoadDLL leaves the handle unset, and the callers' checks on the value catch
        // that.
        std::int32_t handle = -1;
        EXPECT_EQ(calls.api()->LoadDLL(IniCalls::text(file).get(), &handle), S_OK);
        return handle;
    }

    std::u16string string(std::int32_t handle, std::int32_t id) const
    {
        qdk::Bstr text;
        EXPECT_EQ(calls.api()->GetDLLString(handle, id, text.put()), S_OK);
        return std::u16string(text.view());
    }

    void unload(std::int32_t handle) const { EXPECT_EQ(calls.api()->UnloadDLL(handle), S_OK); }

    IniCalls calls;
};

TEST_F(LoadedModulesTest, StringsOfAModuleWithResources)
{
    const std::int32_t module = load(ORV_STRING_MODULE);
    ASSERT_GT(module, 0);
    EXPECT_EQ(string(module, 7), u"Western European (\u00c4\u00d6\u00dc)");
    // Ids 8, 9 and -7 hold no string. Each gives empty text with S_OK rather than a failure.
    EXPECT_EQ(string(module, 8), u"");
    EXPECT_EQ(string(module, 9), u"");
    EXPECT_EQ(string(module, -7), u"");
    // At most 254 characters, and never half of a character of two UTF-16 units.
    const std::u16string cut = string(module, 300);
    EXPECT_EQ(cut.size(), 254u);
    EXPECT_EQ(cut.substr(0, 50), u"0123456789012345678901234567890123456789012345678\u00e4");
    EXPECT_EQ(string(module, 301).back(), u'2');
    // 253 rather than 254, because the 254th unit would be the first half of a two-unit character
    // and the cut falls before it.
    EXPECT_EQ(string(module, 301).size(), 253u);
    unload(module);
    // After UnloadDLL the handle no longer reaches the module.
    EXPECT_EQ(string(module, 7), u"");
}

TEST_F(LoadedModulesTest, EachLoadHasItsOwnHandleUntilItIsUnloaded)
{
    const std::int32_t first = load(ORV_STRING_MODULE), second = load(ORV_STRING_MODULE);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    EXPECT_NE(first, second);
    unload(first);
    EXPECT_EQ(string(first, 7), u"");
    EXPECT_EQ(string(second, 7), u"Western European (\u00c4\u00d6\u00dc)");
    unload(second);
    // Unloading a handle a second time still answers S_OK.
    unload(second);
    // A handle once given is not given again.
    const std::int32_t third = load(ORV_STRING_MODULE);
    EXPECT_NE(third, first);
    EXPECT_NE(third, second);
    unload(third);
}

TEST_F(LoadedModulesTest, WhatIsNoModuleWithStringsGivesNothing)
{
    EXPECT_EQ(load(""), 0);
    EXPECT_EQ(load("/no/such/module.so"), 0);
    EXPECT_EQ(load(ORV_PLAIN_FILE), 0);
    EXPECT_EQ(string(0, 7), u"");
    EXPECT_EQ(string(12345, 7), u"");
    unload(12345);
    const std::int32_t plain = load(ORV_MODULE_WITHOUT_STRINGS);
    ASSERT_GT(plain, 0);
    EXPECT_EQ(string(plain, 7), u"");
    unload(plain);
}

TEST(WaitTest, ANegativeTimeReturnsAtOnce)
{
    const IniCalls calls;
    // -1, 0 and 5 all return S_OK, and a negative time does not block.
    EXPECT_EQ(calls.api()->Wait(-1), S_OK);
    EXPECT_EQ(calls.api()->Wait(0), S_OK);
    EXPECT_EQ(calls.api()->Wait(5), S_OK);
}

}  // namespace
