#include "Utf8FileDecoding.h"

#include "RegularFile.h"
#include "Utf8Codec.h"

#include <cstring>
#include <string>

namespace orv::txtfile {

namespace {

constexpr std::size_t kChunk = std::size_t{1} << 20;
constexpr std::size_t kLongestSequence = 4;

// The length of the sequence that the lead byte `b` begins under strict decoding; 0 for a byte
// that begins none.
std::size_t sequenceLength(unsigned char b)
{
    if (b >= 0xC2 && b <= 0xDF) return 2;
    if (b >= 0xE0 && b <= 0xEF) return 3;
    if (b >= 0xF0 && b <= 0xF4) return 4;
    return 0;
}

// Where to stop decoding `bytes` so that no sequence is cut: before a lead byte among the last
// three whose sequence would need bytes beyond them. A lead byte is never part of an earlier
// sequence, so decoding always starts afresh there.
std::size_t safeEnd(std::string_view bytes)
{
    for (std::size_t back = 1; back < kLongestSequence && back <= bytes.size(); ++back) {
        const auto b = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((b & 0xC0) == 0x80) continue;  // a continuation byte: the lead may stand further back
        return sequenceLength(b) > back ? bytes.size() - back : bytes.size();
    }
    return bytes.size();
}

}  // namespace

void decodeUtf8File(const qdk::apifuns::PosixFile& file, std::int64_t offset,
                    const std::function<void(std::u16string_view)>& piece)
{
    std::string chunk(kChunk, '\0');
    std::size_t kept = 0;  // bytes of a sequence that the last read cut, at the chunk's front
    for (;;) {
        const std::size_t got = readAt(file, chunk.data() + kept, chunk.size() - kept, offset);
        offset += static_cast<std::int64_t>(got);
        const std::size_t size = kept + got;
        const std::size_t end = got == 0 ? size : safeEnd({chunk.data(), size});
        if (end > 0) piece(text::decodeBytes({chunk.data(), end}));
        if (got == 0) return;
        kept = size - end;
        std::memmove(chunk.data(), chunk.data() + end, kept);
    }
}

}  // namespace orv::txtfile
