/*
 * Presents LogRecords as a six-column Qt table and also serves as a COM report list whose column
 * widths a library fits. Rows are indexes into records_: order_ holds every record in sort order,
 * and while a filter is active shown_ is order_ restricted to records marked in matched_. rows()
 * picks whichever applies, and green_ colours are kept by record, so they follow a record through
 * sorts and filters. Adding records stores them, filters only the new ones and inserts their rows
 * between the begin and end insert signals; sorting rebuilds order_ and remaps persistent indexes.
 * Filtering and width fitting split large record ranges into stretches run on several threads at
 * once.
 */
#include "RecordListModel.h"

#include "LogLine.h"
#include "Utf8Char.h"

#include <QColor>

#include <algorithm>
#include <limits>
#include <numeric>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace orv::viewing {

namespace {

// How many of the widest-looking texts of a column a fit measures exactly.
constexpr std::size_t kWidestKept = 16;

// Foreground of the rows flagged in green_.
const QColor kGreen(0, 128, 0);

// A character's advance: ASCII from `ascii`, any other from `others`, or nothing when `others` is
// null and the character is beyond ASCII.
std::optional<int> advanceOf(char32_t c, const std::array<int, 128>& ascii, const CellTextWidths* others)
{
    // The c < 128 test keeps the table index in range.
    if (c < 128) return ascii[c];
    if (others) return others->characterWidth(c);
    return std::nullopt;
}

// The sum of the advances of `text`'s characters, as advanceOf gives them.
std::optional<int> advancesOf(const QString& text, const std::array<int, 128>& ascii, const CellTextWidths* others)
{
    int width = 0;
    for (const QChar c : text) {
        const std::optional<int> advance = advanceOf(c.unicode(), ascii, others);
        if (!advance) return std::nullopt;
        width += *advance;
    }
    return width;
}

// How many stretches `count` records are looked at in: one a core, each of 65536 records at least.
std::size_t stretchesFor(std::size_t count)
{
    // Each stretch covers at least 65536 records: 200000 records on 8 cores give clamp(8, 1, 4) =
    // 4 stretches, and 1000 records give 1.
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 1 + count / 65536);
}

// Calls look(stretch, begin, end) for `stretches` equal stretches of [first, first + count) at
// once, the first on this thread, and returns when all are done.
template <typename Look>
void lookInStretches(std::size_t first, std::size_t count, std::size_t stretches, const Look& look)
{
    // Integer bounds split the range with no gaps or overlaps: first 10, count 10 and 3 stretches
    // give [10,13), [13,16) and [16,20).
    const auto bound = [&](std::size_t stretch) { return first + count * stretch / stretches; };
    std::vector<std::jthread> helpers;
    // s is captured by value because the loop variable changes; the jthreads join when helpers is
    // destroyed on return, after this thread has done stretch 0.
    for (std::size_t s = 1; s < stretches; ++s) helpers.emplace_back([&, s] { look(s, bound(s), bound(s + 1)); });
    look(0, bound(0), bound(1));
}

}  // namespace

RecordListModel::RecordListModel(const std::array<Column, kColumnCount>& columns, DisplayFormat format,
                                 QObject* parent)
    : QAbstractTableModel(parent), format_(std::move(format))
{
    for (std::size_t i = 0; i < columns.size(); ++i) {
        columns_[i].header = columns[i].header;
        // The tag reports the design width, not the current width, to the report list.
        columns_[i].tag = QString::number(columns[i].designWidth);
        columns_[i].width = columns[i].designWidth;
    }
}

int RecordListModel::rowCount(const QModelIndex& parent) const
{
    // Clamped because Qt rows are int while the store can hold more.
    return parent.isValid() ? 0 : static_cast<int>(std::min<std::size_t>(rows().size(), std::numeric_limits<int>::max()));
}

int RecordListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant RecordListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= kColumnCount) return {};
    // Rows map to record indexes, so colours and times are looked up by record, not by row.
    const std::uint32_t record = recordAt(index.row());
    switch (role) {
    case Qt::DisplayRole: return recordText(record, index.column());
    case Qt::ForegroundRole: return green_[record] ? QVariant(kGreen) : QVariant();
    case StoredTimeRole: return QString::fromStdString(capture::LogLine::formatTime(records_.time(record)));
    case GreenRole: return static_cast<bool>(green_[record]);
    default: return {};
    }
}

QVariant RecordListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumnCount) return {};
    return columns_[static_cast<std::size_t>(section)].header;
}

QString RecordListModel::cellText(int row, int column) const
{
    return recordText(recordAt(row), column);
}

QString RecordListModel::recordText(std::uint32_t record, int column) const
{
    // Column 0 is rendered from the time key on each call, so a format change needs no stored
    // text; columns 1 to 5 map to the fields Object to NewName.
    if (column == 0) return format_.render(records_.time(record));
    const std::string_view text = records_.field(record, static_cast<LogRecords::Field>(column - 1));
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void RecordListModel::appendRecords(LogRecords&& records)
{
    if (records.empty()) return;
    addRows(storeRecords(std::move(records)), false);
}

void RecordListModel::addNewestRecords(LogRecords&& records)
{
    // The fast path applies only when the list is sorted by time, newest first, and no new record
    // is older than the current top; a single older one falls back to appending and a full
    // re-sort.
    bool newest = sortColumn_ == 0 && sortDirection_ == SortDirection::Descending;
    if (newest && !order_.empty()) {
        const std::uint64_t top = records_.timeKey(order_.front());
        for (std::size_t i = 0; i < records.size() && newest; ++i) newest = records.timeKey(i) >= top;
    }
    if (!newest) {
        appendRecords(std::move(records));
        sortBy(0, SortDirection::Descending);
        return;
    }
    // Empty records change nothing on the fast path; the path above re-sorts even then.
    if (records.empty()) return;
    std::vector<std::uint32_t> added = storeRecords(std::move(records));
    // The added records are sorted among themselves, so they go on top newest first.
    sortRecords(added, records_, 0, SortDirection::Descending);
    addRows(std::move(added), true);
}

std::vector<std::uint32_t> RecordListModel::storeRecords(LogRecords&& records)
{
    std::vector<std::uint32_t> added(records.size());
    // New records are numbered after those held: with 100 held and 3 added, they are 100, 101 and
    // 102.
    std::iota(added.begin(), added.end(), static_cast<std::uint32_t>(records_.size()));
    records_.append(std::move(records));
    // New records start uncoloured, keeping green_ as long as records_.
    green_.resize(records_.size(), 0);
    return added;
}

void RecordListModel::addRows(std::vector<std::uint32_t> added, bool onTop)
{
    std::vector<std::uint32_t> shownAdded;
    if (filter_.active()) {
        // matched_ covers only records looked at before, so starting at its size filters just the
        // new ones.
        const std::size_t first = matched_.size();
        matchRecords(first, false);
        for (const std::uint32_t record : added)
            if (matched_[record]) shownAdded.push_back(record);
    }
    const std::vector<std::uint32_t>& rowsAdded = filter_.active() ? shownAdded : added;
    const int at = onTop ? 0 : rowCount();
    const bool signalled = !rowsAdded.empty();
    // Qt needs beginInsertRows before the rows change, with the range computed from the old count;
    // when the filter lets none through, no row appears and no signal is sent, though order_ still
    // takes them.
    if (signalled) beginInsertRows({}, at, at + static_cast<int>(rowsAdded.size()) - 1);
    if (filter_.active()) shown_.insert(onTop ? shown_.begin() : shown_.end(), shownAdded.begin(), shownAdded.end());
    // order_ takes every new record, shown or not, so lifting the filter later shows them.
    order_.insert(onTop ? order_.begin() : order_.end(), added.begin(), added.end());
    if (signalled) endInsertRows();
}

bool RecordListModel::setFilter(const journal::RecordFilter& filter)
{
    if (filter == filter_) return false;
    beginResetModel();
    // When the new filter only narrows the old one, records already rejected stay rejected and
    // only those still matched are tested again.
    const bool narrowing = filter_.active() && filter.narrows(filter_);
    filter_ = filter;
    if (!filter_.active()) {
        matched_ = {};
        shown_ = {};
    } else {
        // Otherwise every record is marked as a candidate, so that matchRecords with onlyMatched
        // tests all of them.
        if (!narrowing) matched_.assign(records_.size(), 1);
        matchRecords(0, true);
        showMatched();
    }
    endResetModel();
    return true;
}

void RecordListModel::matchRecords(std::size_t first, bool onlyMatched)
{
    // New records get 1, so that a pass with onlyMatched still tests them.
    matched_.resize(records_.size(), 1);
    const std::size_t count = records_.size() - first;
    // A million records are looked at on all of the machine's cores, each taking a stretch.
    lookInStretches(first, count, stretchesFor(count), [&](std::size_t, std::size_t begin, std::size_t end) {
        // Each stretch has its own scratch and writes only its own indexes of matched_, which
        // holds bytes rather than bools, so neighbouring elements are separate memory.
        std::string scratch;
        using F = LogRecords::Field;
        for (std::size_t r = begin; r < end; ++r) {
            if (onlyMatched && !matched_[r]) continue;
            matched_[r] = filter_.matches(records_.field(r, F::Object), records_.field(r, F::Action),
                                          records_.field(r, F::Path), records_.field(r, F::OriginalName),
                                          records_.field(r, F::NewName), scratch);
        }
    });
}

void RecordListModel::showMatched()
{
    shown_.clear();
    // Walks order_, so shown_ keeps the sort order.
    for (const std::uint32_t record : order_)
        if (matched_[record]) shown_.push_back(record);
    shown_.shrink_to_fit();
}

void RecordListModel::clear()
{
    beginResetModel();
    records_.clear();
    order_.clear();
    order_.shrink_to_fit();
    matched_.clear();
    shown_.clear();
    green_.clear();
    green_.shrink_to_fit();
    // Forgetting the widths makes the next fit measure from record 0 again.
    for (int column = 0; column < kColumnCount; ++column) forgetWidths(column);
    endResetModel();
}

void RecordListModel::setDisplayFormat(DisplayFormat format)
{
    format_ = std::move(format);
    // The time texts change width with the format, so the next fit must measure column 0 from the
    // start.
    forgetWidths(0);
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DisplayRole});
}

void RecordListModel::sortBy(int column, SortDirection direction)
{
    sortColumn_ = column;
    sortDirection_ = direction;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The record behind each persistent index is taken before sorting, so it can be found at its
    // new row afterwards.
    const QModelIndexList before = persistentIndexList();
    std::vector<std::uint32_t> records;
    records.reserve(static_cast<std::size_t>(before.size()));
    for (const QModelIndex& index : before) records.push_back(recordAt(index.row()));

    sortRecords(order_, records_, column, direction);
    if (filter_.active()) showMatched();

    if (!before.isEmpty()) {
        const std::vector<std::uint32_t>& shown = rows();
        // rowOf maps a record to its new row; only shown records get an entry, and only those are
        // looked up, since persistent indexes point at shown rows.
        std::vector<std::uint32_t> rowOf(records_.size());
        for (std::size_t row = 0; row < shown.size(); ++row) rowOf[shown[row]] = static_cast<std::uint32_t>(row);
        QModelIndexList after;
        after.reserve(before.size());
        for (qsizetype i = 0; i < before.size(); ++i)
            after.push_back(index(static_cast<int>(rowOf[records[static_cast<std::size_t>(i)]]), before[i].column()));
        changePersistentIndexList(before, after);
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void RecordListModel::sortByHeaderClick(int column)
{
    // Flips the direction even when the clicked column is not the one sorted by.
    sortBy(column, sortDirection_ == SortDirection::Ascending ? SortDirection::Descending : SortDirection::Ascending);
}

void RecordListModel::colorRows()
{
    const std::vector<std::uint32_t>& shown = rows();
    std::size_t first = shown.size();
    std::size_t last = 0;
    // Rows 0, 6, 12 and so on: with 14 rows, rows 0, 6 and 12. Rows already green are skipped and
    // kept out of the changed range.
    for (std::size_t row = 0; row < shown.size(); row += 6) {
        std::uint8_t& green = green_[shown[row]];
        if (green) continue;
        green = 1;
        first = std::min(first, row);
        last = row;
    }
    emitColorChanges(first, last);
}

void RecordListModel::clearColors()
{
    const std::vector<std::uint32_t>& shown = rows();
    std::size_t first = shown.size();
    std::size_t last = 0;
    for (std::size_t row = 0; row < shown.size(); ++row) {
        if (!green_[shown[row]]) continue;
        first = std::min(first, row);
        last = row;
    }
    // Clears hidden records too; the range above covers only shown rows, which is all a view can
    // repaint.
    std::fill(green_.begin(), green_.end(), 0);
    emitColorChanges(first, last);
}

void RecordListModel::emitColorChanges(std::size_t first, std::size_t last)
{
    // With no change, first stays at the row count and last at 0, so first > last returns here;
    // with no rows shown, first is 0 and first >= size returns too.
    if (first > last || first >= rows().size()) return;
    emit dataChanged(index(static_cast<int>(first), 0), index(static_cast<int>(last), kColumnCount - 1),
                     {Qt::ForegroundRole, GreenRole});
}

void RecordListModel::setColumnWidth(int column, int twips)
{
    ColumnState& state = columns_[static_cast<std::size_t>(column)];
    // Signals only on a real change, so the view is not told to relayout for nothing.
    if (state.width == twips) return;
    state.width = twips;
    emit columnWidthChanged(column, twips);
}

void RecordListModel::forgetWidths(int column)
{
    ColumnState& state = columns_[static_cast<std::size_t>(column)];
    // measured 0 makes the next fit look at every record again.
    state.widest.clear();
    state.measured = 0;
}

std::optional<int> RecordListModel::estimatedWidth(std::uint32_t record, int column, const std::array<int, 128>& ascii,
                                                   const CellTextWidths* others, TimeWidths& times) const
{
    if (column == 0) {
        // The rendered time is its pieces one after another, and only the seconds' digits change
        // within a minute: a minute's text is measured once, with its second 0, and each second
        // adds what its digits add. Records come mostly a minute after another.
        const std::uint64_t minute = records_.timeKey(record) >> 6;
        if (times.minute != minute) {
            capture::LocalDateTime time = records_.time(record);
            time.second = 0;
            const std::optional<int> atZero = advancesOf(format_.render(time), ascii, others);
            if (!atZero) return std::nullopt;
            times.minute = minute;
            times.width = *atZero;
        }
        // secondsAdd is indexed by the second, 0 to 60.
        return times.width + times.secondsAdd[static_cast<std::size_t>(records_.time(record).second)];
    }
    const std::string_view text = records_.field(record, static_cast<LogRecords::Field>(column - 1));
    int width = 0;
    auto p = reinterpret_cast<const unsigned char*>(text.data());
    const auto end = p + text.size();
    while (p != end) {
        if (*p < 128) {
            // An ASCII byte is always a whole character in UTF-8, so it skips decoding.
            width += ascii[*p++];
            continue;
        }
        const text::Utf8Char c = text::readUtf8Char(p, end);
        // A byte outside valid UTF-8 is shown as the replacement character.
        const std::optional<int> advance = advanceOf(c.length ? c.codePoint : U'\uFFFD', ascii, others);
        if (!advance) return std::nullopt;
        width += *advance;
        p += c.length ? c.length : 1;
    }
    return width;
}

HRESULT RecordListModel::QueryInterface(REFIID iid, void** object)
{
    // Either interface pointer refers to this same object, whose reference count is fixed.
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IReportList) {
        *object = static_cast<IReportList*>(this);
        return S_OK;
    }
    if (iid == IID_IDispatch) {
        *object = static_cast<IDispatch*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT RecordListModel::GetTypeInfoCount(UINT* count)
{
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT RecordListModel::GetTypeInfo(UINT, LCID, ITypeInfo** info)
{
    if (info) *info = nullptr;
    // No type information is offered; the out pointer is nulled when one is given.
    return E_NOTIMPL;
}

HRESULT RecordListModel::GetIDsOfNames(REFIID, OLECHAR**, UINT, LCID, DISPID*) { return DISP_E_UNKNOWNNAME; }

HRESULT RecordListModel::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*)
{
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT RecordListModel::GetViewMode(std::int32_t* mode)
{
    if (!mode) return E_POINTER;
    *mode = ReportListViewReport;
    return S_OK;
}

HRESULT RecordListModel::GetRowCount(std::int32_t* count)
{
    if (!count) return E_POINTER;
    *count = rowCount();
    return S_OK;
}

HRESULT RecordListModel::GetColumnCount(std::int32_t* count)
{
    if (!count) return E_POINTER;
    *count = kColumnCount;
    return S_OK;
}

HRESULT RecordListModel::GetColumnWidth(std::int32_t column, std::int32_t* width)
{
    if (!width) return E_POINTER;
    // Columns arrive numbered from 1; 1 to 6 map to 0 to 5 here.
    if (column < 1 || column > kColumnCount) return E_INVALIDARG;
    *width = columnWidth(column - 1);
    return S_OK;
}

HRESULT RecordListModel::SetColumnWidth(std::int32_t column, std::int32_t width)
{
    // Negative widths are refused.
    if (column < 1 || column > kColumnCount || width < 0) return E_INVALIDARG;
    setColumnWidth(column - 1, width);
    return S_OK;
}

HRESULT RecordListModel::GetColumnTag(std::int32_t column, BSTR* tag)
{
    if (!tag) return E_POINTER;
    if (column < 1 || column > kColumnCount) return E_INVALIDARG;
    const QString& text = columns_[static_cast<std::size_t>(column - 1)].tag;
    *tag = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.utf16()), static_cast<UINT>(text.size()));
    // SysAllocStringLen copies the UTF-16 text into a new BSTR for the caller to free; a null
    // result means the allocation failed.
    return *tag ? S_OK : E_OUTOFMEMORY;
}

HRESULT RecordListModel::FitColumnToContents(std::int32_t column)
{
    if (column < 1 || column > kColumnCount) return E_INVALIDARG;
    // Without a measurer set by setCellTextWidths, nothing can be fitted.
    if (!widths_) return E_FAIL;
    const int at = column - 1;
    ColumnState& state = columns_[static_cast<std::size_t>(at)];
    std::array<int, 128> ascii{};
    // The ASCII advances are asked for once here, on this thread, and every stretch then reads
    // them from the table.
    for (char32_t c = 0; c < 128; ++c) ascii[c] = widths_->characterWidth(c);
    // Only the records added since the last fit are looked at; the list of the widest keeps the
    // rest, so that fitting after each load of a range costs the new rows alone.
    const auto keep = [](std::vector<std::pair<int, std::uint32_t>>& widest, int estimate, std::uint32_t record) {
        // widest stays sorted widest first and holds at most 16: a full list whose narrowest is
        // 120 ignores an estimate of 120 or less.
        if (widest.size() == kWidestKept && estimate <= widest.back().first) return;
        // upper_bound with e > kept places a new entry after equal estimates, so the record seen
        // first at a width keeps its place.
        const auto place = std::upper_bound(widest.begin(), widest.end(), estimate,
                                            [](int e, const auto& kept) { return e > kept.first; });
        widest.insert(place, {estimate, record});
        if (widest.size() > kWidestKept) widest.pop_back();
    };
    // The records are looked at on all of the machine's cores, each taking a stretch. The font is
    // asked only on this thread: a record with a character beyond ASCII waits for it.
    struct Stretch {
        std::vector<std::pair<int, std::uint32_t>> widest;
        std::vector<std::uint32_t> waiting;
    };
    // What each second adds to the width of its minute's text with second 0; digits are ASCII.
    TimeWidths times;
    // Only the time column needs per-second deltas; they are measured with the font once per fit,
    // before any thread starts.
    if (at == 0) {
        capture::LocalDateTime time;
        // widths_ is passed as others, so every character can be measured and the optional always
        // holds a value.
        const auto widthOf = [&](const QString& text) { return *advancesOf(text, ascii, widths_); };
        const int atZero = widthOf(format_.render(time));
        for (int second = 0; second < static_cast<int>(times.secondsAdd.size()); ++second) {
            time.second = second;
            times.secondsAdd[static_cast<std::size_t>(second)] = widthOf(format_.render(time)) - atZero;
        }
    }
    // Only records from measured on are looked at; the widest list keeps the outcome for the
    // earlier ones.
    const std::size_t first = state.measured;
    const std::size_t count = records_.size() - first;
    std::vector<Stretch> stretches(stretchesFor(count));
    lookInStretches(first, count, stretches.size(), [&](std::size_t s, std::size_t begin, std::size_t end) {
        Stretch& stretch = stretches[s];
        TimeWidths ownTimes = times;  // each stretch follows its own minutes
        for (std::size_t r = begin; r < end; ++r) {
            const auto record = static_cast<std::uint32_t>(r);
            // nullptr for others keeps the font off the helper threads: a record with a character
            // beyond ASCII goes on the waiting list instead.
            const std::optional<int> estimate = estimatedWidth(record, at, ascii, nullptr, ownTimes);
            if (estimate) keep(stretch.widest, *estimate, record);
            else stretch.waiting.push_back(record);
        }
    });
    // After the threads join, each stretch's widest are merged, and the waiting records are
    // measured here with the font.
    for (const Stretch& stretch : stretches) {
        for (const auto& [estimate, record] : stretch.widest) keep(state.widest, estimate, record);
        for (const std::uint32_t record : stretch.waiting)
            keep(state.widest, *estimatedWidth(record, at, ascii, widths_, times), record);
    }
    // The next fit starts after the last record seen here.
    state.measured = records_.size();
    int width = 0;
    // Estimates only pick the candidates; the width set is the largest exact textWidth among them,
    // or 0 when widest is empty.
    for (const auto& [estimate, record] : state.widest) width = std::max(width, widths_->textWidth(recordText(record, at)));
    setColumnWidth(at, width);
    return S_OK;
}

}  // namespace orv::viewing
