#pragma once

#include "WindowMessage.h"

#include <qdk_orv/control_window.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The window helpers of APIFuns and the Qt side of GenFuns's captions, over the widgets of the
// process's QApplication (window_messages.h). Off that application's thread, or in a process
// without one, every function does nothing and answers 0, "" or null.
namespace qdk::widgets {

void sendMessage(std::int32_t handle, const WindowMessage& message);
void postMessage(std::int32_t handle, const WindowMessage& message);

// The message of an edit command word of TxtOperate, compared with letter case; nothing for
// another word.
std::optional<WindowMessage> editCommand(std::u16string_view word);

// The menu bar of a window, the pop-up menu at a position of a menu; 0 when there is none.
std::int32_t menuBarOf(std::int32_t window);
std::int32_t subMenuOf(std::int32_t menu, std::int32_t position);
// Marks the entry at `position` of the menu and unmarks its other entries; an entry that is no
// command (a separator) or a position outside the menu changes nothing.
void markRadioEntry(std::int32_t menu, std::int32_t position);

// The first top-level window with this title, shown or hidden; 0 when there is none.
std::int32_t windowTitled(std::u16string_view title);

void acceptDroppedFiles(std::int32_t widget, bool accept);
// The first file of a drop, which is released; "" for a handle that names no drop.
std::u16string takeDroppedFile(std::int32_t drop);

// Colours the column header of a list view, or gives it back its own colours.
void colorListHeader(std::int32_t list, std::int32_t background, std::int32_t text);
void uncolorListHeader();

// The window as a Target of SetMenuCaption and SetTip, with one reference; null when the
// handle names no widget.
IControlWindow* controlWindowOf(std::int32_t window);

}  // namespace qdk::widgets
