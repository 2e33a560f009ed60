/*
 * Shows the display-format settings as one combo box per DtfSettings slot and keeps a live
 * preview: each change of a list re-renders the clock's current time through the pattern the lists
 * make. The shared DtfSettings table is read into the lists by showSettings(), and it is replaced
 * only after a write to the configuration file has been read back. save() checks that the file now
 * holds the lists' values, and loadDefaults() rewrites the file with defaults and reloads it. Both
 * call refreshDisplayFormat_ so the main window follows.
 */
#include "frmPubOptions.h"

#include "DisplayFormat.h"
#include "DisplayLocale.h"
#include "DisplayPattern.h"
#include "FixedDialog.h"
#include "ProgramVersion.h"
#include "Twips.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <system_error>
#include <utility>

namespace orv::settings {

namespace {

// Bold is set on top of the label's own font, whatever font it inherited.
QLabel* boldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

}  // namespace

frmPubOptions::frmPubOptions(DtfSettings& settings, const ConfigurationFile& configuration,
                             const capture::Clock& clock, QLocale locale, lifecycle::MessageBoxes& messages,
                             std::function<void()> refreshDisplayFormat, QWidget* parent)
    : QDialog(parent),
      settings_(settings),
      configuration_(configuration),
      clock_(clock),
      locale_(std::move(locale)),
      messages_(messages),
      refreshDisplayFormat_(std::move(refreshDisplayFormat))
{
    makeFixedDialog(*this, QStringLiteral("frmPubOptions"), tr("Options"), 8.25);
    const QFont font = this->font();

    auto* fra = new QGroupBox(tr("Display Format"), this);
    QFont bold = font;
    bold.setBold(true);
    // The frame's title is bold; its controls are given the plain font.
    fra->setFont(bold);

    // Each list lands in lists_ at its slot's number, which list() reads; the labels below need
    // these lists to exist so they can be their buddies.
    for (DtfSlot slot : DtfSettings::kSlots) {
        auto* list = new QComboBox(fra);
        list->setFont(font);
        list->setEditable(false);
        list->addItems(DtfSettings::offeredValues(slot));
        lists_[static_cast<std::size_t>(slot)] = list;
        // Connected after addItems, so filling the list fires no preview while lblPreview_ does
        // not yet exist.
        connect(list, &QComboBox::currentIndexChanged, this, &frmPubOptions::updatePreview);
    }
    const auto labelFor = [&](const QString& text, DtfSlot slot) {
        auto* label = new QLabel(text, fra);
        label->setFont(font);
        label->setBuddy(list(slot));
        return label;
    };
    auto* plain = [&] {
        auto* label = new QLabel(tr("Format"), fra);
        label->setFont(font);
        return label;
    }();
    // Sample text only; showSettings() replaces it before the constructor returns.
    lblPreview_ = boldLabel(QStringLiteral("Feb 08 2006 23:34:23"), fra);

    auto* date = new QGridLayout;
    date->addWidget(boldLabel(tr("Date"), fra), 0, 0, 1, 8);
    date->addWidget(labelFor(tr("S&equence"), DtfSlot::Sequence), 1, 0);
    date->addWidget(list(DtfSlot::Sequence), 1, 1, 1, 3);
    date->addWidget(labelFor(tr("Se&parator"), DtfSlot::Separator), 1, 4);
    date->addWidget(list(DtfSlot::Separator), 1, 5, 1, 3);
    date->addWidget(plain, 2, 0);
    date->addWidget(labelFor(tr("&Year"), DtfSlot::Year), 2, 1);
    date->addWidget(list(DtfSlot::Year), 2, 2);
    date->addWidget(labelFor(tr("&Month"), DtfSlot::Month), 2, 3);
    date->addWidget(list(DtfSlot::Month), 2, 4);
    date->addWidget(labelFor(tr("D&ay"), DtfSlot::Day), 2, 5);
    date->addWidget(list(DtfSlot::Day), 2, 6);
    auto* line = new QFrame(fra);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto* time = new QGridLayout;
    time->addWidget(boldLabel(tr("Time"), fra), 0, 0, 1, 2);
    time->addWidget(boldLabel(tr("Preview"), fra), 0, 2);
    time->addWidget(labelFor(tr("&Format"), DtfSlot::Time), 1, 0);
    time->addWidget(list(DtfSlot::Time), 1, 1);
    time->addWidget(lblPreview_, 1, 2);
    time->setColumnStretch(2, 1);
    auto* inFrame = new QVBoxLayout(fra);
    inFrame->addLayout(date);
    inFrame->addWidget(line);
    inFrame->addLayout(time);

    save_ = new QPushButton(tr("&Save"), this);
    save_->setToolTip(tr("Save your changes."));
    save_->setDefault(true);
    default_ = new QPushButton(tr("&Default"), this);
    default_->setToolTip(tr("Load the default settings."));
    default_->setAutoDefault(false);
    close_ = new QPushButton(tr("C&lose"), this);
    close_->setToolTip(tr("Close this dialog box."));
    close_->setAutoDefault(false);
    connect(save_, &QPushButton::clicked, this, &frmPubOptions::save);
    connect(default_, &QPushButton::clicked, this, &frmPubOptions::loadDefaults);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save_);
    buttons->addWidget(default_);
    buttons->addWidget(close_);

    auto* whole = new QVBoxLayout(this);
    const int margin = px(90);
    whole->setContentsMargins(margin, margin, margin, margin);
    whole->addWidget(fra);
    whole->addLayout(buttons);

    // Tab order runs through the lists in reading order, then the three buttons, whatever order
    // the layouts were built in.
    QWidget::setTabOrder(list(DtfSlot::Sequence), list(DtfSlot::Separator));
    QWidget::setTabOrder(list(DtfSlot::Separator), list(DtfSlot::Year));
    QWidget::setTabOrder(list(DtfSlot::Year), list(DtfSlot::Month));
    QWidget::setTabOrder(list(DtfSlot::Month), list(DtfSlot::Day));
    QWidget::setTabOrder(list(DtfSlot::Day), list(DtfSlot::Time));
    QWidget::setTabOrder(list(DtfSlot::Time), save_);
    QWidget::setTabOrder(save_, default_);
    QWidget::setTabOrder(default_, close_);

    // Called once here; the only later call comes from loadDefaults().
    showSettings();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

int frmPubOptions::px(int twips) const { return viewing::twipsToPixels(twips, logicalDpiX()); }

void frmPubOptions::showSettings()
{
    // findText gives -1 for a value that is not offered, and index -1 empties the list. Each index
    // change triggers updatePreview, and the call after the loop covers lists whose index did not
    // change.
    for (DtfSlot slot : DtfSettings::kSlots) list(slot)->setCurrentIndex(list(slot)->findText(settings_[slot]));
    updatePreview();
}

DtfSettings frmPubOptions::chosen() const
{
    DtfSettings values;
    // A list left empty contributes an empty text.
    for (DtfSlot slot : DtfSettings::kSlots) values[slot] = list(slot)->currentText();
    return values;
}

void frmPubOptions::updatePreview()
{
    // The pattern comes from the lists, not from the saved table, so the preview shows choices
    // that are not yet saved.
    const viewing::DisplayFormat format(viewing::composeDisplayPattern(chosen()), viewing::DisplayLocale::of(locale_));
    try {
        // When rendering throws a std::system_error, the preview keeps its last text and a warning
        // is logged.
        lblPreview_->setText(format.render(clock_.now()));
    } catch (const std::system_error& error) {
        qWarning("Orvane: %s", error.what());
    }
}

void frmPubOptions::save()
{
    const DtfSettings values = chosen();
    // Unchanged values write nothing and show no message.
    if (values == settings_) return;
    const DtfSettings before = settings_;
    configuration_.writeSettings(values);
    // Reading back into the shared table checks the write: a value the file did not keep makes the
    // comparison below fail.
    configuration_.loadSettings(settings_);
    if (settings_ == values) {
        refreshDisplayFormat_();
        messages_.show({lifecycle::kProgramName, tr("Save successfully!"), lifecycle::MessageIcon::Information,
                        lifecycle::MessageButtons::Ok});
        return;
    }
    // What the file holds now may be nothing at all; what was in force stays.
    settings_ = before;
    // The message names the file and the reason the configuration reports.
    messages_.show({lifecycle::kProgramName,
                    tr("The display format could not be saved to %1 (%2). The format in force stays as it was.")
                        .arg(configuration_.path(), configuration_.whyNotWritable()),
                    lifecycle::MessageIcon::Exclamation, lifecycle::MessageButtons::Ok});
}

void frmPubOptions::loadDefaults()
{
    // Unlike save(), nothing compares the reloaded table or shows a message; the lists and the
    // main window simply follow whatever was loaded.
    configuration_.writeDefaultSettings();
    configuration_.loadSettings(settings_);
    showSettings();
    refreshDisplayFormat_();
}

}  // namespace orv::settings
