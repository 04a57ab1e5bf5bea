// The user's choices for plotter and cutter output, handed from the output options dialog and
// the settings store to the writers: what each piece carries (PltContents), the HP-GL/PLT
// plotter options with paper strips, calibration and the information block (PltOptions), the
// dialect of an ISO 6983 cutting table (IsoProfile) and the ISO Faca cutter options
// (FacaOptions).
//
// Plain aggregates copied by value; a default-constructed record is the preset the rest of the
// system starts from. Lengths are millimetres, texts UTF-8. The records hold no behaviour:
// which writer reads which field is said on the field.
#pragma once

#include <string>
#include <vector>

// What each piece carries in the output. HP-GL/PLT reads every field; DXF-AAMA every field
// (labelMm is the height of the block texts, the four label flags choose the texts); the two
// ISO formats read only contour, internals and (ISO 6983) frame.
struct PltContents
{
    bool contour = true;   // outline of each piece
    bool internals = true; // internal lines: pockets, darts, button holes, cut-outs, notch marks
    bool grain = true;     // grain arrow (DXF-AAMA: its shaft)
    bool frame = true;     // rectangle of the whole marker, 0..length by 0..fabric width
    double labelMm = 15;   // text height of the piece labels; 0 or less: no labels at all
    bool type = true;      // labels carry the piece type (or the name when the type is empty)
    bool size = true;      // labels carry the size
    bool model = true;     // labels carry the model
    bool copy = true;      // labels carry the copy number
    friend bool operator==(const PltContents&, const PltContents&) = default;
};

// HP-GL and HP-GL/2 plotter options; read only by the HP-GL writers and the strip planner.
struct PltOptions
{
    PltContents contents;
    bool hpgl2 = false;    // HP-GL/2 header and a page eject at the end, instead of HP-GL
    double scaleX = 1.0;   // calibration factor along the marker length
    double scaleY = 1.0;   // calibration factor across the fabric width
    double paper = 0;      // width of the paper roll; 0 or less: no limit, one strip
    double margin = 10;    // band on each side of the paper that the plotter cannot reach
    double overlap = 20;   // how far neighbouring strips repeat each other at a splice
    double marks = 500;    // distance between two numbered splice marks; must be above 0
    double stripGap = 150; // distance along the roll between strips written into one file
    std::vector<std::string> infoLines; // lines of the information block; empty: no block
    // Where the block goes: 0 at the start of the marker, 1 at its end, 2 outside the selvedge
    // at y = 0, 3 outside the selvedge at y = fabric width.
    int infoPlace = 1;
    double infoTextMm = 8; // letter height of the block; the writers clamp it to 2..50
};

// The dialect of an ISO 6983 (G-code) cutting table; read only by the ISO 6983 writer.
struct IsoProfile
{
    std::string name = "ISO genérico (G-code)"; // shown to the user, never written to files
    std::string extension = "iso";              // of the programs, without the point
    std::string header = "%\nG21\nG90";         // written line by line at the start
    std::string footer = "M30\n%";              // written line by line at the end
    std::string rapid = "G00";                  // move with the knife up
    std::string feed = "G01";                   // cutting move
    std::string down = "M03";                   // lowers the knife
    std::string up = "M05";                     // raises the knife

    int decimals = 2;     // of the coordinates; the writer clamps it to 0..6
    bool numbers = false; // prefix the lines with "N" numbers
    int step = 10;        // increment of the line numbers (the first numbered line is N10)
    bool comments = true; // comment lines in parentheses: marker title, pieces, frame
    double feedRate = 0;  // cutting speed in mm/min; 0 or less: no speed line
    double scaleX = 1.0;  // calibration factor along the marker length
    double scaleY = 1.0;  // calibration factor across the fabric width
    friend bool operator==(const IsoProfile&, const IsoProfile&) = default;
};

// ISO Faca cutter options; read only by the ISO Faca writer (and the caller, which counts
// notches only when `notches` is on).
struct FacaOptions
{
    bool notches = true; // the knife cuts each notch in and out from the outline
    double depth = 0;    // notch depth; 0 or less keeps each notch's own drawn length
    bool flipY = true;   // Y = fabric width - y (Y = 0 on the far selvedge); false: Y = y
    double scaleX = 1.0; // calibration factor along the marker length
    double scaleY = 1.0; // calibration factor across the fabric width
};

// The contents DXF-AAMA starts from: all four parts, 8 mm texts, every label field.
PltContents dxfDefaultContents();
// The contents the two ISO formats start from: the outline only, no labels.
PltContents isoDefaultContents();
// The generic G-code profile, "ISO genérico (G-code)": exactly the defaults of IsoProfile.
IsoProfile genericIsoProfile();
