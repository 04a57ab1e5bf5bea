// The GL side of the marker canvas: the shader program, the three vertex arrays with their buffers,
// the CPU copies of the piece ranges and the scratch arrays of per-piece rewrites. Made by
// initializeGL with the canvas's context current; destroyed by the canvas with it current.
#pragma once

#include <QOpenGLExtraFunctions>
#include <QOpenGLShaderProgram>
#include <QString>

#include <vector>

#include "ui/marker/canvas_geometry.h"

// The built-in shader texts. Tests may swap them to see a failing compile handled; the canvas
// reads them in initializeGL.
struct CanvasShaderSources
{
    QString vertex;
    QString fragment;
};
CanvasShaderSources& canvasShaderSources();

struct CanvasGl : QOpenGLExtraFunctions
{
    struct VertexArray
    {
        GLuint array = 0;
        GLuint buffer = 0;
        GLenum usage = 0;
    };

    QOpenGLShaderProgram program;
    bool ready = false;
    VertexArray outlines; // coloured, GL_LINES
    VertexArray fills;    // coloured, GL_TRIANGLES
    VertexArray fabric;   // plain, GL_TRIANGLES and GL_LINES

    int uCenter = -1;
    int uScale = -1;
    int uColor = -1;
    int uOverride = -1;
    int uAlpha = -1;
    int uOffset = -1;
    int uRot = -1;
    int uPivot = -1;

    float fillAlpha = 1.0f;
    PieceRanges ranges;
    FabricGeometry fabricGeometry;
    std::vector<float> lineData; // whole-marker arrays, kept for their capacity
    std::vector<float> fillData;
    std::vector<float> scratchLines; // one piece
    std::vector<float> scratchFills;

    // Creates the array and its buffer with the given usage; coloured vertices have attribute 0
    // (x, y) and 1 (r, g, b), plain ones attribute 0 only.
    void setupVertexArray(VertexArray& va, bool coloured, GLenum usage);
    void destroyVertexArray(VertexArray& va);
    // Replaces the whole buffer content.
    void upload(VertexArray& va, const std::vector<float>& data);
};
