#pragma once

class QApplication;

namespace qdk::widgets {

// The process's QApplication when the caller runs on its thread, else null: widgets may be
// touched only there, and a process without one has no widgets at all.
QApplication* applicationHere();

}  // namespace qdk::widgets
