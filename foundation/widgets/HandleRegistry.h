#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <map>
#include <optional>

namespace qdk::widgets {

// The handles of windows, menus and drops (window_messages.h), and what each one names. Used on
// the application's thread only; one registry serves the whole process.
class HandleRegistry {
public:
    static HandleRegistry& instance();

    // The widget's native window id, made when it has none yet, in 32 bits.
    static std::int32_t windowHandle(QWidget& window);
    // A number of the registry's own, the same for the same menu while it lives.
    std::int32_t menuHandle(QWidget& menu);
    // The widget a window or menu handle names, or null.
    QWidget* widget(std::int32_t handle);

    // Drops kept unread at the most; the oldest goes first.
    static constexpr std::size_t kPendingDrops = 64;

    // A drop of files, kept until taken.
    std::int32_t addDrop(QStringList files);
    // The files of the drop, which is then gone; nothing for a handle that names no drop.
    std::optional<QStringList> takeDrop(std::int32_t handle);

private:
    std::int32_t nextNumber();

    std::map<std::int32_t, QPointer<QWidget>> menus_;
    std::map<std::int32_t, QStringList> drops_;
    std::uint32_t next_ = 0;
};

}  // namespace qdk::widgets
