// For Qt clients: the event by which APIFuns hands a widget a window message (window_messages.h).
#ifndef QDK_ORV_QT_WINDOW_MESSAGE_H
#define QDK_ORV_QT_WINDOW_MESSAGE_H

#include <QEvent>

#include <cstdint>

// A message SendMsg or PostMsg does not act on itself, and WM_DROPFILES for a drop. A widget that
// handles one returns true from its event(); a drop whose message nobody handles is released,
// and of drops handled but never read by DropFiles the 64 latest are kept.
class QdkWindowMessage final : public QEvent {
public:
    // A fixed number above QEvent::User, the same in the library and in every client.
    static constexpr QEvent::Type kType = static_cast<QEvent::Type>(QEvent::User + 0x400);

    QdkWindowMessage(std::int32_t message, std::int32_t wParam, std::int32_t lParam)
        : QEvent(kType), message(message), wParam(wParam), lParam(lParam)
    {
    }

    const std::int32_t message;
    const std::int32_t wParam;
    const std::int32_t lParam;
};

#endif
