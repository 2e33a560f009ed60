/*
 * Checks the frmPubAbout dialog: its title, its version line, and its two pictures with their
 * tooltips and cursors. A click on a picture hands a page address built from the WebAddresses host
 * to the PageOpener, and Escape closes the dialog. With an empty host a click opens nothing, and
 * the tooltip says there is no web page.
 */
#include "frmPubAbout.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace orv::settings {
namespace {

class RecordingOpener final : public PageOpener {
public:
    // Keeps each page as a string, so that the addresses compare directly with the expected list.
    void open(const QUrl& page) override { opened.push_back(page.toString()); }
    std::vector<QString> opened;
};

TEST(AboutBox, ShowsTheVersionAndOpensThePagesOfItsPictures)
{
    RecordingOpener opener;
    frmPubAbout about(opener, WebAddresses(QStringLiteral("www.example.org")));
    about.show();
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Orvane"));
    EXPECT_EQ(about.versionLine()->text(), QStringLiteral("Version 2.0 (Build 015)"));
    EXPECT_FALSE(about.productIcon()->pixmap().isNull());
    EXPECT_FALSE(about.makerLogo()->pixmap().isNull());
    EXPECT_EQ(about.productIcon()->toolTip(), QStringLiteral("Opens Orvane homepage."));
    EXPECT_EQ(about.makerLogo()->toolTip(), QStringLiteral("Visits our homepage."));
    EXPECT_EQ(about.makerLogo()->cursor().shape(), Qt::PointingHandCursor);

    QTest::mouseClick(about.productIcon(), Qt::LeftButton);
    QTest::mouseClick(about.makerLogo(), Qt::LeftButton);
    // The pages are recorded in click order: the product page first, then the maker's page.
    EXPECT_EQ(opener.opened, (std::vector<QString>{QStringLiteral("https://www.example.org/orvane/"),
                                                   QStringLiteral("https://www.example.org/?source=orv-ui")}));
    EXPECT_TRUE(about.isVisible());
    QTest::keyClick(&about, Qt::Key_Escape);
    EXPECT_FALSE(about.isVisible());
}

TEST(AboutBox, WithoutAWebHostThePicturesSayWhyTheyOpenNothing)
{
    RecordingOpener opener;
    // With an empty host the pictures have no addresses to open.
    frmPubAbout about(opener, WebAddresses({}));
    about.show();
    QTest::mouseClick(about.productIcon(), Qt::LeftButton);
    EXPECT_TRUE(opener.opened.empty());
    EXPECT_TRUE(about.productIcon()->toolTip().contains(QStringLiteral("no web page")));
    EXPECT_NE(about.productIcon()->cursor().shape(), Qt::PointingHandCursor);
}

}  // namespace
}  // namespace orv::settings
