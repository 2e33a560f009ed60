/*
 * Gives the shared network-location dialog a single address field. The constructor checks at once
 * whether any supported scheme can be mounted at all, and if none can, it switches off the input
 * and the action button. act checks the typed address in order: it must parse, be a network
 * scheme, then be mountable. Each failure gets its own message, and only an address that passed
 * all three reaches the mounter through run.
 */
#include "ConnectNetworkDialog.h"

#include "NetworkKinds.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace qdk::widgets {

namespace {

bool gvfsMountsAnything()
{
    // One mountable scheme is enough to keep the dialog usable; act checks the exact scheme later.
    for (const char* scheme : {"smb", "sftp", "ftp", "dav", "davs", "nfs"})
        if (netmounts::NetworkMounter::canMount(scheme)) return true;
    return false;
}

}  // namespace

ConnectNetworkDialog::ConnectNetworkDialog(QWidget* owner)
    : NetworkLocationDialog(owner, tr("Connect to Network Location"), tr("Connect"))
{
    auto* form = new QFormLayout;
    address_ = new QLineEdit;
    address_->setPlaceholderText(QStringLiteral("sftp://user@example.org/"));
    address_->setMinimumWidth(320);
    form->addRow(tr("Server address:"), address_);
    content().addLayout(form);
    auto* hint = new QLabel(tr("Addresses start with smb://, sftp://, ftp://, dav://, davs:// or nfs://."));
    hint->setWordWrap(true);
    content().addWidget(hint);
    if (!gvfsMountsAnything()) {
        say(tr("Network locations cannot be mounted on this computer: GVfs, the desktop's virtual file "
               "system, is not installed (packages gvfs and gvfs-backends)."));
        enableInput(false);
        actionButton().setEnabled(false);
    }
}

void ConnectNetworkDialog::act()
{
    const QString typed = address_->text().trimmed();
    const QUrl url(typed, QUrl::StrictMode);
    const std::string scheme = url.scheme().toLower().toStdString();
    if (!url.isValid() || url.host().isEmpty() || !netmounts::isNetworkScheme(scheme)) {
        say(tr("\"%1\" is not the address of a network location. Type an address such as "
               "sftp://user@example.org/ or smb://server/share.").arg(typed));
        return;
    }
    if (!netmounts::NetworkMounter::canMount(scheme)) {
        say(tr("Locations of the kind %1:// cannot be mounted on this computer: GVfs has no backend for "
               "them (package gvfs-backends).").arg(QString::fromStdString(scheme)));
        return;
    }
    run(tr("Connecting to %1...").arg(url.host()), tr("The location could not be mounted"),
        [address = typed.toStdString()](auto& mounter, auto& questions, auto done) {
            mounter.mount(address, questions, std::move(done));
        });
}

void ConnectNetworkDialog::enableInput(bool enabled) { address_->setEnabled(enabled); }

}  // namespace qdk::widgets
