#pragma once

#include "ActivityRecord.h"
#include "Clock.h"
#include "DayLogFile.h"
#include "KeyedEntry.h"
#include "LogEntry.h"
#include "LogFileSystem.h"
#include "RecordKey.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

namespace orv::capture {

// Stores each record as one line of the daily log file of its local date, unless the same
// record (all five fields, letter case ignored) was stored less than five seconds earlier: the
// day's first line of the record decides, compared by time of day. A batch of records is stamped
// with one time and goes to the file with one write; a repeat within the batch counts as well.
//
// A record that cannot be written (a full disk, a folder that cannot be made) is kept in memory;
// records kept are written in order, before any later one, at the next record or when the retry
// timer fires. The failure is signalled once, when it starts, and its end once as well. Memory
// for kept records is limited: beyond the limit the oldest are dropped, and how many were lost is
// signalled once, when writing resumes or when the writer goes. Records that come while the time
// cannot be read have no day and no time to be stored with: they count as lost as well.
//
// Lives on the user-interface thread; the records are on disk (or kept) before write() returns.
class DailyLogWriter : public QObject {
    Q_OBJECT

public:
    struct KeptLimit {
        std::size_t records;
        std::size_t bytes;
    };
    static constexpr KeptLimit kKeptLimit{1'000'000, std::size_t{256} << 20};

    DailyLogWriter(std::filesystem::path logsFolder, const Clock& clock, LogFileSystem& fileSystem,
                   std::chrono::milliseconds retryInterval = std::chrono::seconds(2), KeptLimit keptLimit = kKeptLimit,
                   QObject* parent = nullptr);
    // Makes a last attempt to write the records it keeps.
    ~DailyLogWriter() override;

    void write(const ActivityRecord& record);
    void write(std::vector<ActivityRecord> records);

    std::size_t keptRecords() const { return kept_.size(); }

signals:
    // A line was stored in dailyFile.
    void recordStored(const orv::capture::LogEntry& entry, const std::filesystem::path& dailyFile);
    // Records can no longer be written, for the reason given; they are kept until they can.
    void writingFailed(const QString& reason);
    // Every kept record has been written.
    void writingResumed();
    // So many records were dropped, oldest first, while writing failed, or were still kept when
    // the writer went.
    void recordsLost(std::size_t count);

private:
    bool repeatsStoredRecord(const LogEntry& entry, const RecordKey& key);
    void keep(KeyedEntry kept);
    void dropOldestKept();
    void retryKeptRecords();
    void writeKeptRecords();
    void reportFailure(const char* reason);
    static std::string keptKey(const LocalDate& date, const RecordKey& key);
    static std::size_t footprint(const KeyedEntry& kept);

    const Clock& clock_;
    const KeptLimit keptLimit_;
    DayLogFile dayFile_;
    KeyedEntries kept_;
    std::size_t keptBytes_ = 0;
    std::size_t lost_ = 0;
    // Time of day of the first kept record of each date and key, for the repeat test of records
    // whose earlier lines are not on disk yet.
    std::unordered_map<std::string, int> firstKept_;
    QTimer retryTimer_;
    bool failing_ = false;
};

}  // namespace orv::capture
