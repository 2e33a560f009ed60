#pragma once

#include "NetworkMounter.h"

#include <QPointer>
#include <QWidget>

namespace qdk::widgets {

// Asks the mounter's questions in dialogs over a window of the application: the mounter's thread
// waits while the application's thread shows them. A window that is gone answers "no".
class DialogMountQuestions final : public netmounts::MountQuestions {
public:
    explicit DialogMountQuestions(QWidget& window);

    netmounts::PasswordAnswer askPassword(const netmounts::PasswordRequest& request) override;
    int askQuestion(const std::string& message, const std::vector<std::string>& choices) override;

private:
    QPointer<QWidget> window_;
};

}  // namespace qdk::widgets
