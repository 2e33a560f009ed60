/*
 * Tells an encoding from bytes: a byte-order mark decides first, otherwise Utf8FormScan judges the
 * bytes. The scan keeps its count of continuation bytes still due, and its flags, between feed
 * calls, so a sequence cut by a chunk border is judged whole. finish gives the answer once all
 * bytes are fed. detectFileEncoding reads 1 MiB chunks and stops early once feed returns false.
 */
#include "EncodingDetection.h"

#include "RegularFile.h"
#include "Utf8Char.h"

#include <optional>

namespace orv::txtfile {

namespace {

// Only the first chunk is checked for a mark.
constexpr std::size_t kScanChunk = std::size_t{1} << 20;

std::optional<TextEncoding> encodingByMark(std::string_view start)
{
    if (start.starts_with("\xFF\xFE")) return TextEncoding::Utf16LittleEndian;
    if (start.starts_with("\xFE\xFF")) return TextEncoding::Utf16BigEndian;
    if (start.starts_with("\xEF\xBB")) return TextEncoding::Utf8;
    return std::nullopt;
}

// The number of continuation bytes that the lead byte `b` asks for, or nothing when it leads no form.
std::optional<std::size_t> continuationsAfter(unsigned char b)
{
    // For example, 0xC3 asks for 1, 0xE2 for 2 and 0xF0 for 3, while 0x80 to 0xBF and 0xFE to 0xFF
    // lead nothing.
    if ((b & 0xE0) == 0xC0) return 1;
    if ((b & 0xF0) == 0xE0) return 2;
    if ((b & 0xF8) == 0xF0) return 3;
    if ((b & 0xFC) == 0xF8) return 4;
    if ((b & 0xFE) == 0xFC) return 5;
    return std::nullopt;
}

}  // namespace

std::u16string_view nameOf(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8: return u"UTF-8";
    case TextEncoding::Utf16LittleEndian: return u"Unicode";
    case TextEncoding::Utf16BigEndian: return u"UnicodeBigEndian";
    case TextEncoding::Ansi: break;
    }
    return u"ANSI";
}

bool Utf8FormScan::feed(std::string_view bytes)
{
    auto p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto end = p + bytes.size();
    while (p < end && !broken_) {
        if (continuationsDue_ > 0) {
            // The due count still drops when the byte breaks the form; the loop then ends on
            // broken_.
            broken_ = (*p++ & 0xC0) != 0x80;
            --continuationsDue_;
            continue;
        }
        // With a full block left, asciiPrefix skips the ASCII run; a run shorter than the block
        // stops at a byte that is taken below as a lead.
        if (static_cast<std::size_t>(end - p) >= text::kAsciiBlock) {
            const std::size_t ascii = text::asciiPrefix(p);
            p += ascii;
            if (ascii == text::kAsciiBlock) continue;
        } else if (*p < 0x80) {
            ++p;
            continue;
        }
        const auto due = continuationsAfter(*p++);
        broken_ = !due;
        continuationsDue_ = due.value_or(0);
        sawNonAscii_ = true;
    }
    return !broken_;
}

TextEncoding Utf8FormScan::finish() const
{
    // For example, "abc" gives Ansi, C3 A9 gives Utf8, and a lone C3 at the end gives Ansi.
    return broken_ || continuationsDue_ > 0 || !sawNonAscii_ ? TextEncoding::Ansi : TextEncoding::Utf8;
}

TextEncoding detectEncoding(std::string_view bytes)
{
    if (const auto marked = encodingByMark(bytes)) return *marked;
    Utf8FormScan scan;
    scan.feed(bytes);
    return scan.finish();
}

TextEncoding detectFileEncoding(const std::string& path)
{
    const qdk::apifuns::PosixFile file = openRegularFile(path);
    std::string chunk(kScanChunk, '\0');
    // A short first read leaves the chunk only as long as the bytes it got.
    chunk.resize(readAt(file, chunk.data(), chunk.size(), 0));
    if (const auto marked = encodingByMark(chunk)) return *marked;
    Utf8FormScan scan;
    std::int64_t offset = 0;
    // The loop ends on an empty read, which is the end of the file, or as soon as the scan is
    // broken.
    while (!chunk.empty() && scan.feed(chunk)) {
        offset += static_cast<std::int64_t>(chunk.size());
        // The chunk grows back to full size before each read.
        chunk.resize(kScanChunk);
        chunk.resize(readAt(file, chunk.data(), chunk.size(), offset));
    }
    return scan.finish();
}

}  // namespace orv::txtfile
