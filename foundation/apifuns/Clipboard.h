#pragma once

#include <string>
#include <string_view>

namespace qdk::apifuns {

// The desktop's clipboard, for texts. Both calls throw std::runtime_error saying why when the
// process has no clipboard to use.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void setText(std::u16string_view text) = 0;
    // "" when the clipboard holds no text (nothing, or only a picture).
    virtual std::u16string text() const = 0;
};

}  // namespace qdk::apifuns
