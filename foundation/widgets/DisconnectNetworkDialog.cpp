/*
 * Lists the network mounts found when the dialog opens and unmounts the selected one through the
 * shared dialog's run. List rows and mounts_ are filled in the same order, so a row number indexes
 * mounts_ directly. The list is not refreshed afterwards.
 */
#include "DisconnectNetworkDialog.h"

#include "MountedLocations.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qdk::widgets {

DisconnectNetworkDialog::DisconnectNetworkDialog(QWidget* owner)
    : NetworkLocationDialog(owner, tr("Disconnect Network Location"), tr("Disconnect"))
{
    content().addWidget(new QLabel(tr("Network locations:")));
    list_ = new QListWidget;
    list_->setMinimumWidth(420);
    content().addWidget(list_);
    // A double-click on a row does what the Disconnect button does.
    connect(list_, &QListWidget::itemDoubleClicked, this, &DisconnectNetworkDialog::act);
    mounts_ = netmounts::mountedNetworkLocations();
    for (const auto& mount : mounts_)
        list_->addItem(QStringLiteral("%1  (%2)").arg(QString::fromStdString(mount.name), QString::fromStdString(mount.path)));
    if (mounts_.empty()) {
        say(tr("No network location is mounted."));
        actionButton().setEnabled(false);
        return;
    }
    list_->setCurrentRow(0);
}

void DisconnectNetworkDialog::act()
{
    const int row = list_->currentRow();
    // currentRow is -1 when nothing is selected.
    if (row < 0 || row >= static_cast<int>(mounts_.size())) return;
    const auto& mount = mounts_[static_cast<std::size_t>(row)];
    run(tr("Disconnecting %1...").arg(QString::fromStdString(mount.name)), tr("The location could not be disconnected"),
        [mount](auto& mounter, auto& questions, auto done) { mounter.unmount(mount, questions, std::move(done)); });
}

void DisconnectNetworkDialog::enableInput(bool enabled) { list_->setEnabled(enabled); }

}  // namespace qdk::widgets
