/*
 * Checks that percentEncoded writes space, percent, control bytes and bytes above 127 as
 * upper-case %XX while keeping slashes, that percentDecoded reverses every such result, and that
 * an escape cut short or holding non-hex digits makes percentDecoded give no value.
 */
#include "PercentEncoding.h"

#include <gtest/gtest.h>

namespace {

using qdk::apifuns::percentDecoded;
using qdk::apifuns::percentEncoded;

TEST(PercentEncodingTest, PathsAreEncodedAndBack)
{
    EXPECT_EQ(percentEncoded("/home/u/My File%.txt"), "/home/u/My%20File%25.txt");
    EXPECT_EQ(percentEncoded("a\nb\xff\xc3\xa4"), "a%0Ab%FF%C3%A4");
    for (const std::string path : {"/plain/path", "/with space/and%/\t\n\r/\xff\xfe", "r\xc3\xa9sum\xc3\xa9 [1].txt"})
        EXPECT_EQ(percentDecoded(percentEncoded(path)), path);
    EXPECT_FALSE(percentDecoded("bad%2"));
    EXPECT_FALSE(percentDecoded("bad%zz"));
}

}  // namespace
