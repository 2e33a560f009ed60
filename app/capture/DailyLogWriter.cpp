#include "DailyLogWriter.h"

#include <QSignalBlocker>
#include <QtGlobal>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <system_error>
#include <utility>

namespace orv::capture {

namespace {

constexpr int kRepeatSeconds = 5;
// Lines a single write carries at most, so that records kept for long go out in pieces of a few
// hundred kilobytes.
constexpr std::size_t kMostLinesPerWrite = 4096;

}  // namespace

DailyLogWriter::DailyLogWriter(std::filesystem::path logsFolder, const Clock& clock, LogFileSystem& fileSystem,
                               std::chrono::milliseconds retryInterval, KeptLimit keptLimit, QObject* parent)
    : QObject(parent), clock_(clock), keptLimit_(keptLimit), dayFile_(fileSystem, std::move(logsFolder))
{
    retryTimer_.setSingleShot(true);
    retryTimer_.setInterval(retryInterval);
    connect(&retryTimer_, &QTimer::timeout, this, &DailyLogWriter::retryKeptRecords);
}

DailyLogWriter::~DailyLogWriter()
{
    const std::size_t dropped = lost_;
    if (!kept_.empty()) {
        const QSignalBlocker quiet(this);
        retryKeptRecords();
    }
    const std::size_t lost = dropped + kept_.size();
    if (lost == 0) return;
    qWarning("Orvane: %zu activity records could not be written to %s", lost,
             dayFile_.path().parent_path().parent_path().c_str());
    emit recordsLost(lost);
}

void DailyLogWriter::write(const ActivityRecord& record) { write(std::vector<ActivityRecord>{record}); }

void DailyLogWriter::write(std::vector<ActivityRecord> records)
{
    LocalDateTime now;
    try {
        now = clock_.now();
    } catch (const std::system_error& error) {
        // Without a time there is no day to store the records in, nor a line to write: they are
        // lost, and counted as such, so that their loss is told when writing goes on.
        reportFailure(error.what());
        lost_ += records.size();
        return;
    }
    try {
        dayFile_.refresh(now.date);
    } catch (const std::system_error& error) {
        reportFailure(error.what());
    }
    for (ActivityRecord& record : records) {
        RecordKey key(record);
        KeyedEntry next{{now, std::move(record)}, std::move(key)};
        if (!repeatsStoredRecord(next.entry, next.key)) keep(std::move(next));
    }
    // A repeat, too, is a sign of life worth trying the records kept so far for.
    if (!kept_.empty()) writeKeptRecords();
    // Only what could not be written counts against the limit.
    while (kept_.size() > keptLimit_.records || (keptBytes_ > keptLimit_.bytes && kept_.size() > 1)) dropOldestKept();
}

// Lines on disk come before the records kept in memory, so the file's first line decides when
// there is one.
bool DailyLogWriter::repeatsStoredRecord(const LogEntry& entry, const RecordKey& key)
{
    std::optional<int> first;
    try {
        first = dayFile_.firstSecondsOfDay(entry.time.date, key);
    } catch (const std::system_error& error) {
        reportFailure(error.what());
    }
    if (!first) {
        const auto kept = firstKept_.find(keptKey(entry.time.date, key));
        if (kept != firstKept_.end()) first = kept->second;
    }
    return first && std::abs(entry.time.secondsOfDay() - *first) < kRepeatSeconds;
}

void DailyLogWriter::keep(KeyedEntry kept)
{
    firstKept_.try_emplace(keptKey(kept.entry.time.date, kept.key), kept.entry.time.secondsOfDay());
    keptBytes_ += footprint(kept);
    kept_.push_back(std::move(kept));
}

void DailyLogWriter::dropOldestKept()
{
    const KeyedEntry& oldest = kept_.front();
    // A later record of the same key is no repeat of one that will never be stored.
    const auto first = firstKept_.find(keptKey(oldest.entry.time.date, oldest.key));
    if (first != firstKept_.end() && first->second == oldest.entry.time.secondsOfDay()) firstKept_.erase(first);
    keptBytes_ -= footprint(oldest);
    kept_.pop_front();
    ++lost_;
}

// Some time has passed since the file was looked at: look again before writing.
void DailyLogWriter::retryKeptRecords()
{
    if (kept_.empty()) return;
    try {
        dayFile_.refresh(kept_.front().entry.time.date);
    } catch (const std::system_error& error) {
        reportFailure(error.what());
    }
    writeKeptRecords();
}

void DailyLogWriter::writeKeptRecords()
{
    while (!kept_.empty()) {
        const LocalDate date = kept_.front().entry.time.date;
        const auto limit = kept_.begin() + static_cast<std::ptrdiff_t>(std::min(kept_.size(), kMostLinesPerWrite));
        const auto end = std::find_if(kept_.begin(), limit, [&](const KeyedEntry& kept) { return kept.entry.time.date != date; });
        try {
            dayFile_.append(kept_.begin(), end);
        } catch (const std::system_error& error) {
            reportFailure(error.what());
            retryTimer_.start();
            return;
        }
        std::vector<LogEntry> stored;
        stored.reserve(static_cast<std::size_t>(end - kept_.begin()));
        for (auto it = kept_.begin(); it != end; ++it) {
            keptBytes_ -= footprint(*it);
            stored.push_back(std::move(it->entry));
        }
        kept_.erase(kept_.begin(), end);
        // The kept records are in order again before anyone hears of the stored ones.
        for (const LogEntry& entry : stored) emit recordStored(entry, dayFile_.path());
    }
    firstKept_.clear();
    keptBytes_ = 0;
    retryTimer_.stop();
    if (failing_) {
        failing_ = false;
        emit writingResumed();
    }
    if (lost_ > 0) emit recordsLost(std::exchange(lost_, 0));
}

void DailyLogWriter::reportFailure(const char* reason)
{
    if (failing_) return;
    failing_ = true;
    emit writingFailed(QString::fromUtf8(reason));
}

std::string DailyLogWriter::keptKey(const LocalDate& date, const RecordKey& key)
{
    const std::int32_t day = date.year * 10000 + date.month * 100 + date.day;
    std::string text(reinterpret_cast<const char*>(&day), sizeof day);
    text += key.text();
    return text;
}

// What a kept record takes in memory, its entry in firstKept_ included, near enough for a limit.
std::size_t DailyLogWriter::footprint(const KeyedEntry& kept)
{
    constexpr std::size_t kMapNode = 64;
    std::size_t bytes = sizeof(KeyedEntry) + kMapNode + 2 * kept.key.text().size();
    for (const auto field : kept.entry.record.fields()) bytes += field.size();
    return bytes;
}

}  // namespace orv::capture
