/*
 * Checks judgeVersion against a table of published texts, then runs VersionCheck against real
 * HTTPS servers on localhost. Fake message boxes answer the dialogs, and a recording opener stands
 * in for the browser. The fixture makes the certificates once per suite and checks, for each kind
 * of answer or failure, the message text, icon and buttons, the pages opened, the exit callback
 * and the banner callback. The last test covers addresses without a host: a manual check reports
 * it and a background check stays quiet.
 */
#include "HttpsVersionFetcher.h"
#include "TestHttpsServer.h"
#include "VersionCheck.h"
#include "VersionVerdict.h"

#include "FakeMessageBoxes.h"
#include "ScratchDir.h"

#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv::settings::test {
namespace {

using lifecycle::MessageAnswer;
using lifecycle::MessageButtons;
using lifecycle::MessageIcon;

TEST(VersionVerdict, PublishedVersionsAgainstOurs)
{
    // The table pins down the parsing rules against "2.0". Surrounding whitespace and line ends
    // are ignored, an older version counts as Same, and a leading zero still parses. A bare run of
    // digits, a "v" prefix, an empty part or any other text counts as Failed.
    const struct {
        const char* body;
        VersionVerdict verdict;
    } cases[] = {
        {"2.0", VersionVerdict::Same},         {"2.0\n", VersionVerdict::Same},      {" 2.0.0\r\n", VersionVerdict::Same},
        {"1.9", VersionVerdict::Same},         {"2.1", VersionVerdict::Newer},       {"2.0.1", VersionVerdict::Newer},
        {"10.0", VersionVerdict::Newer},       {"02.1", VersionVerdict::Newer},      {"ab", VersionVerdict::Failed},
        {"", VersionVerdict::Failed},          {"1234567890", VersionVerdict::Failed}, {"Error", VersionVerdict::Failed},
        {"2..0", VersionVerdict::Failed},      {"2.", VersionVerdict::Failed},       {"v2.1", VersionVerdict::Failed},
        {"<html><body>Not found</body></html>", VersionVerdict::Failed},
    };
    // The quoted body in the failure output tells which case failed.
    for (const auto& each : cases) EXPECT_EQ(judgeVersion(each.body, "2.0"), each.verdict) << '"' << each.body << '"';
}

// The messages are compared character for character, so any change in wording must be made here as
// well.
const QString kCannotConnect = QStringLiteral(
    "Cannot connect to VLM server to check the new version, please check the Internet connection and try again."
    "\n\nPlease note that if you get the Internet connection through a proxy server, you must set the proxy in "
    "the system's proxy settings.");
const QString kNoNewVersion = QStringLiteral("No available new version for upgrading.");
const QString kNewVersion = QStringLiteral(
    "New version found, please click <OK> to exit Orvane, view the update and download the latest version, to "
    "abandon upgrading, please click <Cancel>.");

// Records each page as a string instead of opening it, so the tests can check which pages were
// opened and in what order.
class RecordingOpener final : public PageOpener {
public:
    void open(const QUrl& page) override { opened.push_back(page.toString()); }
    std::vector<QString> opened;
};

// One HTTPS server per test run: making the certificates is the slow part.
class VersionCheckOverHttps : public ::testing::Test {
protected:
    // Runs once before the suite's first test. The pointers are deleted in reverse order of
    // creation in TearDownTestSuite.
    static void SetUpTestSuite()
    {
        scratch = new orv::test::ScratchDir;
        certificates = new TestCertificates(scratch->path());
    }
    static void TearDownTestSuite()
    {
        delete certificates;
        delete scratch;
    }

    // Runs one check against host, with message boxes answered by `answers`. The time-out is
    // generous for the answers that must come, and short where none will.
    void check(const QString& host, bool manual, std::deque<MessageAnswer> answers = {},
               std::chrono::milliseconds timeout = std::chrono::seconds(20))
    {
        // The fetcher trusts only the test authority, which signed both server certificates. So
        // the other.example server fails on its name, not on trust. The first callback records the
        // banner being shown or hidden, and the second counts exits.
        boxes.answers = std::move(answers);
        HttpsVersionFetcher fetcher({certificates->authority}, timeout);
        VersionCheck versionCheck(fetcher, boxes, opener, WebAddresses(host), QStringLiteral("2.0"),
                                  {[this](bool checking) { shown.push_back(checking); }, [this] { ++exits; }});
        bool done = false;
        QObject::connect(&versionCheck, &VersionCheck::done, [&] { done = true; });
        manual ? versionCheck.checkManually() : versionCheck.checkInBackground();
        // qWaitFor spins the event loop, which the servers on this same thread need in order to
        // answer. Its 30-second cap exceeds the default 20-second fetch time-out. An ASSERT
        // failure here leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 30000));
    }
    static QString local(quint16 port) { return QStringLiteral("localhost:%1").arg(port); }
    std::vector<QString> texts() const
    {
        std::vector<QString> all;
        for (const auto& box : boxes.shown) all.push_back(box.text);
        return all;
    }

    static inline orv::test::ScratchDir* scratch = nullptr;
    static inline TestCertificates* certificates = nullptr;
    orv::test::FakeMessageBoxes boxes;
    RecordingOpener opener;
    std::vector<bool> shown;
    int exits = 0;
};

TEST_F(VersionCheckOverHttps, EachBodyGivesItsMessage)
{
    TestHttpsServer server(certificates->localhost, certificates->localhostKey);
    const struct {
        QByteArray body;
        QString message;
    } cases[] = {
        {"2.0", kNoNewVersion},  {"2.0\n", kNoNewVersion},   {"1.9", kNoNewVersion},    {"2.1", kNewVersion},
        {"2.0.1", kNewVersion},  {"10.0", kNewVersion},      {"ab", kCannotConnect},    {"0123456789", kCannotConnect},
        {"Error", kCannotConnect}, {"<!DOCTYPE html><html><body>Moved</body></html>", kCannotConnect},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.body.toStdString());
        // Every case is a manual check answered with Cancel, so nothing is opened and the program
        // never exits. Each case must show exactly one box.
        boxes.shown.clear();
        server.answerWith(each.body);
        check(local(server.port()), true, {MessageAnswer::Cancel});
        ASSERT_EQ(texts(), std::vector{each.message});
        EXPECT_EQ(boxes.shown.front().caption, QStringLiteral("Orvane"));
    }
    EXPECT_TRUE(opener.opened.empty());
    EXPECT_EQ(exits, 0);
    // The banner shown and taken away around every manual check.
    ASSERT_EQ(shown.size(), 2 * std::size(cases));
    // Each manual check shows the banner (true) and then hides it (false). With ten cases that
    // gives twenty entries, true at every even index.
    for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], i % 2 == 0);
}

TEST_F(VersionCheckOverHttps, OkOpensTheUpdateThenTheDownloadThenExits)
{
    TestHttpsServer server(certificates->localhost, certificates->localhostKey);
    server.answerWith("2.1");
    // A background check that finds 2.1, answered with OK, shows one question box, opens the
    // updates tab and then the zip download, and exits once.
    check(local(server.port()), false, {MessageAnswer::Ok});
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].icon, MessageIcon::Question);
    EXPECT_EQ(boxes.shown[0].buttons, MessageButtons::OkCancel);
    const QString product = QStringLiteral("https://localhost:%1/orvane/").arg(server.port());
    EXPECT_EQ(opener.opened, (std::vector{product + "?selectedTab=updates", product + "orvane.zip"}));
    EXPECT_EQ(exits, 1);
}

TEST_F(VersionCheckOverHttps, TheBackgroundCheckIsSilentOnlyWhenOursIsTheLatest)
{
    TestHttpsServer server(certificates->localhost, certificates->localhostKey);
    server.answerWith("2.0");
    // A background check is silent when the published version is ours. It still warns with an
    // exclamation icon on a bad answer, and it never touches the banner.
    check(local(server.port()), false);
    EXPECT_TRUE(boxes.shown.empty());
    server.answerWith("Error");
    check(local(server.port()), false);
    EXPECT_EQ(texts(), std::vector{kCannotConnect});
    EXPECT_EQ(boxes.shown[0].icon, MessageIcon::Exclamation);
    EXPECT_TRUE(shown.empty());
}

TEST_F(VersionCheckOverHttps, FailedFetchesAreTheConnectionWarning)
{
    // There are four ways to fail: a server that never answers, a certificate for another name, an
    // HTTPS redirect to plain HTTP, and a port that was taken and then freed so that nothing
    // listens on it.
    TestHttpsServer silent(certificates->localhost, certificates->localhostKey);
    silent.answerNothing();
    TestHttpsServer wrongName(certificates->otherName, certificates->otherNameKey);
    wrongName.answerWith("2.1");
    TestHttpsServer toPlain(certificates->localhost, certificates->localhostKey);
    toPlain.redirectTo(QStringLiteral("http://127.0.0.1:%1/vers/orv.txt").arg(silent.port()));
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 refused = closed.serverPort();
    closed.close();

    const struct {
        const char* what;
        QString host;
    } cases[] = {
        {"a server that never answers", local(silent.port())},
        {"a certificate for another name", local(wrongName.port())},
        {"a redirect to plain HTTP", local(toPlain.port())},
        {"a refused port", local(refused)},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        boxes.shown.clear();
        // The one-second time-out keeps the silent case short. No answers are queued, because each
        // case expects only the warning.
        check(each.host, true, {}, std::chrono::milliseconds(1000));
        EXPECT_EQ(texts(), std::vector{kCannotConnect});
    }
    // Zero requests shows that the TLS handshake was refused before any request reached the
    // server.
    EXPECT_EQ(wrongName.requests(), 0);
}

TEST_F(VersionCheckOverHttps, RedirectsToHttpsAreFollowed)
{
    TestHttpsServer target(certificates->localhost, certificates->localhostKey);
    target.answerWith("2.1");
    TestHttpsServer moved(certificates->localhost, certificates->localhostKey);
    // An HTTPS-to-HTTPS redirect is followed, and the target's 2.1 yields the new-version message.
    moved.redirectTo(QStringLiteral("https://localhost:%1/vers/orv.txt").arg(target.port()));
    check(local(moved.port()), true, {MessageAnswer::Cancel});
    EXPECT_EQ(texts(), std::vector{kNewVersion});
}

TEST(VersionCheckWithoutHost, TheManualCheckSaysSoAndTheBackgroundOneDoesNothing)
{
    orv::test::FakeMessageBoxes boxes;
    RecordingOpener opener;
    HttpsVersionFetcher fetcher;
    int checking = 0;
    // Empty addresses and the default fetcher. The test checks the boxes right after each call,
    // with no event loop running, so both calls are expected to finish before they return. The
    // banner callback must never run.
    VersionCheck versionCheck(fetcher, boxes, opener, WebAddresses({}), QStringLiteral("2.0"),
                              {[&](bool) { ++checking; }, [] {}});
    versionCheck.checkInBackground();
    EXPECT_TRUE(boxes.shown.empty());
    versionCheck.checkManually();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains("names no update server")) << boxes.shown[0].text.toStdString();
    EXPECT_EQ(checking, 0);
}

}  // namespace
}  // namespace orv::settings::test
