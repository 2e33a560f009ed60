#pragma once

#include <cstdint>
#include <span>

namespace qdk::genfuns {

// A character set by its code page number, with the name callers give iconv and the library's
// TxtFile methods, and an English description.
struct CodePage {
    std::int32_t number;
    const char* bodyCharset;
    const char* description;
};

// The code pages the library describes, by number. Each description is also the library's string
// resource whose id is the code page number (string_resources.h), so that the registry can refer
// to it as the platform's code page records refer to their descriptions.
std::span<const CodePage> codePageCatalogue();

// Whether glibc's iconv converts between the set and UTF-8 in both directions.
bool iconvKnows(const char* charset);

}  // namespace qdk::genfuns
