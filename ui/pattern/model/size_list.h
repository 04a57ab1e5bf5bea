// The size list of a draft as the sizes dialog reads and offers it: the ready grades, the size
// field parsed into sizes, and which base size the base-size choice keeps.
//
// Sizes are compared byte for byte, case-sensitively; their order is the grading order,
// smallest first. Pure functions; GUI thread (the grade names are translated).
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace pattern_page {

// One row of the "Grade pronta" choice: what it shows and the size list it puts into the size
// field (empty for row 0, which stands for no choice).
struct ReadyGrade
{
    QString display;
    QString sizes;
};
// The eight rows, "Escolha uma grade pronta…" first.
const std::vector<ReadyGrade>& readyGrades();

// The text split at every run of white space, commas and semicolons; empty parts skipped, later
// duplicates dropped (the first keeps its place). "P;M,,G" gives P, M, G; "M M P" gives M, P.
QStringList parseSizeList(const QString& text);

// The entry of `sizes` the base-size choice selects: `keep` when the list holds it, else the
// middle entry (count / 2); -1 for an empty list.
int baseSizeChoice(const QStringList& sizes, const QString& keep);

} // namespace pattern_page
