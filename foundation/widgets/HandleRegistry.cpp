#include "HandleRegistry.h"

#include <QApplication>

#include <iterator>

namespace qdk::widgets {

namespace {

// X11 window ids use the low 29 bits, so numbers with the top bit set never name a native window.
constexpr std::uint32_t kOwnNumberBit = 0x80000000u;

}  // namespace

HandleRegistry& HandleRegistry::instance()
{
    static HandleRegistry registry;
    return registry;
}

std::int32_t HandleRegistry::windowHandle(QWidget& window)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(window.winId()));
}

std::int32_t HandleRegistry::nextNumber()
{
    next_ = (next_ + 1) & ~kOwnNumberBit;
    if (next_ == 0) next_ = 1;
    return static_cast<std::int32_t>(next_ | kOwnNumberBit);
}

std::int32_t HandleRegistry::menuHandle(QWidget& menu)
{
    for (auto it = menus_.begin(); it != menus_.end();) {
        if (!it->second) {
            it = menus_.erase(it);
            continue;
        }
        if (it->second == &menu) return it->first;
        ++it;
    }
    const std::int32_t number = nextNumber();
    menus_.emplace(number, &menu);
    return number;
}

QWidget* HandleRegistry::widget(std::int32_t handle)
{
    if (handle == 0) return nullptr;
    if (const auto menu = menus_.find(handle); menu != menus_.end() && menu->second) return menu->second;
    const auto id = static_cast<std::uint32_t>(handle);
    if (QWidget* found = QWidget::find(static_cast<WId>(id))) return found;
    // Where native ids are wider than 32 bits the caller holds their low half.
    for (QWidget* each : QApplication::allWidgets())
        if (each->internalWinId() != 0 && static_cast<std::uint32_t>(each->internalWinId()) == id) return each;
    return nullptr;
}

std::int32_t HandleRegistry::addDrop(QStringList files)
{
    // A client that takes the drop message but never reads it would otherwise keep every drop.
    if (drops_.size() >= kPendingDrops) drops_.erase(drops_.begin());
    const std::int32_t number = nextNumber();
    drops_[number] = std::move(files);
    return number;
}

std::optional<QStringList> HandleRegistry::takeDrop(std::int32_t handle)
{
    const auto drop = drops_.find(handle);
    if (drop == drops_.end()) return std::nullopt;
    QStringList files = std::move(drop->second);
    drops_.erase(drop);
    return files;
}

}  // namespace qdk::widgets
