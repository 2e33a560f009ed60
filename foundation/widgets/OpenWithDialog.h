#pragma once

#include "DesktopApplications.h"

#include <QDialog>

#include <vector>

class QLabel;
class QListWidget;

namespace qdk::widgets {

// Offers the desktop's applications for a file whose type none opens by itself, those that say
// they open the type first, and starts the one chosen. Modeless; deletes itself when closed.
class OpenWithDialog final : public QDialog {
public:
    OpenWithDialog(const QString& path, QWidget* owner);

private:
    void openWithChosen();

    QString path_;
    QListWidget* list_ = nullptr;
    QLabel* status_ = nullptr;
    std::vector<desktopapps::DesktopApplication> applications_;
};

}  // namespace qdk::widgets
