#pragma once

#include <QStringList>

namespace qdk::apifuns {

// A file-dialog filter given as description NUL patterns NUL description NUL patterns ...
// (patterns separated by ';', a last NUL optional), as Qt's name filters: "Texts (*.txt *.log)".
// "*.*" stands for every file, names without a dot included; a description without patterns is
// left out.
QStringList nameFiltersOf(const QString& filter);

}  // namespace qdk::apifuns
