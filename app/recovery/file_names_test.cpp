#include "app/recovery/file_names.h"

#include <gtest/gtest.h>

TEST(SanitizeFileName, KeepsLettersOfFileNamesOnly)
{
    const struct
    {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral("Calça/Frente: 2"), QStringLiteral("Calça_Frente_ 2")},
        {QStringLiteral("Encaixe 1"), QStringLiteral("Encaixe 1")},
        {QStringLiteral("  saia_évasée-3  "), QStringLiteral("saia_évasée-3")},
        {QStringLiteral("a\\b*c?\"d<e>|"), QStringLiteral("a_b_c__d_e__")},
        {QStringLiteral("Ÿ ő €"), QStringLiteral("_ _ _")}, // beyond U+00FF
        {QStringLiteral("   "), QStringLiteral("sem_nome")},
        {QString(), QStringLiteral("sem_nome")},
        {QString(100, QLatin1Char('m')), QString(60, QLatin1Char('m'))},
        {QStringLiteral("\tmolde\n"), QStringLiteral("_molde_")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_EQ(sanitizeFileName(c.in), c.out);
    }
}
