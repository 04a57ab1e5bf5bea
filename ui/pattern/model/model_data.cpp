/*
 * Gives the pattern page its list of editable fields, merges the edited texts back into a draft's
 * data map and builds a one-line summary. Texts and fields are matched by position alone, so
 * whoever collects the texts must follow the order of modelFields().
 */
#include "ui/pattern/model/model_data.h"

#include "pattern/model_fields.h"

#include <QCoreApplication>

#include <algorithm>

namespace pattern_page {

const std::vector<ModelField>& modelFields()
{
    // Built once, on the first call: the labels keep the language active then, so a translator has
    // to be installed before it.
    static const std::vector<ModelField> fields = [] {
        std::vector<ModelField> out;
        for (const pattern::ModelField& f : pattern::kModelFields)
            if (f.onPatternPage)
                out.push_back(
                    {f.key, QCoreApplication::translate("ModelData", f.label), f.multiLine});
        return out;
    }();
    return fields;
}

std::map<std::string, std::string> withModelFields(std::map<std::string, std::string> model,
                                                   const QStringList& texts)
{
    const std::vector<ModelField>& fields = modelFields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // Surplus texts are ignored, but a list that is too short erases the keys of the fields it
        // does not reach.
        const QString text = i < static_cast<std::size_t>(texts.size())
                                 ? texts[static_cast<int>(i)].trimmed()
                                 : QString();
        if (text.isEmpty())
            model.erase(fields[i].key);
        else
            model[fields[i].key] = text.toStdString();
    }
    return model;
}

QString modelSummary(const pattern::Draft& draft)
{
    return QCoreApplication::translate("ModelData", "%1 molde(s) · %2 linha(s) · %3 tamanho(s)")
        .arg(draft.pieces.size())
        .arg(draft.lines.size())
        .arg(std::max<std::size_t>(1, draft.sizes.size()));
}

} // namespace pattern_page
