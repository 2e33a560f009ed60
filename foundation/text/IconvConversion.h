#pragma once

#include <string>
#include <string_view>

#include <iconv.h>

namespace orv::text {

// One glibc iconv(3) conversion between two named character sets, open for the object's life.
// Conversions are strict: nothing is dropped, replaced or transliterated unless a name asks for it
// (glibc's "//TRANSLIT" and "//IGNORE" suffixes).
class IconvConversion {
public:
    // Throws std::system_error naming iconv_open and both names when glibc knows no such
    // conversion, std::invalid_argument for a name that holds a NUL byte.
    IconvConversion(const std::string& to, const std::string& from);
    ~IconvConversion();
    IconvConversion(const IconvConversion&) = delete;
    IconvConversion& operator=(const IconvConversion&) = delete;

    // The whole of `input` converted, from the initial shift state to the final one. Throws
    // std::system_error naming iconv and the input offset when the input holds a sequence that is
    // invalid in the source set or cut off at its end, or a character the target set cannot hold.
    std::string convert(std::string_view input);

private:
    iconv_t descriptor_;
    std::string what_;  // "to <- from", for error messages
};

}  // namespace orv::text
