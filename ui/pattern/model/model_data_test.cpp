/*
 * Checks the merge of edited texts into a data map that also holds keys the page does not edit,
 * and the summary line with and without sizes. Both work on plain values built in the test, with
 * no stored state.
 */
#include "ui/pattern/model/model_data.h"

#include <gtest/gtest.h>

#include "core/units/testing/qt_printers.h"

namespace {

using pattern_page::withModelFields;

TEST(ModelData, FieldsTrimmedEmptyRemovedOthersKept)
{
    const std::map<std::string, std::string> before = {{"referencia", "R-1"},
                                                       {"cliente", "Loja"},
                                                       {"ficha_frente", "iVBOR"},
                                                       {"aviamentos", "3 botões"}};
    // One text per field, by position: the fourth is only spaces, so "cliente" loses its "Loja",
    // while the third adds "colecao", which the map did not have. In the last, trimming takes the
    // outer spaces and line breaks but leaves the blank line between the two lines.
    const QStringList texts = {QStringLiteral("  R-2 \t"),
                               QString(),
                               QStringLiteral("Verão"),
                               QStringLiteral("   "),
                               QString(),
                               QString(),
                               QStringLiteral("\n linha 1\n\nlinha 2  \n")};
    const std::map<std::string, std::string> after = withModelFields(before, texts);
    const std::map<std::string, std::string> want = {{"referencia", "R-2"},
                                                     {"colecao", "Verão"},
                                                     {"observacoes", "linha 1\n\nlinha 2"},
                                                     {"ficha_frente", "iVBOR"},
                                                     {"aviamentos", "3 botões"}};
    EXPECT_EQ(after, want);
    // With no texts every field counts as empty, and erasing keys that are not there leaves the
    // map empty.
    EXPECT_EQ(withModelFields({}, {}), (std::map<std::string, std::string>{}));
}

TEST(ModelData, SummaryCountsOneSizeWithoutSizes)
{
    pattern::Draft d;
    for (int i = 0; i < 3; ++i)
        d.pieces.emplace_back();
    for (int i = 0; i < 42; ++i)
        d.lines.emplace_back();
    EXPECT_EQ(pattern_page::modelSummary(d),
              QString::fromUtf8("3 molde(s) · 42 linha(s) · 1 tamanho(s)"));
    // Three real sizes show that the minimum of one applies only to an empty list.
    d.sizes = {"P", "M", "G"};
    EXPECT_TRUE(pattern_page::modelSummary(d).endsWith(QString::fromUtf8("3 tamanho(s)")));
}

} // namespace
