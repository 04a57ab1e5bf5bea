// The garment's data that the pattern page edits in a draft's model data map (saved with the
// pattern file under "modelo"): the fields of pattern/model_fields.h marked for the page
// (reference, description, collection, client, pattern maker, main fabric and notes). The map's
// other keys (the technical sheet's own among them) are never touched here. Values are UTF-8.
// Pure functions; GUI thread (the labels are translated).
#pragma once

#include "pattern/draft.h"

#include <QString>
#include <QStringList>

#include <map>
#include <string>
#include <vector>

namespace pattern_page {

struct ModelField
{
    const char* key;
    QString label;
    bool multiLine = false; // "Observações": plain text over several lines
};
// The fields of pattern::kModelFields that the pattern page edits, in their order.
const std::vector<ModelField>& modelFields();

// `model` with each field's text (in modelFields order) trimmed: an empty one removes its key,
// any other sets it. Missing texts count as empty.
std::map<std::string, std::string> withModelFields(std::map<std::string, std::string> model,
                                                   const QStringList& texts);

// "%1 molde(s) · %2 linha(s) · %3 tamanho(s)", a draft without sizes counting one.
QString modelSummary(const pattern::Draft& draft);

} // namespace pattern_page
