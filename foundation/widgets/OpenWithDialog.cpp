/*
 * Offers the desktop applications registered for a file and launches the chosen one with it. On
 * success it closes; otherwise it shows the failure text. The application list is read once in the
 * constructor, and its rows match applications_ by index. The dialog deletes itself when closed.
 */
#include "OpenWithDialog.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qdk::widgets {

OpenWithDialog::OpenWithDialog(const QString& path, QWidget* owner) : QDialog(owner), path_(path)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Open With"));
    auto* layout = new QVBoxLayout(this);
    auto* prompt = new QLabel(tr("Choose the application to open \"%1\" with:").arg(QFileInfo(path).fileName()));
    prompt->setWordWrap(true);
    layout->addWidget(prompt);
    list_ = new QListWidget;
    list_->setMinimumSize(360, 240);
    layout->addWidget(list_);
    status_ = new QLabel;
    status_->setWordWrap(true);
    status_->setObjectName(QStringLiteral("status"));
    layout->addWidget(status_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &OpenWithDialog::openWithChosen);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double-click on an application opens the file with it, as the Open button does.
    connect(list_, &QListWidget::itemDoubleClicked, this, &OpenWithDialog::openWithChosen);
    layout->addWidget(buttons);

    // The path is passed as bytes in the file-name encoding QFile::encodeName gives, the same form
    // launch receives below.
    applications_ = desktopapps::DesktopApplications::offeredFor(QFile::encodeName(path).toStdString());
    for (const auto& application : applications_) list_->addItem(QString::fromStdString(application.name));
    if (applications_.empty()) {
        status_->setText(tr("No application is installed that this file could be opened with."));
        buttons->button(QDialogButtonBox::Open)->setEnabled(false);
        return;
    }
    list_->setCurrentRow(0);
}

void OpenWithDialog::openWithChosen()
{
    const int row = list_->currentRow();
    // An out-of-range currentRow means nothing is selected or the list is empty.
    if (row < 0 || row >= static_cast<int>(applications_.size())) return;
    std::string failure;
    if (desktopapps::DesktopApplications::launch(applications_[static_cast<std::size_t>(row)].id,
                                                 QFile::encodeName(path_).toStdString(), failure)) {
        accept();
        return;
    }
    status_->setText(tr("The application could not be started: %1").arg(QString::fromStdString(failure)));
}

}  // namespace qdk::widgets
