// The link made from the comparison tool's two groups of sides (tools/compare_measures_tool.cpp),
// confirmed in the link editor and added to the document as one undo step.
#include "ui/drafting/draft_canvas.h"

#include "pattern/ops/seam_link.h"
#include "ui/drafting/tools/compare_measures_tool.h"
#include "ui/pattern/seamlinks/seam_link_editor.h"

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
    if (!document_->addSeamLink(link, &error)) {
        emit measured(error);
        return;
    }
    compare->clearLinkGroups();
    emit measured(tr("Vínculo criado: %1. Mudou a origem, o destino se ajusta sozinho.")
                      .arg(QString::fromStdString(pattern::linkName(draft(), link))));
}
