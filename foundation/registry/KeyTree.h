#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qdk::registry {

// A value as stored: its name ("" for the key's default value), its type number and its bytes.
// Texts are stored as their UTF-8 bytes (lossless, see Utf8Codec.h) with a terminating NUL.
struct StoredValue {
    std::u16string name;
    std::uint32_t type = 0;
    std::string data;
};

// A key with everything below it, as export and import move it.
struct KeyTree {
    std::u16string name;
    std::vector<StoredValue> values;  // in the order the key lists them
    std::vector<KeyTree> subkeys;
};

}  // namespace qdk::registry
