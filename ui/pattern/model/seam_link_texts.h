// The texts of the seam-link editor and manager that need no widget: one piece and some of its
// sides ("Frente (lados 3, 4, 20,00 cm)"), the whole origin of a link grouped by piece, the
// editor's result line and the manager's situation column with its colour.
//
// Sides are numbered from 1 in the piece's edge order; lengths are the edges' polylines in the
// base size, shown in the display unit (units::format). Texts are translated in the context
// "SeamLinks". The result line is rich text written in the dark theme's colours (the editor
// recolours it). Pure functions of the draft; GUI thread, as the display unit is.
#pragma once

#include "pattern/draft.h"

#include <QColor>
#include <QString>

#include <string>
#include <vector>

namespace seamlinks {

// "%1 (%2 %3, %4)": the piece's name, "lado" below two numbers and "lados" from two on, the
// numbers of the edges whose ids are among sideIds (every edge with such an id, in the order of
// sideIds), their summed length. "molde apagado" when the draft has no such piece. Side ids that
// name no edge add nothing.
QString describeSides(const pattern::Draft& draft, const std::string& pieceId,
                      const std::vector<std::string>& sideIds);

// The origin sides grouped by piece, in the order each piece first appears, each group
// described with describeSides and the groups joined by " + ". Empty for an empty origin; the
// reversed flags do not show.
QString describeOrigin(const pattern::Draft& draft, const pattern::SeamLink& link);

// The editor's "Resultado" row for the base size: "origem L × f + e = <b>T</b> (agora: C)",
// the sign "−" for a negative ease, or "um lado não existe mais" when the origin is empty or
// one of its sides is missing; under it, in orange, the first graded size that does not hold
// (pattern::linkStatus): "⚠ o tamanho GG não chega no comprimento pedido (alvo T, agora C)".
QString resultLine(const pattern::Draft& draft, const pattern::SeamLink& link);

// The manager's "Situação" cell.
struct Situation
{
    QString text;
    QColor colour;
};
// "ok · C" in green within 0.5 mm of the target (strictly), "diferença ±D (alvo T)" in amber
// beyond it, and in orange the validation message when the link does not validate or the size
// that does not hold (pattern::linkStatus; empty when it validates but a length was not found).
Situation situation(const pattern::Draft& draft, const pattern::SeamLink& link);

} // namespace seamlinks
