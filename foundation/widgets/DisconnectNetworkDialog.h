#pragma once

#include "NetworkLocationDialog.h"
#include "NetworkMount.h"

#include <vector>

class QListWidget;

namespace qdk::widgets {

// Lists the network locations mounted now (GVfs's and the network file systems of the mount
// table) and unmounts the one chosen.
class DisconnectNetworkDialog final : public NetworkLocationDialog {
public:
    explicit DisconnectNetworkDialog(QWidget* owner);

private:
    void act() override;
    void enableInput(bool enabled) override;

    QListWidget* list_ = nullptr;
    std::vector<netmounts::NetworkMount> mounts_;
};

}  // namespace qdk::widgets
