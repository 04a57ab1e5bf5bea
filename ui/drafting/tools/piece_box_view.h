// What the piece box shows for a tool's step: its header, the rows and buttons the tool needs
// and the text of its information label. A tool describes it; the canvas owns the widgets and
// shows what is described. Texts are rich text in the dark theme's colours (the canvas recolours
// them for the current theme).
#pragma once

#include <QString>

#include <bitset>

namespace drafting {

// The parts of the piece box, the finishing rows first in the order the box adds them.
enum class PieceBoxPart {
    Margin,
    Fold,
    Convert,
    HemFolds,
    HemWidth,
    HemTurn,
    HemNotches,
    NotchShape,
    NotchWidth,
    NotchDepth,
    NotchDouble,
    NotchDistance,
    NotchInset,
    ClearMarks,
    Text,
    TextHeight,
    TextInset,
    FanAngle,
    FanOpening,
    DartWidth,
    DartLength,
    Apply,       // "Aplicar (Enter)" of the fan and dart rows
    Info,        // the information label, showing `info`
    WalkButtons, // invert, notches in both, attach
    LinkButtons, // group toggle, link, clear groups
    Count
};

// Index of the first part that is not a finishing row.
inline constexpr int kFinishRowCount = static_cast<int>(PieceBoxPart::FanAngle);

struct PieceBoxView
{
    QString header;
    std::bitset<static_cast<size_t>(PieceBoxPart::Count)> parts;
    QString info;
    // The link buttons' texts: the group toggle's caption and whether a link can be made.
    QString groupToggle;
    bool linkEnabled = false;

    bool has(PieceBoxPart part) const { return parts.test(static_cast<size_t>(part)); }
    PieceBoxView& show(PieceBoxPart part, bool on = true)
    {
        parts.set(static_cast<size_t>(part), on);
        return *this;
    }
};

} // namespace drafting
