// The garment's text fields: the texts a draft keeps in its model data map (saved with the
// pattern file under "modelo") and the technical sheet shows and keeps in its "dados" (.fch).
// One list, in the order the forms show them, from which the pattern page's model data dialog,
// the sheet's form, its pages and its note of texts cut to size are all made: a field is added
// by its line here. The map's other keys (the sheet's drawings among them) are not fields of
// this list and are carried along untouched by whatever edits these.
//
// Keys are stored in the files and never change; labels are UTF-8, as the forms and the pages
// name the fields. Plain constants and pure functions; any thread.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace pattern {

enum class ModelFieldId {
    Reference,
    Description,
    Collection,
    Client,
    PatternMaker,
    MainFabric,
    Trims,
    Assembly,
    Notes,
};

struct ModelField
{
    ModelFieldId id;
    const char* key;   // in the model data map and the sheet's "dados"
    const char* label; // as the forms and the pages name it
    // Plain text over several lines (a text box), else one line.
    bool multiLine;
    // The pattern page's model data dialog edits it; the sheet's form edits every field.
    bool onPatternPage;
    // What the sheet's form shows in the field's empty text box; empty for one-line fields.
    const char* example;
};

inline constexpr std::array<ModelField, 9> kModelFields{{
    {ModelFieldId::Reference, "referencia", "Referência", false, true, ""},
    {ModelFieldId::Description, "descricao", "Descrição", false, true, ""},
    {ModelFieldId::Collection, "colecao", "Coleção", false, true, ""},
    {ModelFieldId::Client, "cliente", "Cliente", false, true, ""},
    {ModelFieldId::PatternMaker, "autor", "Modelista", false, true, ""},
    {ModelFieldId::MainFabric, "tecido", "Tecido principal", false, true, ""},
    {ModelFieldId::Trims, "aviamentos", "Aviamentos", true, false,
     "ex.: 1 zíper invisível 20 cm\n5 botões 14 mm\nEtiqueta de composição"},
    {ModelFieldId::Assembly, "montagem", "Sequência de montagem", true, false,
     "ex.: 1. Fechar pences\n2. Unir ombros\n3. Pregar gola…"},
    {ModelFieldId::Notes, "observacoes", "Observações", true, true,
     "Lavagem, acabamento, cuidados no corte…"},
}};

constexpr const ModelField& modelField(ModelFieldId id)
{
    return kModelFields[static_cast<std::size_t>(id)];
}

// The key of a field, for a lookup in the model data map.
constexpr const char* modelKey(ModelFieldId id)
{
    return modelField(id).key;
}

// The field stored under `key`; nullptr for a key of no field.
const ModelField* modelFieldOfKey(const std::string& key);

} // namespace pattern
