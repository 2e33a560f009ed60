#pragma once

#include <qdk_orv/control_window.h>

#include <optional>
#include <string>
#include <string_view>

namespace qdk::genfuns {

// Captions and tooltips of a window's controls from a profile file whose section named like the
// window holds one entry per item: "name", "name(index)" for an element of a control array,
// "name.Buttons(i)" and "name.Panels(i)" for the buttons of a toolbar and the panels of a status
// bar. A control whose name, index or kind cannot be read, and an entry that cannot be read, are
// passed over.

// The file to read: `given` when a file of that name exists, else `defaultName` in `folder`
// when that exists; nothing when neither does. An empty `folder` is none.
std::optional<std::string> chooseProfileFile(const std::string& given, const std::string& folder,
                                             std::string_view defaultName);

enum class ProfileItems { MenuCaptions, Tips };

// SetMenuCaption and SetTip: the items of the window that `target` stands for (CaptionTarget.h)
// from the file chosen among `givenFile` and menus.dll or tips.dll beside the library. Nothing
// changes when there is no such window or neither file exists.
void applyProfile(IUnknown* target, const std::string& givenFile, ProfileItems items);

// Each menu entry whose entry holds a text gets it as its caption; the others keep theirs.
void setMenuCaptions(IControlWindow& window, const std::string& profile);

// Every toolbar button, status bar panel and control with a tooltip of its own gets the text of
// its entry as its tooltip, "" where the file has no entry for it.
void setTips(IControlWindow& window, const std::string& profile);

}  // namespace qdk::genfuns
