#include "ui/pattern/model/model_data.h"

#include <QCoreApplication>

#include <algorithm>

namespace pattern_page {

const std::vector<ModelField>& modelFields()
{
    auto tr = [](const char* text) { return QCoreApplication::translate("ModelData", text); };
    static const std::vector<ModelField> fields = {
        {"referencia", tr("Referência")},
        {"descricao", tr("Descrição")},
        {"colecao", tr("Coleção")},
        {"cliente", tr("Cliente")},
        {"autor", tr("Modelista")},
        {"tecido", tr("Tecido principal")},
        {"observacoes", tr("Observações"), true},
    };
    return fields;
}

std::map<std::string, std::string> withModelFields(std::map<std::string, std::string> model,
                                                   const QStringList& texts)
{
    const std::vector<ModelField>& fields = modelFields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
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
