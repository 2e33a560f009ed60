/*
 * Builds one run of Orvane and takes it down again. The constructor goes in an order each step
 * relies on: library objects and data folders, settings into dtf_, the daily log writer with its
 * failure, recovery and loss messages, the receiver that feeds it, the main window that lists what
 * it stores, the tray minimizer, version check and commands, and last the hidden window that
 * starts capture. shutDown undoes this once and emits finished. A close of the main window comes
 * through eventFilter, which asks the user first.
 */
#include "Orvane.h"

#include "ConfigurationFile.h"
#include "LiveSources.h"
#include "ProgramVersion.h"
#include "Resources.h"
#include "frmPubAbout.h"
#include "frmPubOptions.h"
#include "Utf8Codec.h"

#include <QCloseEvent>
#include <QDate>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QStatusBar>

namespace orv::lifecycle {

namespace {

const QString kCloseQuestion =
    QStringLiteral("Are you sure you want to stop tracing your operations in the file manager?");

}  // namespace

Orvane::Orvane(const CommandLine& options, Seams seams, QObject* parent)
    : QObject(parent), seams_(std::move(seams)), objects_(std::make_unique<ProgramObjects>())
{
    folders_ = DataFolders::locate(objects_->apiFuns());
    // The failures are kept and told only at the end of the constructor, once there is a window
    // whose status bar can show them.
    const auto failures = folders_.prepare();

    // Paths go to the library losslessly, whatever bytes they hold.
    configuration_ = std::make_unique<settings::ConfigurationFile>(
        objects_->apiFuns(), QString::fromStdU16String(text::decodeBytes(folders_.configurationFile.string())));
    // dtf_ is filled before the window is made, because the window takes it.
    configuration_->loadAtStartUp(dtf_);

    writer_ = std::make_unique<capture::DailyLogWriter>(folders_.logsFolder, seams_.clock, fileSystem_);
    connect(writer_.get(), &capture::DailyLogWriter::writingFailed, this, &Orvane::tellWritingFailed);
    // The writer exists before the window and outlives it in shutDown, so these handlers check
    // window_ first.
    connect(writer_.get(), &capture::DailyLogWriter::writingResumed, this, [this] {
        if (window_) window_->statusBar()->clearMessage();
    });
    connect(writer_.get(), &capture::DailyLogWriter::recordsLost, this, [this](std::size_t count) {
        const QString text =
            QStringLiteral("%1 operations could not be written to the log while it failed and are lost.").arg(count);
        if (window_) window_->statusBar()->showMessage(text);
        seams_.tray.showMessage(kProgramName, text);
    });
    // The receiver hands each notification to the writer; it is reset before the writer in
    // shutDown.
    receiver_ = std::make_unique<capture::NotificationReceiver>(objects_->genFuns(), *writer_);

    window_ = std::make_unique<viewing::frmPubMain>(objects_->genFuns(), dtf_, folders_.logsFolder, seams_.clock,
                                                    seams_.messageBoxes, QLocale::system());
    window_->setVersionPanelText(QStringLiteral(" Version %1 (Build %2) ").arg(kProgramVersion, kProgramBuild));
    window_->loadTodayFile();
    const auto today = seams_.clock.now().date;
    // QDate does the calendar: on the first of a month this gives the last day of the month
    // before.
    const QDate yesterday = QDate(today.year, today.month, today.day).addDays(-1);
    window_->setHistoryDates(yesterday, yesterday);
    // Connected after today's file is loaded, so the records stored from now on are added to what
    // it read.
    connect(writer_.get(), &capture::DailyLogWriter::recordStored, window_.get(), &viewing::frmPubMain::recordStored);
    // Needed before the icon below can be found at its ":/orvane/" path.
    useResources();
    window_->setWindowIcon(QIcon(QStringLiteral(":/orvane/orvane-256.png")));
    // Routes the window's Close event through eventFilter, where it is confirmed.
    window_->installEventFilter(this);
    minimizer_ = std::make_unique<TrayMinimizer>(window_.get(), seams_.tray, kProgramName);
    makeVersionCheck();
    connectCommands();
    if (!failures.empty()) tellWritingFailed(QString::fromStdString(failures.front()));

    auto sources = seams_.sources;
    if (!sources) {
        // With no sources given, capture watches the roots from the command line; the lambda keeps
        // its own copy of the settings.
        const auto live = capture::live::LiveCaptureSettings::forRoots(options.watchedRoots);
        sources = [live](capture::live::NotificationPoster& poster) { return capture::live::makeLiveSources(live, poster); };
    }
    // Made last, so capture starts only when the receiver, writer and window it feeds all exist.
    hidden_ = std::make_unique<capture::live::HiddenWindow>(*receiver_, seams_.messageBoxes, std::move(sources));
    hidden_->load();
}

// When a signal or a confirmed close has already ended the run, ended_ makes this call do nothing.
Orvane::~Orvane() { shutDown(); }

viewing::frmPubMain* Orvane::mainWindow() const { return window_.get(); }

void Orvane::show()
{
    // The window keeps the size it gave itself from its design; only its place is chosen here.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect free = screen->availableGeometry();
        const QSize frame = window_->frameGeometry().size();
        window_->move(free.x() + static_cast<int>((free.width() - frame.width()) * (1 - 0.618)),
                      free.y() + static_cast<int>((free.height() - frame.height()) * (1 - 0.618)));
    }
    window_->show();
}

void Orvane::shutDown()
{
    // Runs once: later calls, such as the destructor's, return here and emit finished no second
    // time.
    if (ended_) return;
    ended_ = true;
    seams_.tray.remove();
    minimizer_.reset();
    // The capture stops before the objects it calls go; no event is handled in between.
    // A fetch under way is given up; the pages it might open go with the library.
    versionFetcher_.reset();
    // The page opener holds the library's pointer, so it must go before objects_.
    versionCheck_.reset();
    pageOpener_.reset();
    if (hidden_) hidden_->unload();
    hidden_.reset();
    // The receiver refers to the writer, so it goes first.
    receiver_.reset();
    // The last records stored may have set the Today list's timer, which fits columns through
    // the library.
    if (window_) window_->releaseLibrary();
    objects_.reset();
    // Only with the library gone is the writer dropped.
    writer_.reset();
    if (window_) {
        // Without the filter, any later Close event of the window goes by without a question.
        window_->removeEventFilter(this);
        window_->hide();
    }
    // main connects this to the application's quit.
    emit finished();
}

settings::PageOpener& Orvane::opener()
{
    // A test's opener wins; otherwise the library's, or after shutDown a static opener with no
    // library, which opens nothing, so callers always get a valid reference.
    if (seams_.opener) return *seams_.opener;
    // After the end the library is gone, and so are its pages.
    static settings::LibraryPageOpener nothing(nullptr);
    return pageOpener_ ? *pageOpener_ : nothing;
}

void Orvane::connectCommands()
{
    window_->offerWebPages(web_);
    connect(window_.get(), &viewing::frmPubMain::webPageRequested, this,
            [this](settings::WebPage page) { opener().open(web_.page(page)); });
    connect(window_.get(), &viewing::frmPubMain::manageLogFilesRequested, this, [this] {
        opener().open(QUrl::fromLocalFile(QString::fromStdU16String(text::decodeBytes(folders_.logsFolder.string()))));
    });
    connect(window_.get(), &viewing::frmPubMain::optionsRequested, this, [this] {
        // A modal dialog on the stack; its callback refreshes the window's display format when the
        // user changes it.
        settings::frmPubOptions options(dtf_, *configuration_, seams_.clock, QLocale::system(), seams_.messageBoxes,
                                        [this] { window_->upsRefreshDisplayFormat(); }, window_.get());
        options.exec();
    });
    connect(window_.get(), &viewing::frmPubMain::aboutRequested, this, [this] {
        settings::frmPubAbout about(opener(), web_, window_.get());
        about.exec();
    });
    // Builds one slot per network-drive dialog of the library; after shutDown objects_ is null and
    // the slot does nothing.
    const auto networkDrive = [this](HRESULT (_APIFuns::*dialog)(std::int32_t, std::int32_t)) {
        return [this, dialog] {
            // The library knows the window by its native id, which fits its 32-bit handles on X11.
            if (_APIFuns* api = objects_ ? objects_->apiFuns() : nullptr)
                (api->*dialog)(static_cast<std::int32_t>(window_->winId()), 1);
        };
    };
    connect(window_.get(), &viewing::frmPubMain::mapNetworkDriveRequested, this, networkDrive(&_APIFuns::MapNetDrive));
    connect(window_.get(), &viewing::frmPubMain::disconnectNetworkDriveRequested, this,
            networkDrive(&_APIFuns::DisconnectNetDrive));
}

void Orvane::makeVersionCheck()
{
    versionFetcher_ = std::make_unique<settings::HttpsVersionFetcher>();
    // Made before the check, which keeps references to the fetcher and to this opener.
    pageOpener_ = std::make_unique<settings::LibraryPageOpener>(objects_->apiFuns());
    settings::VersionCheck::Window window{
        [this](bool checking) { window_->showVersionBanner(checking); },
        // Once the check has finished with its answer: closing may end the run, and the check with it.
        [this] { QMetaObject::invokeMethod(window_.get(), &QWidget::close, Qt::QueuedConnection); }};
    versionCheck_ = std::make_unique<settings::VersionCheck>(*versionFetcher_, seams_.messageBoxes, opener(),
                                                             web_, kProgramVersion,
                                                             std::move(window));
    connect(window_.get(), &viewing::frmPubMain::checkLatestVersionRequested, versionCheck_.get(),
            &settings::VersionCheck::checkManually);
    connect(window_.get(), &viewing::frmPubMain::backgroundVersionCheckDue, versionCheck_.get(),
            &settings::VersionCheck::checkInBackground);
}

bool Orvane::confirmClose()
{
    const MessageRequest question{kProgramName, kCloseQuestion, MessageIcon::Question, MessageButtons::YesNoCancel};
    // Only Yes closes; No, Cancel and a dismissed box keep the run going.
    return seams_.messageBoxes.show(question) == MessageAnswer::Yes;
}

bool Orvane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_.get() && event->type() == QEvent::Close) {
        // Refused: the event is ignored so the window stays. Confirmed: shutDown hides the window
        // itself, and the event is swallowed in both cases.
        if (!confirmClose()) {
            event->ignore();
            return true;
        }
        shutDown();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void Orvane::tellWritingFailed(const QString& reason)
{
    const QString text = QStringLiteral("Operations cannot be written to the log (%1). Orvane keeps them and writes them "
                                        "as soon as it can.").arg(reason);
    if (window_) window_->statusBar()->showMessage(text);
    seams_.tray.showMessage(kProgramName, text);
}

}  // namespace orv::lifecycle
