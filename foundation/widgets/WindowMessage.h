#pragma once

#include <cstdint>

namespace qdk::widgets {

// A message for a window: its number and its two parameters (window_messages.h).
struct WindowMessage {
    std::int32_t message;
    std::int32_t wParam;
    std::int32_t lParam;
};

}  // namespace qdk::widgets
