#pragma once

#include "RecordListModel.h"
#include "RecordWriter.h"

#include <QString>

namespace orv::viewing {

// Writes the rows a list shows, in its order, to a file: either the whole file, or the file as it
// was (it is written beside and renamed into place only once complete).
class ShownRecordsExport {
public:
    // An empty text when written, else what failed.
    static QString write(const RecordListModel& list, journal::RecordWriter::Format format, const QString& file);
};

}  // namespace orv::viewing
