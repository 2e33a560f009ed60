#pragma once

namespace qdk::genfuns {

// Lets the calling program's pending user-interface events run once: those of the Qt application
// when this thread is the one it runs on; nothing in a program without one, or on another thread.
void letPendingEventsRun();

}  // namespace qdk::genfuns
