#pragma once

#include "LogEntry.h"
#include "RecordKey.h"

#include <deque>

namespace orv::capture {

// A record on its way into its day's file, with the key its repeat test and the file's index use.
struct KeyedEntry {
    LogEntry entry;
    RecordKey key;
};

using KeyedEntries = std::deque<KeyedEntry>;

}  // namespace orv::capture
