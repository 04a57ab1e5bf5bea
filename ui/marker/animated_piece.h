// One piece of the marker canvas drawn with a temporary transform while the main window
// animates a nesting result: turned by `angle` about the pivot, then moved by the offset.
#pragma once

struct AnimatedPiece
{
    int index = -1;     // piece index in the document
    double offsetX = 0; // mm, applied after the rotation
    double offsetY = 0; // mm
    double angle = 0;   // radians, counter-clockwise in marker coordinates
    double pivotX = 0;  // mm
    double pivotY = 0;  // mm
    float lift = 0;     // 0..1: raised with a drop shadow; labels hidden above 0.05
    float glow = 0;     // 0..1: strength of a highlight fill and outline
};
