#pragma once

class QListView;

namespace qdk::widgets {

// The width in pixels over which a list scrolls sideways, kept as its size changes, however
// narrow its items are; 0 gives the list back the width of its items.
void setHorizontalExtent(QListView& list, int width);

}  // namespace qdk::widgets
