#pragma once

#include <QColor>
#include <QPointer>
#include <QString>

class QHeaderView;

namespace qdk::widgets {

// Column headers drawn in chosen colours, one header at a time, as the record of a list view
// whose header the library colours. A style sheet rule added to the header's own does it; the
// header's own sheet is kept and put back.
class HeaderColors {
public:
    static HeaderColors& instance();

    // Colours `header`. A header coloured before gets its own sheet back first; the same header
    // again only changes its colours.
    void install(QHeaderView& header, QColor background, QColor text);
    // Gives the coloured header back its own sheet; nothing when none is coloured.
    void remove();

private:
    QPointer<QHeaderView> header_;
    QString ownStyleSheet_;
};

}  // namespace qdk::widgets
