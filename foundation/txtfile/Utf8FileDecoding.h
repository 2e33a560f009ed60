#pragma once

#include "PosixFile.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace orv::txtfile {

// Decodes a file's bytes from `offset` on as text::decodeBytes does with all of them at once,
// handing the text out piece by piece, so that no copy of the whole file is ever held. Throws
// std::system_error naming read(2).
void decodeUtf8File(const qdk::apifuns::PosixFile& file, std::int64_t offset,
                    const std::function<void(std::u16string_view)>& piece);

}  // namespace orv::txtfile
