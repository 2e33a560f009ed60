#include "LineEditing.h"

#include "LineBreaks.h"
#include "LineReader.h"
#include "PosixFile.h"
#include "RegularFile.h"
#include "ReplacementFile.h"
#include "Utf8Char.h"
#include "Utf8Codec.h"

#include <algorithm>
#include <optional>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv::txtfile {

using qdk::apifuns::PosixFile;

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::int64_t kBackwardChunk = 64 * 1024;
constexpr std::size_t kCountChunk = std::size_t{1} << 20;

// The bytes of [from, to), fewer when the file ends sooner.
std::string readRange(const PosixFile& file, std::int64_t from, std::int64_t to)
{
    std::string bytes(static_cast<std::size_t>(to - from), '\0');
    bytes.resize(readAt(file, bytes.data(), bytes.size(), from));
    return bytes;
}

// Whether a cut at `at` would fall between the two halves of a surrogate pair.
bool splitsPair(std::u16string_view text, std::size_t at)
{
    return at > 0 && at < text.size() && text::isHighSurrogate(text[at - 1]) && text::isLowSurrogate(text[at]);
}

void cutIntoFields(std::u16string_view line, std::u16string_view separator, std::vector<std::u16string_view>& fields)
{
    fields.clear();
    std::size_t begin = 0;
    std::size_t from = 0;
    for (std::size_t at; (at = line.find(separator, from)) != std::u16string_view::npos;) {
        if (splitsPair(line, at) || splitsPair(line, at + separator.size())) {
            from = at + 1;
            continue;
        }
        fields.push_back(line.substr(begin, at - begin));
        begin = from = at + separator.size();
    }
    fields.push_back(line.substr(begin));
}

// Tells the lines of a selection from the others.
class LineSelector {
public:
    explicit LineSelector(const LineSelection& selection) : selection_(selection)
    {
        // A text that does not come back from its bytes can be no line's text.
        std::string bytes = text::encodeText(selection.content);
        if (text::decodeBytes(bytes) == selection.content) contentBytes_ = std::move(bytes);
    }

    bool byField() const { return !selection_.separator.empty(); }

    // Whether `line` is selected. By field, fields() then holds the line's fields.
    bool selects(std::string_view line)
    {
        if (!byField()) return contentBytes_ && line == *contentBytes_;
        if (selection_.field < 0) return false;
        decoded_ = text::decodeBytes(line);
        cutIntoFields(decoded_, selection_.separator, fields_);
        const auto field = static_cast<std::size_t>(selection_.field);
        return field < fields_.size() && fields_[field] == selection_.content;
    }

    const std::vector<std::u16string_view>& fields() const { return fields_; }
    int field() const { return selection_.field; }

private:
    const LineSelection& selection_;
    std::optional<std::string> contentBytes_;
    std::u16string decoded_;
    std::vector<std::u16string_view> fields_;
};

// Puts the file's lines through `writeLine` into its replacement; each line written, which
// writeLine tells by returning true, ends in CR LF.
template <class WriteLine>
void rewrite(const std::string& path, WriteLine writeLine)
{
    const PosixFile source = openRegularFile(path);
    ReplacementFile target(path);
    LineReader reader(source);
    while (const auto line = reader.next())
        if (writeLine(*line, target)) target.write(kCrLf);
    target.commit();
}

}  // namespace

void appendLine(const std::string& path, std::u16string_view content)
{
    const PosixFile file(path, O_RDWR | O_APPEND | O_CREAT | O_NOCTTY | O_NONBLOCK, 0666);
    if (!S_ISREG(file.status().st_mode))
        throw std::system_error(std::make_error_code(std::errc::invalid_argument), "open " + path + ": not a regular file");
    // Appenders of this library look at the last byte and write in turn, so that two of them never
    // both add the missing line break.
    lockExclusively(file);
    const std::int64_t size = file.status().st_size;
    std::string bytes;
    if (size > 0 && !isLineBreak(readRange(file, size - 1, size).back())) bytes = kCrLf;
    bytes += text::encodeText(content);
    bytes += kCrLf;
    try {
        file.writeAll(bytes);
    } catch (...) {
        // A line written in part is taken back. No appender of this library wrote after it, as this
        // one holds the lock; a file grown past what this write could have added has had another
        // writer, whose bytes stay. Should that fail as well, the write's own error is the one told.
        struct stat now {};
        const auto added = static_cast<std::int64_t>(bytes.size());
        if (::fstat(file.descriptor(), &now) == 0 && now.st_size > size && now.st_size <= size + added) {
            [[maybe_unused]] const int truncated = ::ftruncate(file.descriptor(), size);
        }
        throw;
    }
}

std::u16string lastLine(const std::string& path)
{
    const PosixFile file = openRegularFile(path);
    const std::int64_t size = file.status().st_size;
    std::int64_t end = size;
    if (size >= 2 && readRange(file, size - 2, size) == kCrLf) end -= 2;
    std::int64_t start = 0;
    for (std::int64_t cursor = end; cursor > 0;) {
        const std::int64_t from = std::max<std::int64_t>(0, cursor - kBackwardChunk);
        // One byte past the cursor: a pair may stand across the border of two chunks.
        const std::string chunk = readRange(file, from, std::min(cursor + 1, end));
        if (const std::size_t at = chunk.rfind(kCrLf); at != std::string::npos) {
            start = from + static_cast<std::int64_t>(at) + 2;
            break;
        }
        cursor = from;
    }
    return text::decodeBytes(readRange(file, start, end));
}

std::int64_t pieceCount(const std::string& path)
{
    const PosixFile file = openRegularFile(path);
    std::string chunk(kCountChunk, '\0');
    std::int64_t pairs = 0;
    std::int64_t offset = 0;
    char before = 0;  // the byte before the chunk
    while (const std::size_t n = readAt(file, chunk.data(), chunk.size(), offset)) {
        pairs += before == '\r' && chunk[0] == '\n';
        for (std::size_t i = 1; i < n; ++i) pairs += (chunk[i] == '\n') & (chunk[i - 1] == '\r');
        before = chunk[n - 1];
        offset += static_cast<std::int64_t>(n);
    }
    return offset == 0 ? 0 : pairs + 1;
}

void deleteLines(const std::string& path, const LineSelection& selection)
{
    LineSelector selector(selection);
    rewrite(path, [&](std::string_view line, ReplacementFile& target) {
        if (selector.selects(line)) return false;
        target.write(line);
        return true;
    });
}

void modifyLines(const std::string& path, const LineSelection& selection, std::u16string_view replacement)
{
    LineSelector selector(selection);
    const std::string replacementBytes = text::encodeText(replacement);
    const std::string separatorBytes = text::encodeText(selection.separator);
    rewrite(path, [&](std::string_view line, ReplacementFile& target) {
        if (!selector.selects(line)) {
            target.write(line);
        } else if (!selector.byField()) {
            target.write(replacementBytes);
        } else {
            const auto& fields = selector.fields();
            for (std::size_t i = 0; i < fields.size(); ++i) {
                if (i > 0) target.write(separatorBytes);
                target.write(i == static_cast<std::size_t>(selector.field()) ? replacementBytes : text::encodeText(fields[i]));
            }
        }
        return true;
    });
}

}  // namespace orv::txtfile
