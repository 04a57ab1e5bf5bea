// A shirt drafted on the page as a pattern maker does it: the front and back blocks (hem, side
// seam, armhole and neck curves, shoulder, centre line) and a sleeve drawn as lines and curves
// through the canvas, each area made a piece with the Piece tool (10 mm allowance), notches put
// on the side seams and the sleeve cap with the Notch tool, the names typed in the piece panel,
// the sleeve cut in pairs and the front's hem folded once.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

#include <cmath>

#include "ui/pattern/draft_workspace.h"

namespace testing_support {

namespace internal {

inline QGroupBox* panelGroup(DraftWorkspace& ws, const QString& title)
{
    for (QGroupBox* g : ws.findChildren<QGroupBox*>())
        if (g->title() == title)
            return g;
    return nullptr;
}

} // namespace internal

inline void draftShirt(DraftWorkspace& ws)
{
    DraftCanvas& c = *ws.canvas();
    c.runEdit("Traçado", [](pattern::Draft& d, std::string&) {
        auto poly = [&d](const std::vector<core::Vec2>& at) {
            std::vector<int> ids;
            for (core::Vec2 p : at)
                ids.push_back(d.addPoint(p));
            return ids;
        };
        // Front: hem, side, armhole, shoulder, neck, centre front.
        std::vector<int> f = poly({{0, 0}, {290, 0}, {290, 470}, {230, 690}, {75, 715}, {0, 640}});
        d.addLine(f[0], f[1]);
        d.addLine(f[1], f[2]);
        d.addCurve(f[2], f[3], {245, 478}, {222, 600});
        d.addLine(f[3], f[4]);
        d.addCurve(f[4], f[5], {70, 660}, {35, 640});
        d.addLine(f[5], f[0]);
        // Back, beside it.
        std::vector<int> b =
            poly({{400, 0}, {690, 0}, {690, 480}, {630, 700}, {470, 722}, {400, 705}});
        d.addLine(b[0], b[1]);
        d.addLine(b[1], b[2]);
        d.addCurve(b[2], b[3], {645, 490}, {625, 610});
        d.addLine(b[3], b[4]);
        d.addCurve(b[4], b[5], {455, 710}, {430, 705});
        d.addLine(b[5], b[0]);
        // Sleeve: cap in two curves, underarm seams, cuff.
        std::vector<int> s = poly({{800, 420}, {1050, 600}, {1300, 420}, {1230, 0}, {870, 0}});
        d.addCurve(s[0], s[1], {880, 450}, {970, 600});
        d.addCurve(s[1], s[2], {1130, 600}, {1220, 450});
        d.addLine(s[2], s[3]);
        d.addLine(s[3], s[4]);
        d.addLine(s[4], s[0]);
        // Construction lines: chest and waist of the front.
        for (double y : {470.0, 280.0})
            d.setAuxiliary(d.addLine(d.addPoint({0, y}), d.addPoint({290, y})), true);
        return true;
    });
    c.setTool(DraftCanvas::Tool::Piece);
    for (core::Vec2 inside : {core::Vec2{150, 300}, core::Vec2{550, 300}, core::Vec2{1050, 250}})
        c.clickAt(inside);
    c.setTool(DraftCanvas::Tool::Notch);
    for (core::Vec2 on : {core::Vec2{290, 380}, core::Vec2{690, 380}, core::Vec2{1050, 600},
                          core::Vec2{290, 110}, core::Vec2{690, 110}})
        c.clickAt(on);
    c.setTool(DraftCanvas::Tool::Select);

    const char* names[] = {"Frente", "Costas", "Manga"};
    QGroupBox* piece = internal::panelGroup(ws, QStringLiteral("Molde"));
    for (int i = 0; i < 3; ++i) {
        c.selectPiece(QString::fromStdString(c.draft().pieces[static_cast<size_t>(i)].id), -1);
        auto* name = piece->findChild<QLineEdit*>();
        name->setText(QString::fromUtf8(names[i]));
        emit name->editingFinished();
    }
    for (QCheckBox* box : piece->findChildren<QCheckBox*>())
        if (box->text() == QStringLiteral("Cortar em par (espelhado)"))
            box->setChecked(true); // the sleeve, selected last
    // The front's hem, one fold: its edge along y = 0.
    const pattern::PatternPiece& front = c.draft().pieces[0];
    int hem = 0;
    for (size_t i = 0; i < front.vertices.size(); ++i) {
        const core::Vec2 a = front.vertices[i].pos;
        const core::Vec2 b = front.vertices[(i + 1) % front.vertices.size()].pos;
        if (std::abs(a.y) < 1e-6 && std::abs(b.y) < 1e-6)
            hem = static_cast<int>(i);
    }
    c.selectPiece(QString::fromStdString(front.id), hem);
    internal::panelGroup(ws, QStringLiteral("Aresta"))
        ->findChildren<QComboBox*>()
        .at(1)
        ->setCurrentIndex(1);
}

} // namespace testing_support
