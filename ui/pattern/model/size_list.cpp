/*
 * Supplies the ready-made size lists, splits typed text into distinct sizes and picks the base
 * size's index. A ready grade's list is plain text with spaces, so it goes through parseSizeList
 * like anything typed.
 */
#include "ui/pattern/model/size_list.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace pattern_page {

const std::vector<ReadyGrade>& readyGrades()
{
    auto tr = [](const char* text) { return QCoreApplication::translate("SizesDialog", text); };
    // Built on the first call and kept, so the translated names stay in the language in force at
    // that moment.
    static const std::vector<ReadyGrade> grades = {
        {tr("Escolha uma grade pronta…"), QString()},
        {QStringLiteral("PP P M G GG"), QStringLiteral("PP P M G GG")},
        {QStringLiteral("P M G GG"), QStringLiteral("P M G GG")},
        {QStringLiteral("P M G GG XG"), QStringLiteral("P M G GG XG")},
        {QStringLiteral("34 a 46"), QStringLiteral("34 36 38 40 42 44 46")},
        {QStringLiteral("36 a 48"), QStringLiteral("36 38 40 42 44 46 48")},
        {tr("Infantil 1 a 8"), QStringLiteral("1 2 3 4 6 8")},
        {tr("Juvenil 10 a 16"), QStringLiteral("10 12 14 16")},
    };
    return grades;
}

QStringList parseSizeList(const QString& text)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,;]+"));
    QStringList sizes;
    for (const QString& part : text.split(separators, Qt::SkipEmptyParts)) {
        // trimmed() also strips white space that \s leaves alone by default, such as a no-break
        // space; a part made of nothing else ends up empty and is dropped.
        const QString size = part.trimmed();
        if (!size.isEmpty() && !sizes.contains(size, Qt::CaseSensitive))
            sizes << size;
    }
    return sizes;
}

int baseSizeChoice(const QStringList& sizes, const QString& keep)
{
    if (sizes.isEmpty())
        return -1;
    const int kept = sizes.indexOf(keep);
    // Integer division takes the upper middle of an even count: index 2 of 4, index 3 of 7.
    return kept >= 0 ? kept : static_cast<int>(sizes.size() / 2);
}

} // namespace pattern_page
