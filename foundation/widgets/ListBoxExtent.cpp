#include "ListBoxExtent.h"

#include <QListView>
#include <QScrollBar>

#include <algorithm>

namespace qdk::widgets {

namespace {

const char* const kExtentProperty = "qdkHorizontalExtent";

// The list sets its scroll range from its items whenever it lays them out; this widens it again.
void widen(QListView& list)
{
    const int extent = list.property(kExtentProperty).toInt();
    QScrollBar* bar = list.horizontalScrollBar();
    const int maximum = std::max(0, extent - list.viewport()->width());
    if (bar->maximum() < maximum) bar->setRange(bar->minimum(), maximum);
}

}  // namespace

void setHorizontalExtent(QListView& list, int width)
{
    const bool watched = list.property(kExtentProperty).isValid();
    list.setProperty(kExtentProperty, std::max(0, width));
    if (!watched) {
        list.setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        QObject::connect(list.horizontalScrollBar(), &QScrollBar::rangeChanged, &list, [&list] { widen(list); });
    }
    // The list's own range first (a protected slot), so that a smaller extent gives way to it.
    QMetaObject::invokeMethod(&list, "updateGeometries", Qt::DirectConnection);
    widen(list);
}

}  // namespace qdk::widgets
