// The widgets of the drafting canvas's three floating boxes (coordinates, piece options,
// grading), which the canvas owns as Qt children, and what it keeps while one is dragged by its
// header or the grading box is stretched by its grip. Only the canvas's own files use this.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPoint>
#include <QPushButton>
#include <QSize>
#include <QTableWidget>

#include <array>

#include "ui/drafting/draft_canvas.h"
#include "ui/drafting/piece_box.h"
#include "ui/drafting/tools/piece_box_view.h"
#include "ui/foundation/length_spin.h"

struct DraftCanvas::Boxes
{
    struct Drag
    {
        QPoint grab; // the mouse's global position minus the box's position at the press
        bool dragging = false;
    };

    // The coordinate box: ΔX, ΔY, angle and distance, each with its lock.
    QFrame* coord = nullptr;
    QLabel* coordHeader = nullptr;
    std::array<QDoubleSpinBox*, 4> coordField{};
    std::array<QCheckBox*, 4> coordLock{};
    bool coordFilling = false; // the program is writing the fields
    Drag coordDrag;

    // The piece box.
    drafting::PieceBox* piece = nullptr;
    QLabel* pieceHeader = nullptr; // the box's header, by which it is dragged
    Drag pieceDrag;

    // The grading box.
    QFrame* grading = nullptr;
    QLabel* gradingHeader = nullptr;
    QPushButton* sizes = nullptr;
    QWidget* gradingContent = nullptr;
    QTableWidget* table = nullptr;
    units::LengthSpin* increment = nullptr;
    QLabel* gradingNote = nullptr; // the refusal of the chosen point's last edit
    QLabel* grip = nullptr;
    Drag gradingDrag;
    QPoint resizePress;
    QSize resizeStart;
    bool resizing = false;
};
