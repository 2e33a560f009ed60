#pragma once

#include <qdk_orv/com_ptr.h>
#include <qdk_orv/control_window.h>

namespace qdk::genfuns {

// The window a Target of SetMenuCaption and SetTip stands for: the Target itself when it is a
// control window, the Qt window its handle names when it answers IID_IWindowHandle; else none.
ComPtr<IControlWindow> controlWindowOf(IUnknown* target);

}  // namespace qdk::genfuns
