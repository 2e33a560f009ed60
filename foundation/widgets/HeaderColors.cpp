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
    header.setStyleSheet(ownStyleSheet_ + QStringLiteral("\nQHeaderView::section { background-color: %1; color: %2; }")
                                              .arg(background.name(), text.name()));
}

void HeaderColors::remove()
{
    if (header_) header_->setStyleSheet(ownStyleSheet_);
    header_ = nullptr;
    ownStyleSheet_.clear();
}

}  // namespace qdk::widgets
