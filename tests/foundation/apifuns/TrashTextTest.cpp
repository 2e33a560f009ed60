/*
 * Tests the text helpers behind the trash: the items|bytes figures, the content of a .trashinfo
 * file, the directorysizes cache format in both directions, and mount points read from a mountinfo
 * text.
 */
#include "TrashText.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace qdk::apifuns::trash_text;

TEST(TrashTextTest, BinFiguresPastThirtyOneBitsSayOver)
{
    // 2,147,483,647 is the largest value shown as a number. One more, in either field, becomes
    // Over 2147483647.
    const struct {
        std::uint64_t items, bytes;
        const char* text;
    } cases[] = {
        {0, 0, "0|0"},
        {3, 512, "3|512"},
        {3, 2'500'000'000, "3|Over 2147483647"},
        {2'147'483'647, 2'147'483'647, "2147483647|2147483647"},
        {2'147'483'648, 1, "Over 2147483647|1"},
        {std::uint64_t{1} << 32, std::uint64_t{1} << 40, "Over 2147483647|Over 2147483647"},
    };
    for (const auto& c : cases) EXPECT_EQ(binFigures(c.items, c.bytes), c.text) << c.items << " " << c.bytes;
}

TEST(TrashTextTest, TrashInfoHasThePathAndTheLocalDeletionDate)
{
    // With the zone set to UTC, the local deletion time equals the given epoch time, so the
    // expected text does not depend on the machine.
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(trashInfo("/home/u/a b", 1'796'000'000), "[Trash Info]\nPath=/home/u/a%20b\nDeletionDate=2026-11-30T00:53:20\n");
}

TEST(TrashTextTest, DirectorySizesSkipLinesThatCannotBeRead)
{
    // Lines are skipped for too few fields (nonsense), a time that is not a number (12 x name), a
    // bad percent escape (bad%zz) and being empty; names are percent-decoded.
    const auto entries = parseDirectorySizes("4096 1700000000 My%20Folder\nnonsense\n12 x name\n7 1 bad%zz\n\n16 2 plain");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].bytes, 4096u);
    EXPECT_EQ(entries[0].infoTime, 1'700'000'000);
    EXPECT_EQ(entries[0].name, "My Folder");
    EXPECT_EQ(entries[1].name, "plain");
    // Formatting percent-encodes the space again, giving back exactly the lines that could be
    // read.
    EXPECT_EQ(formatDirectorySizes(entries), "4096 1700000000 My%20Folder\n16 2 plain\n");
}

TEST(TrashTextTest, MountPointsComeFromTheFifthFieldUnescaped)
{
    // Mount points use the octal escapes of /proc/self/mountinfo, where \040 is a space and \134 a
    // backslash; the line with too few fields is dropped.
    const std::string mountinfo =
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "40 22 8:17 / /media/u/USB\\040Stick rw shared:2 - vfat /dev/sdb1 rw\n"
        "41 22 0:5 / /mnt/back\\134slash rw - tmpfs tmpfs rw\n"
        "broken line\n";
    EXPECT_EQ(mountPoints(mountinfo), (std::vector<std::string>{"/", "/media/u/USB Stick", "/mnt/back\\slash"}));
}

}  // namespace
