#pragma once

#include <QString>

#include <cstdint>

namespace qdk::widgets {

// Shows the properties of a file or folder and returns at once: the file manager's own window
// (org.freedesktop.FileManager1 on the session bus) where one answers, else a dialog of ours
// owned by the window `owner` names. Nothing is shown for a path that does not exist.
void showProperties(std::int32_t owner, const QString& path);

}  // namespace qdk::widgets
