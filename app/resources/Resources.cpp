#include "Resources.h"

#include <QtGlobal>

#include <mutex>

// Outside any namespace: the macro declares the resource's own function where it stands.
static void registerOrvaneResources() { Q_INIT_RESOURCE(orvane); }

namespace orv {

void useResources()
{
    static std::once_flag registered;
    std::call_once(registered, registerOrvaneResources);
}

}  // namespace orv
