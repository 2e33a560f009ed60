#pragma once

#include <cstddef>
#include <cstring>

// Where lines end: at LF, CR LF or a lone CR.
namespace orv::txtfile {

inline bool isLineBreak(char c) { return c == '\n' || c == '\r'; }

// The first CR or LF in [begin, end), or null.
inline const char* firstLineBreak(const char* begin, const char* end)
{
    const auto lf = static_cast<const char*>(std::memchr(begin, '\n', static_cast<std::size_t>(end - begin)));
    const char* crEnd = lf ? lf : end;
    const auto cr = static_cast<const char*>(std::memchr(begin, '\r', static_cast<std::size_t>(crEnd - begin)));
    return cr ? cr : lf;
}

// The last CR or LF in [begin, end), or null.
inline const char* lastLineBreak(const char* begin, const char* end)
{
    const auto lf = static_cast<const char*>(::memrchr(begin, '\n', static_cast<std::size_t>(end - begin)));
    const char* crBegin = lf ? lf + 1 : begin;
    const auto cr = static_cast<const char*>(::memrchr(crBegin, '\r', static_cast<std::size_t>(end - crBegin)));
    return cr ? cr : lf;
}

}  // namespace orv::txtfile
