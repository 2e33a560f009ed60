#pragma once

#include "NetworkMounter.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace qdk::widgets {

// Asks for what a server needs to mount a location: user name, domain, password, or to connect
// anonymously where the server allows it.
class PasswordDialog final : public QDialog {
public:
    PasswordDialog(const netmounts::PasswordRequest& request, QWidget* owner);

    netmounts::PasswordAnswer answer() const;

private:
    QLineEdit* user_ = nullptr;
    QLineEdit* domain_ = nullptr;
    QLineEdit* password_ = nullptr;
    QCheckBox* anonymous_ = nullptr;
};

}  // namespace qdk::widgets
