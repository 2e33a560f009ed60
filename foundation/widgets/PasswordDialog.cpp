/*
 * Builds a form from a netmounts::PasswordRequest that shows only the fields the request asks for,
 * and reads the typed values back as a PasswordAnswer. Each line-edit pointer and the anonymous
 * check box stays null when it is not shown, so the toggle handler and answer() test every one
 * before use.
 */
#include "PasswordDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qdk::widgets {

namespace {

QLineEdit* addField(QFormLayout& form, const QString& label, const std::string& proposed, bool shown)
{
    // A field the request does not need is never created, and its null pointer reads back as an
    // empty string through textOf.
    if (!shown) return nullptr;
    auto* field = new QLineEdit(QString::fromStdString(proposed));
    form.addRow(label, field);
    return field;
}

std::string textOf(const QLineEdit* field) { return field ? field->text().toStdString() : std::string(); }

}  // namespace

PasswordDialog::PasswordDialog(const netmounts::PasswordRequest& request, QWidget* owner) : QDialog(owner)
{
    setWindowTitle(tr("Authentication Required"));
    auto* layout = new QVBoxLayout(this);
    auto* message = new QLabel(QString::fromStdString(request.message));
    message->setWordWrap(true);
    layout->addWidget(message);
    auto* form = new QFormLayout;
    user_ = addField(*form, tr("User name:"), request.user, request.needsUser);
    domain_ = addField(*form, tr("Domain:"), request.domain, request.needsDomain);
    // Unlike user and domain, the password field always starts empty.
    password_ = addField(*form, tr("Password:"), {}, request.needsPassword);
    if (password_) password_->setEchoMode(QLineEdit::Password);
    layout->addLayout(form);
    if (request.anonymousAllowed) {
        anonymous_ = new QCheckBox(tr("Connect anonymously"));
        layout->addWidget(anonymous_);
        connect(anonymous_, &QCheckBox::toggled, this, [this](bool anonymous) {
            // Ticking the box only disables the fields that exist, so their text stays and
            // answer() still reads it.
            for (QLineEdit* field : {user_, domain_, password_})
                if (field) field->setEnabled(!anonymous);
        });
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Connect"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

netmounts::PasswordAnswer PasswordDialog::answer() const
{
    netmounts::PasswordAnswer answer;
    // given is set whether the dialog ended accepted or cancelled, because answer() does not look
    // at the dialog's result.
    answer.given = true;
    answer.anonymous = anonymous_ && anonymous_->isChecked();
    answer.user = textOf(user_);
    answer.domain = textOf(domain_);
    answer.password = textOf(password_);
    return answer;
}

}  // namespace qdk::widgets
