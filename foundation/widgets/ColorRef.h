#pragma once

#include <QColor>

#include <cstdint>

namespace qdk::widgets {

// A colour given as 0x00BBGGRR.
inline QColor colorOfRef(std::int32_t colorRef)
{
    const auto value = static_cast<std::uint32_t>(colorRef);
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

}  // namespace qdk::widgets
