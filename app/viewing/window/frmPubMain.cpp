/*
 * Builds and runs the main window: menus, a toolbar that borrows the menus' icons, Today/History
 * radio buttons with two date pickers, a filter bar, two log lists stacked so one shows at a time,
 * and a four-panel status bar. Controls are placed in twips converted to pixels at the screen's
 * horizontal logical DPI. The Today list grows from the current day's file as records are stored,
 * batched by a single-shot timer and read on from the last position. The History list reloads
 * whole, one file per day of a checked range. Many commands are found by object name, so those
 * names must stay unique among the window's children.
 */
#include "frmPubMain.h"

#include "DisplayPattern.h"
#include "HistoryRange.h"
#include "LogPaths.h"
#include "ShownRecordsExport.h"
#include "Twips.h"
#include "frmPubDetail.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include <system_error>

namespace orv::viewing {

namespace {

const QString kTitle = QStringLiteral("Orvane");

// The client area when the window opens, and the lists' top left corner, in twips. The filter
// bar takes a row above the lists, and the window is made taller by as much.
constexpr int kFilterTop = 1245;
// Height of the filter bar row; it pushes the lists down and the design height up. kListTop comes
// to 1245 + 390 = 1635 and kClientHeight to 6360.
constexpr int kFilterRow = 390;
constexpr int kClientWidth = 10845;
constexpr int kClientHeight = 5970 + kFilterRow;
constexpr int kListLeft = 90;
constexpr int kListTop = kFilterTop + kFilterRow;
constexpr int kMargin = 90;
// The toolbar is a child of the client area, so layOutLists gives it the client's full width and
// this height.
constexpr int kToolbarHeight = 840;

// Stored records reach the Today list at most this often.
constexpr int kTodayUpdateMs = 250;
// The single-shot background version check fires once, 60 seconds after the constructor starts it.
constexpr int kBackgroundCheckMs = 60000;

// The toolbar's captions, which decide its commands.
const QString kManageButton = QStringLiteral("Manage Log Files");
const QString kDetailButton = QStringLiteral("Detail View");
const QString kOptionsButton = QStringLiteral("Options");
const QString kHomepageButton = QStringLiteral("Homepage");
// toolBarButtonClicked compares these exact strings to a triggered action's text, so no two
// buttons may share a caption.
const QString kExitButton = QStringLiteral("Exit");

// An icon of the desktop's theme, or Qt's own where the theme has none.
QIcon themeIcon(const char* name, QStyle::StandardPixmap fallback, const QStyle* style)
{
    return QIcon::fromTheme(QString::fromLatin1(name), style->standardIcon(fallback));
}

// Field by field, with no check: an impossible date gives an invalid QDate.
QDate dateOf(const capture::LocalDate& date) { return QDate(date.year, date.month, date.day); }

// The reverse of dateOf, used to name the daily log files of the dates the window shows.
capture::LocalDate localDateOf(QDate date) { return {date.year(), date.month(), date.day()}; }

}  // namespace

frmPubMain::frmPubMain(_GenFuns* genFuns, const settings::DtfSettings& settings, std::filesystem::path logsFolder,
                       const capture::Clock& clock, lifecycle::MessageBoxes& messages, QLocale locale,
                       QWidget* parent)
    : QMainWindow(parent),
      genFuns_(genFuns),
      settings_(settings),
      logsFolder_(std::move(logsFolder)),
      clock_(clock),
      messages_(messages),
      locale_(std::move(locale))
{
    setWindowTitle(kTitle);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    setFont(font);

    // Menus come first: makeToolBar looks their actions up by name for its icons, and so does each
    // later command() call.
    makeMenus();

    client_ = new QWidget(this);
    setCentralWidget(client_);
    // The client's resize events reach eventFilter, which lays out the toolbar and lists again.
    client_->installEventFilter(this);

    // Built into client_ rather than added as a QMainWindow toolbar, so it takes the space above
    // the radio buttons.
    makeToolBar();

    optTod_ = new QRadioButton(tr("Today"), client_);
    optHis_ = new QRadioButton(tr("History"), client_);
    // Today starts selected, so both pickers start disabled until History is chosen.
    optTod_->setChecked(true);
    lblFrom_ = new QLabel(tr("From"), client_);
    lblTo_ = new QLabel(tr("To"), client_);
    const auto makePicker = [this] {
        auto* picker = new QDateEdit(client_);
        picker->setLocale(locale_);
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(locale_.dateFormat(QLocale::ShortFormat));
        picker->setEnabled(false);
        // A range loads once a date is chosen, not at every digit typed on the way to it.
        connect(picker, &QDateEdit::editingFinished, this, &frmPubMain::historyRangeChosen);
        // Queued, so historyRangeChosen runs only once the click's own handling is done, and it
        // reads the dates the pickers hold then.
        connect(picker->calendarWidget(), &QCalendarWidget::clicked, this, &frmPubMain::historyRangeChosen,
                Qt::QueuedConnection);
        return picker;
    };
    dtpF_ = makePicker();
    dtpT_ = makePicker();
    // clicked, not toggled, so setChecked calls from the menu commands never come back here.
    connect(optTod_, &QRadioButton::clicked, this, &frmPubMain::chooseTodayView);
    connect(optHis_, &QRadioButton::clicked, this, &frmPubMain::chooseHistoryView);

    makeFilterBar();

    lists_ = new QStackedWidget(client_);
    lsvToday_ = makeList({{{tr("Time"), 1605}, {tr("Object"), 701}, {tr("Action"), 765}, {tr("Path"), 3500},
                           {tr("Original Name"), 2500}, {tr("New Name"), 1050}}},
                         tr("Today Logs Listing."));
    lsvHistory_ = makeList({{{tr("Date And Time"), 1250}, {tr("Object"), 700}, {tr("Action"), 700}, {tr("Path"), 600},
                             {tr("Original Name"), 1250}, {tr("New Name"), 1000}}},
                           tr("History Logs Listing."));
    today_.view = lsvToday_;
    history_.view = lsvHistory_;
    // Both lists start with the settings' pattern. The models are built with the same pattern in
    // makeList, so renderWith has nothing to redo until the settings change.
    today_.pattern = history_.pattern = composeDisplayPattern(settings_);
    lists_->setCurrentWidget(lsvToday_);
    // The detail dialog is given this view of the stack, not one list, so it follows whichever
    // list is in front.
    visibleRows_ = std::make_unique<VisibleListRows>(*lists_);

    // Horizontal padding on both sides of a cell. With a focus frame margin of 2 pixels, this is 2
    // × (2 + 1) = 6.
    const int cellMargin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, lsvToday_) + 1);
    widths_ = std::make_unique<FontCellTextWidths>(lsvToday_->font(), logicalDpiX(), cellMargin);
    lsvToday_->records()->setCellTextWidths(widths_.get());
    // One width measurer serves both lists; they share the font of lsvToday_.
    lsvHistory_->records()->setCellTextWidths(widths_.get());

    QFont bold = font;
    bold.setBold(true);
    statusBar()->setFont(bold);
    // One tooltip per panel, in panel order. statusPanel numbers these from 1, so statusPanel(1)
    // is panels_[0].
    const char* const tips[] = {"Rows total.", "Today.", "Now.", "Program version."};
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        panels_[i] = new QLabel(statusBar());
        panels_[i]->setToolTip(tr(tips[i]));
        // Only the row count panel stretches; the others are permanent and sit at the right.
        if (i == 0) statusBar()->addWidget(panels_[i], 1);
        else statusBar()->addPermanentWidget(panels_[i]);
    }
    // The version panel opens the About box.
    panels_[3]->setCursor(Qt::PointingHandCursor);
    // eventFilter turns a mouse release here into aboutRequested.
    panels_[3]->installEventFilter(this);
    // The names by which captions and tooltips from profile files reach the controls.
    const std::pair<QObject*, const char*> names[] = {
        {optTod_, "optTod"},     {optHis_, "optHis"},         {dtpF_, "dtpF"}, {dtpT_, "dtpT"},
        {lsvToday_, "lsvToday"}, {lsvHistory_, "lsvHistory"}, {statusBar(), "stb"},
    };
    for (const auto& [control, name] : names) control->setObjectName(QString::fromLatin1(name));
    // Shows the empty Today list's count before anything is read.
    upsShowRowsQty(lsvToday_);
    updateDateAndTime();
    // Ticks every second, although the panels show the time in short format only.
    clockTimer_.setInterval(1000);
    connect(&clockTimer_, &QTimer::timeout, this, &frmPubMain::updateDateAndTime);
    clockTimer_.start();

    // recordStored starts this only when it is idle, so records stored within 250 ms of the first
    // are all read by a single showStoredRecords.
    todayTimer_.setSingleShot(true);
    todayTimer_.setInterval(kTodayUpdateMs);
    connect(&todayTimer_, &QTimer::timeout, this, &frmPubMain::showStoredRecords);

    // A child of the window, not of client_, so it stays enabled while showVersionBanner disables
    // the client area.
    cmbProgress_ = new QPushButton(tr("Checking the latest version, please wait..."), this);
    cmbProgress_->setObjectName(QStringLiteral("cmbProgress"));
    QFont bannerFont(QStringLiteral("Tahoma"));
    bannerFont.setPointSizeF(20.25);
    bannerFont.setBold(true);
    cmbProgress_->setFont(bannerFont);
    cmbProgress_->setStyleSheet(QStringLiteral("background-color: rgb(128, 128, 255);"));
    cmbProgress_->setFocusPolicy(Qt::NoFocus);
    cmbProgress_->hide();

    timBg_.setSingleShot(true);
    timBg_.setInterval(kBackgroundCheckMs);
    connect(&timBg_, &QTimer::timeout, this, &frmPubMain::backgroundVersionCheckDue);
    timBg_.start();

    placeControls();
    // The menu bar's height is added because the design height counts only the area below it.
    resize(px(kClientWidth), px(kClientHeight) + menuBar()->sizeHint().height());
}

frmPubMain::~frmPubMain()
{
    // A picker that loses the focus as the window goes finishes its editing; nothing may load then.
    dtpF_->disconnect(this);
    dtpT_->disconnect(this);
}

LogListView* frmPubMain::makeList(const std::array<RecordListModel::Column, RecordListModel::kColumnCount>& columns,
                                  const QString& tooltip)
{
    // Each model starts with the format the current settings compose.
    auto* model = new RecordListModel(columns, displayFormat(composeDisplayPattern(settings_)), this);
    auto* view = new LogListView(model, lists_);
    view->setToolTip(tooltip);
    lists_->addWidget(view);
    connect(view, &LogListView::detailViewRequested, this, &frmPubMain::detailViewCommand);
    // A right click on either list ends in a popup of the Logs menu, through the connection made
    // at the end of makeMenus.
    connect(view, &LogListView::rightButtonReleased, this, &frmPubMain::listRightButtonReleased);
    return view;
}

// Twips are 1/1440 inch, and the horizontal DPI serves both axes. At 96 DPI, 1440 twips make 96
// pixels, and kMargin's 90 twips about 6.
int frmPubMain::px(int twips) const { return twipsToPixels(twips, logicalDpiX()); }

void frmPubMain::placeControls()
{
    // Texts keep their place but may be wider than their design width where the font is.
    const auto place = [this](QWidget* control, int left, int top, int width, int height) {
        // Only the width may grow to fit the sizeHint; the height stays as designed.
        control->setGeometry(px(left), px(top), std::max(px(width), control->sizeHint().width()), px(height));
    };
    place(optTod_, 90, 900, 900, 300);
    place(optHis_, 1080, 900, 960, 300);
    place(lblFrom_, 2130, 953, 360, 195);
    place(dtpF_, 2580, 900, 3015, 300);
    place(lblTo_, 5685, 960, 180, 195);
    place(dtpT_, 5955, 900, 3015, 300);
    place(filterText_, kListLeft, kFilterTop, 5505, 300);
    place(filterObject_, 5685, kFilterTop, 1590, 300);
    place(filterAction_, 7365, kFilterTop, 1590, 300);
    // Sized from the design client size, less the status bar. layOutLists resizes it from the real
    // client size once the window gets its size.
    lists_->setGeometry(px(kListLeft), px(kListTop), px(kClientWidth - kListLeft - kMargin),
                        px(kClientHeight - kListTop - kMargin) - statusBar()->sizeHint().height());
}

bool frmPubMain::eventFilter(QObject* watched, QEvent* event)
{
    // panels_[3] is the version panel; consuming the release keeps it from reaching the label.
    if (watched == panels_[3] && event->type() == QEvent::MouseButtonRelease) {
        emit aboutRequested();
        return true;
    }
    // Not consumed: the resize still reaches the client through the base class.
    if (watched == client_ && event->type() == QEvent::Resize) layOutLists();
    // Escape clears the filter and applies it at once, without waiting for filterTimer_. It is
    // consumed so the key goes no further.
    if (watched == filterText_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        filterText_->clear();
        applyFilter();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmPubMain::layOutLists()
{
    // Nothing is laid out while minimized; restoring resizes the client, and that lays everything
    // out again.
    if (windowState() & Qt::WindowMinimized) return;
    toolBar_->setGeometry(0, 0, client_->width(), px(kToolbarHeight));
    // No least size is enforced: a dimension that would be negative stays as it was.
    QSize size = lists_->size();
    const int width = client_->width() - px(kListLeft) - px(kMargin);
    const int height = client_->height() - px(kListTop) - px(kMargin);
    if (width >= 0) size.setWidth(width);
    if (height >= 0) size.setHeight(height);
    lists_->setGeometry(px(kListLeft), px(kListTop), size.width(), size.height());
    // Both lists are fitted, the hidden one too, so it is ready when it is brought to the front.
    fitColumns(lsvToday_);
    fitColumns(lsvHistory_);
}

LogListView* frmPubMain::visibleList() const { return static_cast<LogListView*>(lists_->currentWidget()); }

// Panels are numbered 1 to 4; nothing checks the range.
QLabel* frmPubMain::statusPanel(int panel) const { return panels_[static_cast<std::size_t>(panel - 1)]; }

void frmPubMain::setVersionPanelText(const QString& text) { statusPanel(4)->setText(text); }

void frmPubMain::showList(LogListView* list) { lists_->setCurrentWidget(list); }

void frmPubMain::fitColumns(LogListView* list)
{
    // After releaseLibrary genFuns_ is null, and column fitting is silently skipped from then on.
    if (!genFuns_) return;
    IDispatch* target = list->records()->reportListObject();
    // The list's object goes in by address. A failure only logs a warning and leaves the columns
    // as they were.
    if (FAILED(genFuns_->AdjListColWid(&target))) qWarning("Orvane: the columns of a list could not be fitted");
}

DisplayFormat frmPubMain::displayFormat(const QString& pattern) const
{
    return DisplayFormat(pattern, DisplayLocale::of(locale_));
}

void frmPubMain::renderWith(List& list, const QString& pattern)
{
    // The same pattern means the same format, so the model is not given a new one.
    if (list.pattern == pattern) return;
    list.pattern = pattern;
    list.view->records()->setDisplayFormat(displayFormat(pattern));
}

// Times from clock_ are preferred; a clock that throws std::system_error is replaced by the
// system's date.
QDate frmPubMain::today() const
{
    try {
        return dateOf(clock_.now().date);
    } catch (const std::system_error& error) {
        qWarning("Orvane: %s; the system date stands in", error.what());
        return QDate::currentDate();
    }
}

void frmPubMain::warnUnreadable(const LogFileReader::Result& result) const
{
    // Only an Unreadable outcome logs a warning; every other outcome is silent here.
    if (result.outcome == LogFileReader::Outcome::Unreadable) qWarning("Orvane: %s", result.error.c_str());
}

void frmPubMain::tell(const QString& text)
{
    messages_.show({kTitle, text, lifecycle::MessageIcon::Information, lifecycle::MessageButtons::Ok});
}

void frmPubMain::updateDateAndTime()
{
    QDateTime now;
    try {
        const capture::LocalDateTime t = clock_.now();
        // QTime takes seconds 0 to 59, so a reading of 60 becomes 59 instead of an invalid time.
        now = QDateTime(dateOf(t.date), QTime(t.hour, t.minute, std::min(t.second, 59)));
    } catch (const std::system_error& error) {
        qWarning("Orvane: %s", error.what());
        // The date and time panels keep their previous text when the clock fails.
        return;
    }
    statusPanel(2)->setText(u' ' + locale_.toString(now.date(), QLocale::ShortFormat) + u' ');
    statusPanel(3)->setText(u' ' + locale_.toString(now.time(), QLocale::ShortFormat) + u' ');
}

// Reads now, as if the Today timer had expired.
void frmPubMain::loadTodayFile() { showStoredRecords(); }

void frmPubMain::makeMenus()
{
    // A default shortcut is empty, so the entry gets none; the name is what command() looks up.
    const auto entry = [this](QMenu* menu, const char* name, const QString& caption, QKeySequence shortcut = {}) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(shortcut);
        return action;
    };
    const auto separator = [](QMenu* menu, const char* name) { menu->addSeparator()->setObjectName(QString::fromLatin1(name)); };
    // Gives a slot for each web command that emits webPageRequested with that page.
    const auto page = [this](settings::WebPage page) { return [this, page] { emit webPageRequested(page); }; };

    menl_ = menuBar()->addMenu(tr("&Logs"));
    menl_->setObjectName(QStringLiteral("menl"));
    connect(entry(menl_, "menlm", tr("&Manage Log Files"), QKeySequence(Qt::CTRL | Qt::Key_M)), &QAction::triggered,
            this, &frmPubMain::manageLogFilesRequested);
    connect(entry(menl_, "menlv", tr("Detail &View..."), QKeySequence(Qt::CTRL | Qt::Key_D)), &QAction::triggered, this,
            &frmPubMain::detailViewCommand);
    connect(entry(menl_, "menlo", tr("&Open Containing Folder")), &QAction::triggered, this,
            &frmPubMain::openContainingFolder);
    connect(entry(menl_, "menlp", tr("&Copy Path")), &QAction::triggered, this, &frmPubMain::copyPath);
    connect(entry(menl_, "menle", tr("&Export...")), &QAction::triggered, this, &frmPubMain::exportCommand);
    // Also runs before a right-click popup of this menu, so Open Containing Folder and Copy Path
    // match the selection each time the menu opens.
    connect(menl_, &QMenu::aboutToShow, this, &frmPubMain::updateRowCommands);
    separator(menl_, "menlsc");
    connect(entry(menl_, "menlt", tr("View &Today"), QKeySequence(Qt::CTRL | Qt::Key_T)), &QAction::triggered, this,
            &frmPubMain::chooseTodayView);
    connect(entry(menl_, "menlh", tr("View &History"), QKeySequence(Qt::CTRL | Qt::Key_H)), &QAction::triggered, this,
            &frmPubMain::chooseHistoryView);
    separator(menl_, "menlsd");
    connect(entry(menl_, "menlx", tr("E&xit")), &QAction::triggered, this, &QWidget::close);

    ment_ = menuBar()->addMenu(tr("&Tools"));
    ment_->setObjectName(QStringLiteral("ment"));
    connect(entry(ment_, "mento", tr("&Options...")), &QAction::triggered, this, &frmPubMain::optionsRequested);
    separator(ment_, "mentsa");
    connect(entry(ment_, "mentm", tr("&Map Network Drive...")), &QAction::triggered, this,
            &frmPubMain::mapNetworkDriveRequested);
    connect(entry(ment_, "mentd", tr("&Disconnect Network Drive...")), &QAction::triggered, this,
            &frmPubMain::disconnectNetworkDriveRequested);

    menh_ = menuBar()->addMenu(tr("&Help"));
    menh_->setObjectName(QStringLiteral("menh"));
    // A web command that cannot be used says why in its tooltip.
    menh_->setToolTipsVisible(true);
    connect(entry(menh_, "menhh", tr("Product &Homepage"), QKeySequence(Qt::Key_F1)), &QAction::triggered, this,
            page(settings::WebPage::Product));
    connect(entry(menh_, "menho", tr("C&ompany Homepage")), &QAction::triggered, this, page(settings::WebPage::Company));
    connect(entry(menh_, "menhe", tr("Request &Support")), &QAction::triggered, this, page(settings::WebPage::Support));
    separator(menh_, "menhsa");
    connect(entry(menh_, "menhr", tr("&Recommend to Friends")), &QAction::triggered, this,
            page(settings::WebPage::Recommend));
    // The version command is kept in a member; the other entries are found again by name.
    menhc_ = entry(menh_, "menhc", tr("&Check Latest Version"));
    connect(menhc_, &QAction::triggered, this, &frmPubMain::checkLatestVersionRequested);
    separator(menh_, "menhsb");
    connect(entry(menh_, "menhf", tr("Find Us on &Facebook")), &QAction::triggered, this,
            page(settings::WebPage::SocialNetwork1));
    connect(entry(menh_, "menht", tr("Find Us on &Twitter")), &QAction::triggered, this,
            page(settings::WebPage::SocialNetwork2));
    separator(menh_, "menhsc");
    connect(entry(menh_, "menha", tr("&About Orvane")), &QAction::triggered, this, &frmPubMain::aboutRequested);

    const struct {
        const char* name;
        const char* themeName;
        QStyle::StandardPixmap fallback;
    } icons[] = {
        {"menlm", "system-file-manager", QStyle::SP_DirOpenIcon},
        {"menlv", "document-properties", QStyle::SP_FileDialogDetailedView},
        {"menlo", "folder-open", QStyle::SP_DirOpenIcon},
        {"menlp", "edit-copy", QStyle::SP_FileIcon},
        {"menle", "document-save-as", QStyle::SP_DialogSaveButton},
        {"menlx", "application-exit", QStyle::SP_DialogCloseButton},
        {"mento", "preferences-system", QStyle::SP_FileDialogContentsView},
        {"menhh", "go-home", QStyle::SP_DirHomeIcon},
        {"menha", "help-about", QStyle::SP_MessageBoxInformation},
    };
    // Every name in the table must match an entry made above; command() finds each by name.
    for (const auto& each : icons)
        command(QString::fromLatin1(each.name))->setIcon(themeIcon(each.themeName, each.fallback, style()));

    // The Logs menu pops up over the lists too.
    connect(this, &frmPubMain::listRightButtonReleased, menl_, [this](const QPoint& at) { menl_->popup(at); });
}

void frmPubMain::makeFilterBar()
{
    filterText_ = new QLineEdit(client_);
    filterText_->setObjectName(QStringLiteral("txtFilter"));
    filterText_->setPlaceholderText(tr("Filter by Path or Name <Ctrl+F>"));
    filterText_->setToolTip(tr("Shows the rows whose Path, Original Name or New Name contain the text, whatever its letter case. Esc clears it."));
    filterText_->setClearButtonEnabled(true);
    filterText_->installEventFilter(this);
    const auto choices = [this](const char* name, const QString& any, const QStringList& words) {
        auto* choice = new QComboBox(client_);
        choice->setObjectName(QString::fromLatin1(name));
        // The first choice carries an empty value and each word carries itself. The filter gets
        // the value, not the caption.
        choice->addItem(any, QString());
        for (const QString& word : words) choice->addItem(word, word);
        // Choosing an item filters at once, with no delay.
        connect(choice, &QComboBox::currentIndexChanged, this, &frmPubMain::applyFilter);
        return choice;
    };
    filterObject_ = choices("cboObject", tr("Any Object"),
                            {QStringLiteral("File"), QStringLiteral("Folder"), QStringLiteral("Storage Media"),
                             QStringLiteral("Driver")});
    filterAction_ = choices("cboAction", tr("Any Action"),
                            {QStringLiteral("Created"), QStringLiteral("Deleted"), QStringLiteral("Renamed"),
                             QStringLiteral("Inserted"), QStringLiteral("Removed"), QStringLiteral("Added")});

    filterTimer_.setSingleShot(true);
    filterTimer_.setInterval(kFilterDelayMs);
    connect(&filterTimer_, &QTimer::timeout, this, &frmPubMain::applyFilter);
    // Every keystroke restarts the timer, so typing filters only after a pause of kFilterDelayMs.
    // Enter does not wait.
    connect(filterText_, &QLineEdit::textChanged, this, [this] { filterTimer_.start(); });
    connect(filterText_, &QLineEdit::returnPressed, this, &frmPubMain::applyFilter);

    auto* find = new QAction(this);
    find->setShortcut(QKeySequence::Find);
    // The shortcut is window-wide, so Ctrl+F reaches the filter from any control in the window.
    find->setShortcutContext(Qt::WindowShortcut);
    connect(find, &QAction::triggered, this, [this] {
        filterText_->setFocus(Qt::ShortcutFocusReason);
        filterText_->selectAll();
    });
    addAction(find);
}

void frmPubMain::applyFilter()
{
    // Stopped so that a pending typing delay does not filter a second time.
    filterTimer_.stop();
    const journal::RecordFilter filter(filterText_->text().toStdString(),
                                       filterObject_->currentData().toString().toStdString(),
                                       filterAction_->currentData().toString().toStdString());
    for (LogListView* list : {lsvToday_, lsvHistory_}) {
        RecordListModel* model = list->records();
        // When setFilter returns false, the model keeps its colours.
        if (!model->setFilter(filter)) continue;
        // Every sixth row of what is shown is green, as after a load.
        model->clearColors();
        upsColorRows(list);
    }
    // Only the list in front has its count shown, with "of" the total when filtered.
    upsShowRowsQty();
}

void frmPubMain::updateRowCommands()
{
    // A negative row means nothing is selected, and both commands are disabled.
    const bool row = visibleList()->selectedRow() >= 0;
    command(QStringLiteral("menlo"))->setEnabled(row);
    command(QStringLiteral("menlp"))->setEnabled(row);
}

std::optional<std::string> frmPubMain::selectedItem() const
{
    const LogListView* list = visibleList();
    const int row = list->selectedRow();
    if (row < 0) return std::nullopt;
    const LogRecords& records = list->records()->records();
    const std::uint32_t record = list->records()->recordAt(row);
    const std::string_view newName = records.field(record, LogRecords::NewName);
    // A row with no New Name falls back to its Original Name.
    const std::string_view name = newName.empty() ? records.field(record, LogRecords::OriginalName) : newName;
    // Path and name are joined as they are, with no separator added between them.
    return std::string(records.field(record, LogRecords::Path)) + std::string(name);
}

void frmPubMain::openContainingFolder()
{
    const auto item = selectedItem();
    if (!item) return;
    const std::filesystem::path path(*item);
    // The item's own path and its folder both go to showItem, and false tells the user the folder
    // is gone.
    if (!folderOpener_->showItem(path, path.parent_path()))
        tell(tr("The folder of %1 is not there any more.").arg(QString::fromUtf8(item->data(), static_cast<qsizetype>(item->size()))));
}

void frmPubMain::copyPath()
{
    const auto item = selectedItem();
    // With no row selected, the clipboard is left as it was.
    if (item) QGuiApplication::clipboard()->setText(QString::fromUtf8(item->data(), static_cast<qsizetype>(item->size())));
}

void frmPubMain::exportCommand()
{
    const QString csv = tr("CSV (*.csv)");
    const QString jsonLines = tr("JSON Lines (*.jsonl)");
    // CSV is preselected, and the dialog writes the filter chosen into this. Anything but JSON
    // Lines exports CSV.
    QString chosen = csv;
    const QString file = QFileDialog::getSaveFileName(this, tr("Export the Rows Shown"), QStringLiteral("orvane.csv"),
                                                      csv + QStringLiteral(";;") + jsonLines, &chosen);
    if (file.isEmpty()) return;
    exportShownRows(file, chosen == jsonLines ? journal::RecordWriter::Format::Json : journal::RecordWriter::Format::Csv);
}

bool frmPubMain::exportShownRows(const QString& file, journal::RecordWriter::Format format)
{
    // Exports the list in front only, with its current filter and sort order.
    const QString failure = ShownRecordsExport::write(*visibleList()->records(), format, file);
    if (failure.isEmpty()) return true;
    messages_.show({kTitle, tr("The rows could not be exported to %1: %2").arg(file, failure),
                    lifecycle::MessageIcon::Critical, lifecycle::MessageButtons::Ok});
    return false;
}

void frmPubMain::makeToolBar()
{
    toolBar_ = new QToolBar(client_);
    toolBar_->setObjectName(QStringLiteral("Toolbar1"));
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar_->setMovable(false);
    const auto button = [this](const QString& caption, const char* key, const QString& tip, const QAction* like) {
        // The action taken as like gives only the icon, so it must already exist; the command is
        // decided by the caption, through toolBarButtonClicked.
        QAction* action = toolBar_->addAction(like->icon(), caption);
        action->setObjectName(QString::fromLatin1(key));
        action->setToolTip(tip);
    };
    button(kManageButton, "Manage", tr("Manages log files in the file manager <Ctrl+M>."), command(QStringLiteral("menlm")));
    button(kDetailButton, "Detail", tr("Views the logs one by one <Ctrl+D>."), command(QStringLiteral("menlv")));
    toolBar_->addSeparator();
    button(kOptionsButton, "Options", tr("Displays and sets ORV options."), command(QStringLiteral("mento")));
    toolBar_->addSeparator();
    button(kHomepageButton, "Help", tr("Visits ORV homepage to get news <F1>."), command(QStringLiteral("menhh")));
    button(kExitButton, "Exit", tr("Exits Orvane <Alt + F4>."), command(QStringLiteral("menlx")));
    connect(toolBar_, &QToolBar::actionTriggered, this, &frmPubMain::toolBarButtonClicked);
}

void frmPubMain::toolBarButtonClicked(QAction* button)
{
    const QString caption = button->text();
    // Each button does what its menu entry does: Detail View runs the same checks, and Exit closes
    // the window the same way.
    if (caption == kManageButton) emit manageLogFilesRequested();
    else if (caption == kDetailButton) detailViewCommand();
    else if (caption == kOptionsButton) emit optionsRequested();
    else if (caption == kHomepageButton) emit webPageRequested(settings::WebPage::Product);
    else if (caption == kExitButton) close();
}

// findChild searches all descendants and returns one match, or nullptr when no child has the name.
QAction* frmPubMain::command(const QString& name) const { return findChild<QAction*>(name); }

void frmPubMain::offerWebPages(const settings::WebAddresses& web)
{
    const struct {
        const char* name;
        settings::WebPage page;
    } commands[] = {
        {"menhh", settings::WebPage::Product},   {"menho", settings::WebPage::Company},
        {"menhe", settings::WebPage::Support},   {"menhr", settings::WebPage::Recommend},
        {"menhf", settings::WebPage::SocialNetwork1}, {"menht", settings::WebPage::SocialNetwork2},
        {"Help", settings::WebPage::Product},
    };
    for (const auto& each : commands) {
        QAction* action = command(QString::fromLatin1(each.name));
        const bool offered = web.page(each.page).isValid();
        // Web pages that are offered are enabled as well as disabled ones disabled, so the method
        // can run again after the addresses change.
        action->setEnabled(offered);
        if (!offered) action->setToolTip(tr("This build of Orvane names no web page for this command."));
    }
}

void frmPubMain::releaseLibrary()
{
    // Stopped first so no stored records are read after the release. With genFuns_ null,
    // fitColumns does nothing.
    todayTimer_.stop();
    genFuns_ = nullptr;
}

void frmPubMain::showVersionBanner(bool checking)
{
    // The client and menus are disabled while checking, but the banner and the status bar are not.
    client_->setEnabled(!checking);
    menuBar()->setEnabled(!checking);
    if (!checking) {
        cmbProgress_->hide();
        QApplication::restoreOverrideCursor();
        return;
    }
    // Qt stacks override cursors, so each call with true needs one with false to bring the cursor
    // back.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    cmbProgress_->resize(px(9075), px(1065));
    // Centred in the window: in an 800-pixel-wide window, a 600-pixel-wide banner sits at x = 100.
    cmbProgress_->move((width() - cmbProgress_->width()) / 2, (height() - cmbProgress_->height()) / 2);
    cmbProgress_->raise();
    cmbProgress_->show();
}

void frmPubMain::recordStored()
{
    // Batches stored records: later ones within the interval wait for the read the first one
    // started.
    if (!todayTimer_.isActive()) todayTimer_.start();
}

void frmPubMain::showStoredRecords()
{
    // A direct call cancels any pending timed read, since this read covers it.
    todayTimer_.stop();
    RecordListModel* model = lsvToday_->records();
    const std::filesystem::path file = capture::LogPaths::dailyFile(logsFolder_, localDateOf(today()));
    LogRecords added;
    const LogFileReader::Result read =
        LogFileReader::read(file, added, file == todayFile_ ? todayPosition_ : std::nullopt);
    warnUnreadable(read);
    todayFile_ = file;
    // Only a successful read keeps a position; after any other outcome the next read starts over.
    if (read.outcome == LogFileReader::Outcome::Read) todayPosition_ = read.position;
    else todayPosition_.reset();
    // What a reload from the first line would show: a new day, a file replaced or gone, a file
    // that cannot be read, and a new display format start the list afresh.
    if (read.outcome != LogFileReader::Outcome::Read || read.fromStart) model->clear();
    // The format is set after a possible clear, so rows added next render with the current
    // settings.
    renderWith(today_, composeDisplayPattern(settings_));
    // Colours are cleared and then applied to the whole list after the new rows are added, so the
    // pattern runs on unbroken past the old rows.
    model->clearColors();
    model->addNewestRecords(std::move(added));
    upsColorRows(lsvToday_);
    fitColumns(lsvToday_);
    // A History range the user is looking at stays in front, with its own row count.
    if (!optTod_->isChecked()) return;
    showList(lsvToday_);
    upsShowRowsQty(lsvToday_);
}

void frmPubMain::setHistoryDates(QDate from, QDate to)
{
    // Blocking signals keeps these sets from starting a load.
    const QSignalBlocker blockFrom(dtpF_);
    const QSignalBlocker blockTo(dtpT_);
    dtpF_->setDate(from);
    dtpT_->setDate(to);
}

void frmPubMain::chooseTodayView()
{
    // Needed when the menu or its shortcut chooses Today rather than the radio button.
    optTod_->setChecked(true);
    dtpF_->setEnabled(false);
    dtpT_->setEnabled(false);
    showList(lsvToday_);
    upsShowRowsQty(lsvToday_);
}

void frmPubMain::chooseHistoryView()
{
    optHis_->setChecked(true);
    dtpF_->setEnabled(true);
    dtpT_->setEnabled(true);
    // The range held now loads at once; focusing the start picker invites a change.
    dtpF_->setFocus();
    historyRangeChanged();
}

void frmPubMain::historyRangeChosen()
{
    // Loads only when the dates differ from the range loaded last. A picker's editingFinished and
    // a calendar click on the same dates then load once, and leaving a picker unchanged loads
    // nothing.
    if (loadedRange_ != std::pair(dtpF_->date(), dtpT_->date())) historyRangeChanged();
}

void frmPubMain::historyRangeChanged()
{
    const QDate now = today();
    const HistoryRange range{dtpF_->date(), dtpT_->date()};
    switch (range.judge(now)) {
    // The end date is set back to yesterday with signals blocked, so nothing loads until a range
    // is chosen again. If today is the 10th, the end becomes the 9th.
    case HistoryRange::Verdict::EndNotBeforeToday: {
        tell(tr("The end date cannot be later than yesterday."));
        const QSignalBlocker block(dtpT_);
        dtpT_->setDate(now.addDays(-1));
        dtpT_->setFocus();
        return;
    }
    // The start date is moved to the end date, again without a load.
    case HistoryRange::Verdict::StartAfterEnd: {
        tell(tr("The start date cannot be later than the end date."));
        const QSignalBlocker block(dtpF_);
        dtpF_->setDate(range.to);
        dtpF_->setFocus();
        return;
    }
    case HistoryRange::Verdict::Load: break;
    }
    RecordListModel* model = lsvHistory_->records();
    model->clear();
    renderWith(history_, composeDisplayPattern(settings_));
    // The days go in together and are sorted once: what sorting after every day would end in.
    std::vector<std::filesystem::path> files;
    // Both ends are included: from the 1st to the 3rd names three files.
    for (QDate day = range.from; day <= range.to; day = day.addDays(1))
        files.push_back(capture::LogPaths::dailyFile(logsFolder_, localDateOf(day)));
    LogRecords records;
    // All days go into one record set. An unreadable day only logs a warning and the rest still
    // load.
    for (const LogFileReader::Result& result : LogFileReader::readAll(files, records)) warnUnreadable(result);
    model->appendRecords(std::move(records));
    // Recorded once the records are in, so historyRangeChosen will not load this range again.
    loadedRange_ = {range.from, range.to};
    // Column 0 is the time, so the newest row comes first.
    model->sortBy(0, SortDirection::Descending);
    // Coloured before the list lays out its rows again, which then takes the colours in one go.
    upsColorRows(lsvHistory_);
    fitColumns(lsvHistory_);
    showList(lsvHistory_);
    upsShowRowsQty(lsvHistory_);
}

// A null list means the one in front.
void frmPubMain::upsColorRows(LogListView* list) { (list ? list : visibleList())->records()->colorRows(); }

void frmPubMain::upsShowRowsQty(LogListView* list)
{
    const RecordListModel* model = (list ? list : visibleList())->records();
    QString rows = QString::number(model->rowCount());
    // Example: a filter leaving 12 of 40 rows shows " Rows: 12 of 40 ".
    if (model->filtered()) rows = tr("%1 of %2").arg(rows).arg(model->totalRowCount());
    statusPanel(1)->setText(tr(" Rows: ") + rows + u' ');
}

void frmPubMain::upsRefreshDisplayFormat()
{
    // Only the list in front is given the new format. The other takes it at its next load, through
    // renderWith.
    List& list = visibleList() == lsvToday_ ? today_ : history_;
    renderWith(list, composeDisplayPattern(settings_));
    fitColumns(list.view);
}

void frmPubMain::detailViewCommand()
{
    // An empty list in front opens no dialog.
    if (visibleList()->records()->rowCount() == 0) {
        tell(tr("No available data for display."));
        return;
    }
    // The dialog is modal and starts on the selected row of the list in front.
    settings::frmPubDetail detail(*visibleRows_, this);
    detail.displaySelectedRow();
    detail.exec();
}

}  // namespace orv::viewing
