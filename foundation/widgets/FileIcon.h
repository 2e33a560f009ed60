#pragma once

#include <QString>

#include <cstdint>

namespace qdk::widgets {

// Draws the icon the desktop shows for a file or folder at 16 pixels into the target `small`
// names and at 32 pixels into `big` (window_messages.h: a QLabel shows it as its picture at its
// top left, a button as its icon). A target that names nothing is passed over; nothing is drawn
// for a path that does not exist.
void drawFileIcon(const QString& path, std::int32_t small, std::int32_t big);

}  // namespace qdk::widgets
