/*
 * Runs one mount or unmount at a time. run marks the dialog busy and starts the operation. Its
 * completion callback may arrive on another thread, so it is posted back to the dialog before
 * ended clears the busy state. A close asked for while busy only cancels and sets closeWhenDone_,
 * so the dialog closes when ended arrives, not while the operation still refers to it.
 */
#include "NetworkLocationDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qdk::widgets {

NetworkLocationDialog::NetworkLocationDialog(QWidget* owner, const QString& title, const QString& action)
    : QDialog(owner), questions_(*this)
{
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    content_ = new QVBoxLayout;
    layout->addLayout(content_);
    status_ = new QLabel;
    status_->setWordWrap(true);
    status_->setObjectName(QStringLiteral("status"));
    layout->addWidget(status_);
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons_->button(QDialogButtonBox::Ok)->setText(action);
    connect(buttons_, &QDialogButtonBox::accepted, this, [this] {
        if (!busy_) act();
    });
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons_);
}

NetworkLocationDialog::~NetworkLocationDialog()
{
    mounter_.cancel();
    // setBusy(true) pushed an override cursor that ended will now never pop, so it is popped here.
    if (busy_) QApplication::restoreOverrideCursor();
}

QPushButton& NetworkLocationDialog::actionButton() { return *buttons_->button(QDialogButtonBox::Ok); }

void NetworkLocationDialog::say(const QString& text) { status_->setText(text); }

void NetworkLocationDialog::done(int result)
{
    if (busy_) {
        closeWhenDone_ = true;
        mounter_.cancel();
        return;
    }
    QDialog::done(result);
}

void NetworkLocationDialog::run(const QString& busy, const QString& failed, const Start& start)
{
    say(busy);
    failed_ = failed;
    setBusy(true);
    start(mounter_, questions_, [this](bool done, const std::string& failure) {
        // Posted through this object, so ended runs on the dialog's thread whichever thread
        // reports completion.
        QMetaObject::invokeMethod(this, [this, done, text = QString::fromStdString(failure)] { ended(done, text); });
    });
}

void NetworkLocationDialog::ended(bool done, const QString& failure)
{
    setBusy(false);
    if (done || closeWhenDone_) {
        QDialog::done(done ? Accepted : Rejected);
        return;
    }
    // An empty failure clears the status line instead of showing the prefix alone.
    say(failure.isEmpty() ? QString() : failed_ + QStringLiteral(": ") + failure);
}

void NetworkLocationDialog::setBusy(bool busy)
{
    busy_ = busy;
    enableInput(!busy);
    actionButton().setEnabled(!busy);
    if (busy)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

}  // namespace qdk::widgets
