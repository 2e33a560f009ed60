#pragma once

#include "NetworkLocationDialog.h"

class QLineEdit;

namespace qdk::widgets {

// Mounts a network location (smb://, sftp://, ftp://, dav://, davs://, nfs://) through GVfs, as the
// file manager's "connect to server" does, asking for a user name and password when the server
// wants them. Where GVfs cannot mount such locations, it says so.
class ConnectNetworkDialog final : public NetworkLocationDialog {
public:
    explicit ConnectNetworkDialog(QWidget* owner);

private:
    void act() override;
    void enableInput(bool enabled) override;

    QLineEdit* address_ = nullptr;
};

}  // namespace qdk::widgets
