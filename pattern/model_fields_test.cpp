#include "pattern/model_fields.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace {

using pattern::kModelFields;

// The keys are those the pattern and sheet files hold, and the forms and pages show the fields
// in this order and by these labels: a key changed here would lose the text of every file.
TEST(ModelFields, KeysOfTheFilesInTheFormsOrder)
{
    struct Case
    {
        const char* key;
        const char* label;
        bool multiLine;
        bool onPatternPage;
    };
    const Case cases[] = {
        {"referencia", "Referência", false, true},
        {"descricao", "Descrição", false, true},
        {"colecao", "Coleção", false, true},
        {"cliente", "Cliente", false, true},
        {"autor", "Modelista", false, true},
        {"tecido", "Tecido principal", false, true},
        {"aviamentos", "Aviamentos", true, false},
        {"montagem", "Sequência de montagem", true, false},
        {"observacoes", "Observações", true, true},
    };
    ASSERT_EQ(std::size(cases), kModelFields.size());
    for (std::size_t i = 0; i < kModelFields.size(); ++i) {
        const Case& c = cases[i];
        const pattern::ModelField& field = kModelFields[i];
        SCOPED_TRACE(c.key);
        EXPECT_STREQ(field.key, c.key);
        EXPECT_STREQ(field.label, c.label);
        EXPECT_EQ(field.multiLine, c.multiLine);
        EXPECT_EQ(field.onPatternPage, c.onPatternPage);
        // Only text boxes show an example.
        EXPECT_EQ(std::string(field.example).empty(), !c.multiLine);
        EXPECT_EQ(pattern::modelFieldOfKey(c.key), &field);
        EXPECT_EQ(&pattern::modelField(field.id), &field);
    }
    EXPECT_EQ(pattern::modelFieldOfKey("ficha_frente"), nullptr);
    EXPECT_EQ(pattern::modelFieldOfKey(""), nullptr);
}

} // namespace
