#include "HeaderColors.h"

#include <QHeaderView>

namespace qdk::widgets {

HeaderColors& HeaderColors::instance()
{
    static HeaderColors record;
    return record;
}

void HeaderColors::install(QHeaderView& header, QColor background, QColor text)
{
    if (header_ != &header) {
        remove();
        header_ = &header;
        ownStyleSheet_ = header.styleSheet();
    }
    // With borders of its own a section is drawn wholly by the sheet; a style's gradient or
    // bevel would otherwise lie over the colour.
    header.setStyleSheet(ownStyleSheet_ + QStringLiteral("\nQHeaderView::section { background-color: %1; color: %2; "
                                                         "border: 0px; border-right: 1px solid palette(mid); "
                                                         "border-bottom: 1px solid palette(mid); padding: 0px 4px; }")
                                              .arg(background.name(), text.name()));
}

void HeaderColors::remove()
{
    if (header_) header_->setStyleSheet(ownStyleSheet_);
    header_ = nullptr;
    ownStyleSheet_.clear();
}

}  // namespace qdk::widgets
