// The seam-link edits of the draft (add, apply, change, remove), each one undo step, and the
// link made from the comparison tool's two groups of sides (tools/compare_measures_tool.cpp).
#include "ui/drafting/draft_canvas.h"

#include "pattern/ops/seam_link.h"
#include "pattern/relink.h"
#include "ui/drafting/tools/compare_measures_tool.h"
#include "ui/pattern/seamlinks/seam_link_editor.h"

namespace {

bool fail(QString* error, const std::string& message)
{
    if (error)
        *error = QString::fromStdString(message);
    return false;
}

} // namespace

void DraftCanvas::createLinkFromGroups()
{
    drafting::CompareMeasuresTool* compare = tool<drafting::CompareMeasuresTool>();
    pattern::SeamLink link;
    QString error;
    if (!compare->linkFromGroups(link, &error)) {
        emit measured(error);
        return;
    }
    if (!seamlinks::editLink(this, draft(), link, true))
        return;
    if (!addSeamLink(link, &error)) {
        emit measured(error);
        return;
    }
    compare->clearLinkGroups();
    emit measured(tr("Vínculo criado: %1. Mudou a origem, o destino se ajusta sozinho.")
                      .arg(QString::fromStdString(pattern::linkName(draft(), link))));
}

bool DraftCanvas::addSeamLink(pattern::SeamLink link, QString* error, QString* newId)
{
    link.id.clear();
    std::string message;
    if (!pattern::validateLink(draft(), link, &message))
        return fail(error, message);
    if (link.nome.empty() || link.nome_automatico)
        pattern::nameByPieces(draft(), link);
    const std::string id = document_->runNamed("Vincular costura", [&](pattern::Draft& d) {
        const std::string made = d.addLink(std::move(link));
        pattern::applyLink(d, made, 0.05);
        pattern::relinkPieces(d);
        return made;
    });
    if (newId)
        *newId = QString::fromStdString(id);
    return true;
}

bool DraftCanvas::applySeamLink(const QString& id, QString* message)
{
    const std::string linkId = id.toStdString();
    if (!draft().findLink(linkId))
        return false;
    const pattern::LinkApplyReport report =
        document_->runNamed("Ajustar vínculo de costura", [&](pattern::Draft& d) {
            pattern::LinkApplyReport r = pattern::applyLink(d, linkId, 0.05);
            pattern::relinkPieces(d);
            return r;
        });
    if (message)
        *message =
            report.messages.empty() ? QString() : QString::fromStdString(report.messages.front());
    return report.messages.empty();
}

bool DraftCanvas::editSeamLink(const pattern::SeamLink& link, QString* error)
{
    if (!draft().findLink(link.id)) {
        if (error)
            *error = tr("Esse vínculo não existe mais.");
        return false;
    }
    std::string message;
    if (!pattern::validateLink(draft(), link, &message))
        return fail(error, message);
    document_->runNamed("Mudar vínculo de costura", [&](pattern::Draft& d) {
        *d.findLink(link.id) = link;
        if (link.ativo) {
            pattern::applyLink(d, link.id, 0.05);
            pattern::relinkPieces(d);
        }
    });
    return true;
}

bool DraftCanvas::removeSeamLink(const QString& id)
{
    const std::string linkId = id.toStdString();
    if (!draft().findLink(linkId))
        return false;
    document_->runNamed("Apagar vínculo de costura",
                        [&](pattern::Draft& d) { d.removeLink(linkId); });
    return true;
}
