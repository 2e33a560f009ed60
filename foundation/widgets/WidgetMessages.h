#pragma once

#include "WindowMessage.h"

class QWidget;

namespace qdk::widgets {

// Acts on a message the way the widget's kind understands it (window_messages.h); any other
// message reaches the widget as a QdkWindowMessage event.
void deliverMessage(QWidget& widget, const WindowMessage& message);

// The same, once the application's event loop comes to it; nothing if the widget is gone by then.
void postMessage(QWidget& widget, const WindowMessage& message);

}  // namespace qdk::widgets
