// What the canvas does with the piece box's finishing and notch rows: the SeamAllowance, Hem and
// TextNotch tools' options and the notch inset read from the settings store when the rows are
// built, what the user changes in them applied to the tools and the canvas's notch style and
// saved, and the two buttons that convert the allowance into the contour and delete the marks.
// The rows themselves are the piece box's (piece_box_finish_rows.cpp).
#include "ui/drafting/draft_canvas.h"

#include "core/settings/settings_store.h"
#include "ui/drafting/internal/floating_boxes.h"
#include "ui/drafting/tools/hem_tool.h"
#include "ui/drafting/tools/seam_allowance_tool.h"
#include "ui/drafting/tools/text_notch_tool.h"

using drafting::PieceBox;

// Needs the tools and the piece box to exist already. The order matters: stored values go into the
// tools, the rows are filled from the tools, and the signals are connected last, so that filling
// the rows cannot save anything through them.
void DraftCanvas::buildFinishRows()
{
    drafting::SeamAllowanceTool* allowance = tool<drafting::SeamAllowanceTool>();
    drafting::HemTool* hem = tool<drafting::HemTool>();
    drafting::TextNotchTool* textNotch = tool<drafting::TextNotchTool>();
    // The fallback is the value the tool already holds, so a key that was never stored leaves the
    // tool's default in place.
    const auto number = [](const char* key, double fallback) {
        return settings::value(QString::fromLatin1(key), fallback).toDouble();
    };
    drafting::AllowanceOptions a = allowance->options();
    a.margin = number("modelagem/fMargem", a.margin);
    // The fold starts off on every canvas. It has no settings key, and its signal below goes to
    // the tool without saving.
    a.fold = false;
    allowance->setOptions(a);
    drafting::HemOptions h = hem->options();
    h.hemFolds = settings::value(QStringLiteral("modelagem/fBarraDobras"), h.hemFolds).toInt();
    h.hemWidth = number("modelagem/fBarra", h.hemWidth);
    h.hemTurn = number("modelagem/fBarraVirada", h.hemTurn);
    h.hemNotches = settings::value(QStringLiteral("modelagem/fBarraPiques"), h.hemNotches).toBool();
    hem->setOptions(h);
    drafting::TextNotchOptions t = textNotch->options();
    t.text = settings::value(QStringLiteral("modelagem/fTexto"), t.text).toString();
    t.textHeight = number("modelagem/fTextoAltura", t.textHeight);
    t.textInset = number("modelagem/fTextoDentro", t.textInset);
    textNotch->setOptions(t);
    // The inset belongs to no tool. It stays with the canvas's own values, next to the notch
    // style.
    boxValues_.notchInset = number("modelagem/fPiqueDentro", boxValues_.notchInset);

    PieceBox* box = boxes_->piece;
    box->addFinishRows(finishValues());
    // A row's change goes to its tool's options, and the settings keep it.
    const auto keep = [this](auto* tool) {
        // `change` is a function that edits a copy of the current options, so a new hem width
        // leaves the folds and the turn as they were. Saving comes after setOptions because it
        // reads the values back from the tools.
        return [this, tool](const auto& change) {
            auto options = tool->options();
            change(options);
            tool->setOptions(options);
            saveFinishSettings();
        };
    };
    connect(box, &PieceBox::allowanceChanged, this, keep(allowance));
    connect(box, &PieceBox::hemChanged, this, keep(hem));
    connect(box, &PieceBox::textNotchChanged, this, keep(textNotch));
    connect(box, &PieceBox::foldToggled, this, [allowance](bool on) { allowance->setFold(on); });
    connect(box, &PieceBox::notchStyleChanged, this, &DraftCanvas::applyNotchStyle);
    // No tool's setOptions runs here, so the canvas asks for the repaint itself.
    connect(box, &PieceBox::notchInsetChanged, this, [this](double mm) {
        boxValues_.notchInset = mm;
        saveFinishSettings();
        update();
    });
    connect(box, &PieceBox::convertClicked, this, [this] {
        QString error;
        // A failed conversion is reported only if it gave a reason; with an empty error nothing is
        // said.
        if (!allowanceToContour(&error) && !error.isEmpty())
            emit measured(error);
    });
    connect(box, &PieceBox::clearMarksClicked, this, [this] {
        // The count decides the message, so pressing the button with nothing to delete still gets
        // an answer.
        const int n = removeNotches(true, true);
        emit measured(n > 0 ? tr("%1 marcação(ões) apagada(s).").arg(n)
                            : tr("Nenhum pique para apagar."));
    });
}

drafting::FinishValues DraftCanvas::finishValues() const
{
    // The values are matched by position, so their order must stay that of the fields of
    // FinishValues.
    return {tool<drafting::SeamAllowanceTool>()->options(), tool<drafting::HemTool>()->options(),
            tool<drafting::TextNotchTool>()->options(), boxValues_.notch, boxValues_.notchInset};
}

// Writes all nine values whichever one changed. The keys must match those read in buildFinishRows,
// or a value would be saved and never come back. The notch style is stored separately.
void DraftCanvas::saveFinishSettings()
{
    const drafting::FinishValues v = finishValues();
    settings::setValues({{QStringLiteral("modelagem/fMargem"), v.allowance.margin},
                         {QStringLiteral("modelagem/fBarraDobras"), v.hem.hemFolds},
                         {QStringLiteral("modelagem/fBarra"), v.hem.hemWidth},
                         {QStringLiteral("modelagem/fBarraVirada"), v.hem.hemTurn},
                         {QStringLiteral("modelagem/fBarraPiques"), v.hem.hemNotches},
                         {QStringLiteral("modelagem/fTexto"), v.textNotch.text},
                         {QStringLiteral("modelagem/fTextoAltura"), v.textNotch.textHeight},
                         {QStringLiteral("modelagem/fTextoDentro"), v.textNotch.textInset},
                         {QStringLiteral("modelagem/fPiqueDentro"), v.notchInset}});
}

// The path for a change made by the user: keep it, store it, then refresh the box, because the
// shape decides which notch rows show.
void DraftCanvas::applyNotchStyle(const NotchStyle& style)
{
    boxValues_.notch = style;
    storeNotchStyle(style);
    refreshPieceBox();
}

// The type is stored as its place in the list of shapes, not as the kind: kind 2 is saved as 0 and
// kind 0 as 2. Code that reads the key has to convert it back.
void DraftCanvas::storeNotchStyle(const NotchStyle& style)
{
    settings::setValues(
        {{QStringLiteral("modelagem/piqueTipo"), drafting::shapeOfNotchKind(style.type)},
         {QStringLiteral("modelagem/piqueLargura"), style.width},
         {QStringLiteral("modelagem/piqueProfundidade"), style.depth},
         {QStringLiteral("modelagem/piqueDuplo"), style.doubled},
         {QStringLiteral("modelagem/piqueDistancia"), style.distance}});
}

// For a value set by the program: the row shows it, but nothing is saved, unlike a change made in
// the row.
void DraftCanvas::setNotchInset(double mm)
{
    boxValues_.notchInset = mm;
    // Before the boxes exist the value is only kept. buildFinishRows then uses it as the fallback,
    // so an inset found in the settings replaces it.
    if (boxes_)
        boxes_->piece->showNotchInset(mm);
}
