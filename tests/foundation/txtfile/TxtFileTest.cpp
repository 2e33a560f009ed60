/*
 * Checks that TxtFile, given a path that is missing, a folder, or inside a missing folder, still
 * answers S_OK with null texts, a zero count or "ANSI". It also checks that writes with an unknown
 * charset leave an existing file as it was, and that only null out-pointers give E_POINTER.
 */
#include "TxtFile.h"

#include "AutomationText.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qdk::txtfile {
namespace {

using orv::test::textOf;
using Text = orv::test::OwnedText;

// Every failure ends in success with the empty result, or "ANSI" for the encoding, and no file made.
TEST(TxtFile, AFileThatCannotBeUsedGivesTheEmptyResults)
{
    const orv::test::ScratchDir scratch;
    // Created with new and given back through Release at the end, not delete.
    auto* txt = new TxtFile();
    for (const auto& path : {scratch / "missing.txt", scratch.path(), scratch / "no-folder" / "x.txt"}) {
        SCOPED_TRACE(path);
        Text file(path.u16string()), x(u"x"), empty(u"");
        // A non-null sentinel, so each check below proves the call really wrote nullptr instead of
        // leaving the pointer untouched.
        BSTR text = reinterpret_cast<BSTR>(1);
        EXPECT_EQ(txt->ReadLastLine(file.value, &text), S_OK);
        EXPECT_EQ(text, nullptr);
        EXPECT_EQ(txt->ReadByCharset(file.value, empty.value, &text), S_OK);
        EXPECT_EQ(text, nullptr);
        EXPECT_EQ(txt->AutoRead(file.value, &text), S_OK);
        EXPECT_EQ(text, nullptr);
        EXPECT_EQ(txt->GetEncoding(file.value, &text), S_OK);
        EXPECT_EQ(textOf(text), u"ANSI");
        SysFreeString(text);
        // 7 works the same way: a 0 afterwards shows GetLineQty stored it.
        std::int32_t count = 7;
        EXPECT_EQ(txt->GetLineQty(file.value, &count), S_OK);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(txt->DeleteLine(file.value, x.value, empty.value, 0), S_OK);
        EXPECT_EQ(txt->ModifyLine(file.value, x.value, x.value, empty.value, 0), S_OK);
    }
    Text unknown(u"no-such-set"), missingFolder((scratch / "no-folder" / "x.txt").u16string()), x(u"x");
    EXPECT_EQ(txt->WriteByCharset(missingFolder.value, x.value, nullptr), S_OK);
    EXPECT_EQ(txt->AppendLine(missingFolder.value, &x.value), S_OK);
    Text kept(scratch.write("kept.txt", "old").u16string());
    EXPECT_EQ(txt->WriteByCharset(kept.value, x.value, unknown.value), S_OK);
    EXPECT_EQ(orv::test::ScratchDir::read(scratch / "kept.txt"), "old");
    // Only kept.txt exists, so neither the failed writes nor the append made a file or the missing
    // folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path()), {}), 1);
    EXPECT_EQ(txt->AppendLine(kept.value, nullptr), E_POINTER);
    EXPECT_EQ(txt->GetEncoding(kept.value, nullptr), E_POINTER);
    txt->Release();
}

}  // namespace
}  // namespace qdk::txtfile
