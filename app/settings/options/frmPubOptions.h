#pragma once

#include "Clock.h"
#include "ConfigurationFile.h"
#include "DtfSettings.h"
#include "MessageBoxes.h"

#include <QDialog>
#include <QLocale>

#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

namespace orv::settings {

// The Options dialog: the six display-format settings as six lists, a preview of the current date
// and time in the format they make, and Save, Default and Close. It reads and writes the settings
// through the configuration file and the program's table only. Enter saves, Esc closes.
//
// Save writes the six values, loads them back, and says "Save successfully!" only when the file
// now holds what the lists show; otherwise it says why not, and the values in force stay.
class frmPubOptions final : public QDialog {
    Q_OBJECT

public:
    // refreshDisplayFormat: re-renders the main window's visible list after a change.
    frmPubOptions(DtfSettings& settings, const ConfigurationFile& configuration, const capture::Clock& clock,
                  QLocale locale, lifecycle::MessageBoxes& messages, std::function<void()> refreshDisplayFormat,
                  QWidget* parent = nullptr);

    QComboBox* list(DtfSlot slot) const { return lists_[static_cast<std::size_t>(slot)]; }
    QLabel* preview() const { return lblPreview_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* defaultButton() const { return default_; }
    QPushButton* closeButton() const { return close_; }

    void save();
    void loadDefaults();

private:
    // Selects in each list the value of its slot; a value that is no item leaves the list empty.
    void showSettings();
    void updatePreview();
    DtfSettings chosen() const;
    int px(int twips) const;

    DtfSettings& settings_;
    const ConfigurationFile& configuration_;
    const capture::Clock& clock_;
    const QLocale locale_;
    lifecycle::MessageBoxes& messages_;
    std::function<void()> refreshDisplayFormat_;
    std::array<QComboBox*, DtfSettings::kSlotCount> lists_{};
    QLabel* lblPreview_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* default_ = nullptr;
    QPushButton* close_ = nullptr;
};

}  // namespace orv::settings
