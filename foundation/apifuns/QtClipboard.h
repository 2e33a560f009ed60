#pragma once

#include "Clipboard.h"

namespace qdk::apifuns {

// The clipboard of the process's Qt GUI application. It is there only in a process that has one,
// and only on that application's thread: Qt's clipboard belongs to it.
class QtClipboard final : public Clipboard {
public:
    void setText(std::u16string_view text) override;
    std::u16string text() const override;
};

}  // namespace qdk::apifuns
