/*
 * Turns a filter given as NUL-separated description and pattern items into Qt name-filter strings,
 * one per pair that has at least one pattern.
 */
#include "FileDialogFilter.h"

namespace qdk::apifuns {

QStringList nameFiltersOf(const QString& filter)
{
    const QStringList items = filter.split(QChar(u'\0'));
    QStringList filters;
    // Steps through pairs, so a trailing description without a pattern item is dropped. So is the
    // empty item after a final NUL: "a\0b\0" splits into three items and yields one pair.
    for (qsizetype at = 0; at + 1 < items.size(); at += 2) {
        QStringList patterns;
        for (QString pattern : items[at + 1].split(u';', Qt::SkipEmptyParts)) {
            pattern = pattern.trimmed();
            if (pattern == u"*.*") pattern = QStringLiteral("*");
            if (!pattern.isEmpty()) patterns << pattern;
        }
        if (patterns.isEmpty()) continue;
        // Qt reads the patterns from the last parentheses of the text.
        filters << items[at].trimmed() + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return filters;
}

}  // namespace qdk::apifuns
