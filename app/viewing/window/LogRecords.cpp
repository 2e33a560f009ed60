/*
 * Stores parsed log lines compactly: each record's five fields are copied end to end into large
 * heap chunks that are never reallocated, and a record holds only a pointer to its text, the five
 * lengths and a packed time key. Chunks are owned through unique_ptr and never resized, so moving
 * their ownership between LogRecords in append or in the move operations leaves every record's
 * text pointer valid. A field is read back by summing the lengths before it, and the time is
 * decoded from the key.
 */
#include "LogRecords.h"

#include "LogLineFields.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>

namespace orv::viewing {

namespace {

// Chunk size for ordinary records; a record needing more than a quarter of this gets its own
// buffer.
constexpr std::size_t kChunkBytes = std::size_t(1) << 20;

// Packs the time into one number, each part shifted past the next smaller one, so numeric order is
// time order: second and minute take 6 bits (up to 63), hour and day 5, month 4. For minute 5 and
// second 9 the low 12 bits are 5*64+9 = 329.
std::uint64_t keyOf(const capture::LocalDateTime& t)
{
    std::uint64_t key = static_cast<std::uint64_t>(t.date.year);
    key = key * 16 + static_cast<std::uint64_t>(t.date.month);
    key = key * 32 + static_cast<std::uint64_t>(t.date.day);
    key = key * 32 + static_cast<std::uint64_t>(t.hour);
    key = key * 64 + static_cast<std::uint64_t>(t.minute);
    return key * 64 + static_cast<std::uint64_t>(t.second);
}

}  // namespace

LogRecords::LogRecords(LogRecords&& other) noexcept
    : records_(std::move(other.records_)),
      chunks_(std::move(other.chunks_)),
      free_(std::exchange(other.free_, nullptr)),
      freeBytes_(std::exchange(other.freeBytes_, 0))
{
    // Clearing makes the moved-from object's emptiness explicit rather than relying on the state a
    // move leaves.
    other.records_.clear();
    other.chunks_.clear();
}

LogRecords& LogRecords::operator=(LogRecords&& other) noexcept
{
    records_ = std::move(other.records_);
    chunks_ = std::move(other.chunks_);
    free_ = std::exchange(other.free_, nullptr);
    freeBytes_ = std::exchange(other.freeBytes_, 0);
    other.records_.clear();
    other.chunks_.clear();
    return *this;
}

bool LogRecords::addLine(std::string_view line)
{
    const auto parsed = journal::LogLineFields::split(line);
    if (!parsed) return false;
    // Fields are mostly stored without escapes and copied as they are; the others are unescaped.
    std::array<std::string, kFieldCount> unescaping;
    std::array<std::string_view, kFieldCount> fields;
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // Each view points either into `line` or into unescaping[i], both of which stay alive
        // until the copy below.
        fields[i] = parsed->unescaped(static_cast<journal::LogLineFields::Field>(i), unescaping[i]);
        bytes += fields[i].size();
    }
    // Only a rename keeps its new name; the bytes it would take are taken off the total before
    // reserving.
    if (fields[Action] != "Renamed") {
        bytes -= fields[NewName].size();
        fields[NewName] = {};
    }
    char* text = reserve(bytes);
    Record record{text, {}, keyOf(parsed->time)};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // memcpy with a null pointer is undefined even for zero bytes, and an empty view may hold
        // one.
        if (!fields[i].empty()) std::memcpy(text, fields[i].data(), fields[i].size());
        text += fields[i].size();
        record.lengths[i] = static_cast<std::uint32_t>(fields[i].size());
    }
    records_.push_back(record);
    return true;
}

char* LogRecords::reserve(std::size_t bytes)
{
    // With 1 MiB chunks: 100 bytes left and a 200-byte record opens a fresh chunk, leaving those
    // 100 unused; a 300 KiB record gets its own buffer and the 100 bytes stay open for later
    // records.
    if (bytes > freeBytes_) {
        // A record longer than a chunk gets a chunk of its own; the current one stays open.
        if (bytes > kChunkBytes / 4) {
            chunks_.push_back(std::make_unique_for_overwrite<char[]>(bytes));
            return chunks_.back().get();
        }
        chunks_.push_back(std::make_unique_for_overwrite<char[]>(kChunkBytes));
        free_ = chunks_.back().get();
        freeBytes_ = kChunkBytes;
    }
    // reserve(0) with no open chunk returns free_ as it is, possibly null; addLine then copies
    // nothing through it.
    char* at = free_;
    free_ += bytes;
    freeBytes_ -= bytes;
    return at;
}

void LogRecords::append(LogRecords&& other)
{
    // With nothing held, taking `other` whole by move is cheaper than copying its records one by
    // one.
    if (records_.empty()) {
        *this = std::move(other);
        return;
    }
    // Records are copied as plain structs; their text pointers stay valid because only ownership
    // of the chunks they point into moves over.
    records_.insert(records_.end(), other.records_.begin(), other.records_.end());
    chunks_.insert(chunks_.end(), std::make_move_iterator(other.chunks_.begin()),
                   std::make_move_iterator(other.chunks_.end()));
    // The other's open chunk is ours now and may take the next records.
    if (other.freeBytes_ > freeBytes_) {
        free_ = other.free_;
        freeBytes_ = other.freeBytes_;
    }
    other.clear();
}

void LogRecords::clear()
{
    records_.clear();
    // shrink_to_fit releases the record array's capacity, not just its elements.
    records_.shrink_to_fit();
    chunks_.clear();
    free_ = nullptr;
    freeBytes_ = 0;
}

std::string_view LogRecords::field(std::size_t record, Field field) const
{
    const Record& r = records_[record];
    std::size_t offset = 0;
    // A field's offset is the sum of the lengths before it: with lengths 3, 7, 12 and so on, the
    // Path field starts at byte 10.
    for (int i = 0; i < field; ++i) offset += r.lengths[static_cast<std::size_t>(i)];
    return {r.text + offset, r.lengths[static_cast<std::size_t>(field)]};
}

capture::LocalDateTime LogRecords::time(std::size_t record) const
{
    std::uint64_t key = records_[record].timeKey;
    capture::LocalDateTime t;
    // Decodes in the reverse order of keyOf, peeling off the lowest part first.
    t.second = static_cast<int>(key % 64);
    key /= 64;
    t.minute = static_cast<int>(key % 64);
    key /= 64;
    t.hour = static_cast<int>(key % 32);
    key /= 32;
    t.date.day = static_cast<int>(key % 32);
    key /= 32;
    t.date.month = static_cast<int>(key % 16);
    t.date.year = static_cast<int>(key / 16);
    return t;
}

}  // namespace orv::viewing
