/*
 * Checks the clipboard calls of the API object reached through IniCalls. Text set with
 * SetClipboardText must come back unchanged. A clipboard holding only a picture must give empty
 * text. Reading from another thread, or in a process without a Qt application, must fail with
 * E_FAIL and leave error info naming APIFuns.GetClipboardText. clipboardText checks the HRESULT of
 * each read and then returns whatever text the call left, so the failure cases can also check that
 * the text is empty.
 */
#include "IniCalls.h"
#include "TestApplication.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include <thread>

namespace {

using orv::test::IniCalls;

std::u16string clipboardText(const IniCalls& calls, HRESULT expected = S_OK)
{
    qdk::Bstr text;
    EXPECT_EQ(calls.api()->GetClipboardText(text.put()), expected);
    return std::u16string(text.view());
}

// Under the offscreen platform of the tests, whose clipboard lives in the process.
class ClipboardTest : public ::testing::Test {
protected:
    // Declared before calls, so it is constructed first and destroyed last.
    orv::test::TestApplication<QGuiApplication> application;
    IniCalls calls;
};

TEST_F(ClipboardTest, TextComesBackAsItWasSetWithoutTrailingNuls)
{
    // The empty string, CR LF, a surrogate pair and an unpaired surrogate must all survive the
    // round trip with their exact length.
    for (const std::u16string& text : {std::u16string(u"short"), std::u16string(u""), std::u16string(u"line\r\nbreak \u00e4\U0001F600"),
                                      std::u16string(u"lone \xDC80 surrogate")}) {
        ASSERT_EQ(calls.api()->SetClipboardText(qdk::Bstr(text).get()), S_OK);
        EXPECT_EQ(clipboardText(calls), text);
    }
}

TEST_F(ClipboardTest, OnlyAPictureGivesAnEmptyText)
{
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(picture);
    // An image and no text reads as success with empty text, not as a failure.
    EXPECT_EQ(clipboardText(calls), u"");
    // The clipboard is free for others afterwards.
    QGuiApplication::clipboard()->setText("next");
    EXPECT_EQ(clipboardText(calls), u"next");
}

TEST_F(ClipboardTest, AnotherThreadGetsAFailureWithItsReason)
{
    // The lambda captures the fixture by reference; join keeps calls alive until the thread has
    // finished.
    std::thread([&] {
        EXPECT_EQ(clipboardText(calls, E_FAIL), u"");
        HRESULT number = S_OK;
        qdk::Bstr source, description;
        // The error info is read on the same thread that made the failing call.
        ASSERT_EQ(QdkGetErrorInfo(&number, source.put(), description.put()), S_OK);
        EXPECT_EQ(source.view(), u"APIFuns.GetClipboardText");
    }).join();
}

// No TestApplication is made here: setting text still answers S_OK, but the read that follows
// fails.
TEST(ClipboardWithoutApplicationTest, GetClipboardTextFailsAndSaysWhy)
{
    const IniCalls calls;
    EXPECT_EQ(calls.api()->SetClipboardText(qdk::Bstr(u"lost").get()), S_OK);
    EXPECT_EQ(clipboardText(calls, E_FAIL), u"");
    HRESULT number = S_OK;
    qdk::Bstr source, description;
    ASSERT_EQ(QdkGetErrorInfo(&number, source.put(), description.put()), S_OK);
    EXPECT_EQ(number, E_FAIL);
    EXPECT_EQ(source.view(), u"APIFuns.GetClipboardText");
    EXPECT_EQ(description.view(), u"This process has no graphical application and so no clipboard.");
}

}  // namespace
