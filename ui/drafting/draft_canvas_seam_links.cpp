// The measure comparison's two groups of sides (the clicks, keys and paint that pick them are
// the comparison tool's, tools/compare_measures_tool.cpp); and the seam-link edits of the draft
// (add, apply, change, remove), each one undo step, with the link made from the two groups.
#include "ui/drafting/draft_canvas.h"

#include "pattern/ops/seam_link.h"
#include "pattern/relink.h"
#include "ui/pattern/seamlinks/seam_link_editor.h"

namespace {

bool fail(QString* error, const std::string& message)
{
    if (error)
        *error = QString::fromStdString(message);
    return false;
}

} // namespace

void DraftCanvas::pickCompareSide(const drafting::CompareSide& side)
{
    drafting::pickCompareSide(compare_, side);
}

void DraftCanvas::toggleLinkGroup()
{
    compare_.active = 1 - compare_.active;
    refreshPieceBox();
    update();
}

void DraftCanvas::clearLinkGroups()
{
    compare_ = ComparePick{};
    refreshPieceBox();
    update();
}

double DraftCanvas::linkGroupLength(int group, const std::string& size) const
{
    if (group < 0 || group > 1)
        return 0;
    return drafting::groupLength(draft_, compare_.groups[static_cast<size_t>(group)], size);
}

bool DraftCanvas::linkFromGroups(pattern::SeamLink& out, QString* error) const
{
    return drafting::linkFromGroups(draft_, compare_, out, error);
}

void DraftCanvas::createLinkFromGroups()
{
    pattern::SeamLink link;
    QString error;
    if (!linkFromGroups(link, &error)) {
        emit measured(error);
        return;
    }
    if (!seamlinks::editLink(this, draft_, link, true))
        return;
    if (!addSeamLink(link, &error)) {
        emit measured(error);
        return;
    }
    clearLinkGroups();
    emit measured(tr("Vínculo criado: %1. Mudou a origem, o destino se ajusta sozinho.")
                      .arg(QString::fromStdString(pattern::linkName(draft_, link))));
}

bool DraftCanvas::addSeamLink(pattern::SeamLink link, QString* error, QString* newId)
{
    link.id.clear();
    std::string message;
    if (!pattern::validateLink(draft_, link, &message))
        return fail(error, message);
    if (link.nome.empty() || link.nome_automatico)
        pattern::nameByPieces(draft_, link);
    const std::string id = runNamed("Vincular costura", [&](pattern::Draft& d) {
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
    if (!draft_.findLink(linkId))
        return false;
    const pattern::LinkApplyReport report =
        runNamed("Ajustar vínculo de costura", [&](pattern::Draft& d) {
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
    if (!draft_.findLink(link.id)) {
        if (error)
            *error = tr("Esse vínculo não existe mais.");
        return false;
    }
    std::string message;
    if (!pattern::validateLink(draft_, link, &message))
        return fail(error, message);
    pushUndo("Mudar vínculo de costura");
    *draft_.findLink(link.id) = link;
    if (link.ativo) {
        pattern::applyLink(draft_, link.id, 0.05);
        pattern::relinkPieces(draft_);
    }
    commitEdit();
    return true;
}

bool DraftCanvas::removeSeamLink(const QString& id)
{
    const std::string linkId = id.toStdString();
    if (!draft_.findLink(linkId))
        return false;
    runNamed("Apagar vínculo de costura", [&](pattern::Draft& d) { d.removeLink(linkId); });
    return true;
}
