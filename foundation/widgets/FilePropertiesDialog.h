#pragma once

#include <QDialog>

namespace qdk::widgets {

// The properties of a file or folder where no file manager shows its own: name, kind, location,
// size, modified, permissions and owner. Modeless; deletes itself when closed.
class FilePropertiesDialog final : public QDialog {
public:
    FilePropertiesDialog(const QString& path, QWidget* owner);
};

}  // namespace qdk::widgets
