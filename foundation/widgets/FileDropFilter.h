#pragma once

#include <QObject>

class QWidget;

namespace qdk::widgets {

// Lets a widget take files dropped on it: each drop of local files becomes a drop handle that
// the widget receives in a WM_DROPFILES message (qt_window_message.h). Lives as the widget's child.
class FileDropFilter final : public QObject {
public:
    // Starts accepting drops on `target`, once however often it is asked.
    static void install(QWidget& target);
    // Stops, giving the widget back whether it accepted drops before.
    static void remove(QWidget& target);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FileDropFilter(QWidget& target);
    static FileDropFilter* of(QWidget& target);

    QWidget& target_;
    const bool acceptedDrops_;
};

}  // namespace qdk::widgets
