#pragma once

#include "DialogMountQuestions.h"
#include "NetworkMounter.h"

#include <QDialog>

#include <functional>

class QDialogButtonBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace qdk::widgets {

// What the two network-location dialogs share: a status line, an action button, and one mount or
// unmount at a time, during which the input is off and the cursor busy. The dialog closes when the
// operation is done; a failure is told in the status line; Cancel cancels the operation first.
class NetworkLocationDialog : public QDialog {
public:
    ~NetworkLocationDialog() override;

    void done(int result) override;

protected:
    NetworkLocationDialog(QWidget* owner, const QString& title, const QString& action);

    // Where subclasses put their input, above the status line.
    QVBoxLayout& content() { return *content_; }
    QPushButton& actionButton();
    void say(const QString& text);

    // Called when the action button is pressed.
    virtual void act() = 0;
    virtual void enableInput(bool enabled) = 0;

    using Start = std::function<void(netmounts::NetworkMounter&, netmounts::MountQuestions&,
                                     netmounts::NetworkMounter::Done)>;
    // Starts an operation of the mounter, telling `busy` meanwhile; a failure is told after
    // `failed` and ": ".
    void run(const QString& busy, const QString& failed, const Start& start);

private:
    void ended(bool done, const QString& failure);
    void setBusy(bool busy);

    QVBoxLayout* content_ = nullptr;
    QLabel* status_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
    DialogMountQuestions questions_;
    netmounts::NetworkMounter mounter_;
    QString failed_;
    bool busy_ = false;
    bool closeWhenDone_ = false;
};

}  // namespace qdk::widgets
