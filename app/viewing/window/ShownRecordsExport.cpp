/*
 * Writes the rows a list model shows, in its row order, through a RecordWriter into a QSaveFile.
 * The header goes first, then each record's time and fields. Text is flushed whenever it reaches
 * 64 KiB and once more before commit. A failed open, a short write or a failed commit returns the
 * file's error string, and success returns an empty one.
 */
#include "ShownRecordsExport.h"

#include <QSaveFile>

#include <string>

namespace orv::viewing {

namespace {

// Buffered text reaching this size (65536 bytes) is flushed, so memory stays bounded whatever the
// row count.
constexpr std::size_t kPieceBytes = std::size_t(1) << 16;

}  // namespace

QString ShownRecordsExport::write(const RecordListModel& list, journal::RecordWriter::Format format, const QString& file)
{
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) return out.errorString();
    const journal::RecordWriter writer(format);
    const LogRecords& records = list.records();
    std::string text;
    writer.appendHeader(text);
    const auto flush = [&] {
        const bool written = out.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size());
        text.clear();
        return written;
    };
    for (int row = 0; row < list.rowCount(); ++row) {
        const std::uint32_t record = list.recordAt(row);
        journal::RecordWriter::Fields fields;
        for (std::size_t f = 0; f < fields.size(); ++f) fields[f] = records.field(record, static_cast<LogRecords::Field>(f));
        writer.appendRecord(text, records.time(record), fields);
        // Returning before commit() leaves the target file as it was, because QSaveFile discards
        // its work without a commit.
        if (text.size() >= kPieceBytes && !flush()) return out.errorString();
    }
    if (!flush() || !out.commit()) return out.errorString();
    return {};
}

}  // namespace orv::viewing
