/*
 * Builds a read-only form of an item's properties from one QFileInfo taken at construction, so the
 * values are not refreshed while the dialog stays open. Each value is a mouse-selectable label, so
 * its text can be copied. The dialog deletes itself on close, so callers can create it with new
 * and not keep it.
 */
#include "FilePropertiesDialog.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QMimeDatabase>
#include <QVBoxLayout>

namespace qdk::widgets {

namespace {

QString permissionsOf(QFileDevice::Permissions permissions)
{
    const QFileDevice::Permission bits[] = {QFileDevice::ReadOwner, QFileDevice::WriteOwner, QFileDevice::ExeOwner,
                                            QFileDevice::ReadGroup, QFileDevice::WriteGroup, QFileDevice::ExeGroup,
                                            QFileDevice::ReadOther, QFileDevice::WriteOther, QFileDevice::ExeOther};
    const char letters[] = "rwxrwxrwx";
    QString text;
    // Bits pair by index with the letters in owner, group, other order, so read and write for the
    // owner alone gives "rw-------".
    for (std::size_t at = 0; at < std::size(bits); ++at) text += permissions & bits[at] ? QChar(letters[at]) : u'-';
    return text;
}

QString sizeOf(const QFileInfo& info)
{
    if (info.isDir()) {
        // A folder shows its entry count instead of a byte size. Hidden and system entries are
        // counted, but . and .. are not, and an unreadable folder counts as 0 items.
        const auto count = QDir(info.filePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size();
        return FilePropertiesDialog::tr("%n item(s)", nullptr, static_cast<int>(count));
    }
    const QLocale locale;
    // A 1536-byte file reads as "1.50 KiB (1,536 bytes)" in an English locale.
    return FilePropertiesDialog::tr("%1 (%2 bytes)").arg(locale.formattedDataSize(info.size()), locale.toString(info.size()));
}

QLabel* selectable(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

FilePropertiesDialog::FilePropertiesDialog(const QString& path, QWidget* owner) : QDialog(owner)
{
    setAttribute(Qt::WA_DeleteOnClose);
    const QFileInfo info(path);
    setWindowTitle(tr("%1 Properties").arg(info.fileName()));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(tr("Name:"), selectable(info.fileName()));
    form->addRow(tr("Kind:"), selectable(info.isDir() ? tr("Folder") : QMimeDatabase().mimeTypeForFile(info).comment()));
    form->addRow(tr("Location:"), selectable(QDir::toNativeSeparators(info.absolutePath())));
    form->addRow(tr("Size:"), selectable(sizeOf(info)));
    form->addRow(tr("Modified:"), selectable(QLocale().toString(info.lastModified(), QLocale::LongFormat)));
    form->addRow(tr("Permissions:"), selectable(permissionsOf(info.permissions())));
    form->addRow(tr("Owner:"), selectable(info.owner() + u':' + info.group()));
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

}  // namespace qdk::widgets
