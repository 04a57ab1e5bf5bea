// The plain value records of a pattern draft: points, lines, dimensions, pattern pieces with
// everything that hangs on them, and seam links.
//
// Field names are the pattern file's keys; fields the file does not store (tecido, baseSize,
// sizes, detached, oppositeFingerprint) have names of their own. Lengths and coordinates are
// millimetres, y up. Records refer to each other by id only; a reference to an id that no
// longer exists is ignored by whoever reads it.
#pragma once

#include "core/geometry/vec2.h"

#include <map>
#include <string>
#include <vector>

namespace pattern {

// A numbered point of the drawing.
struct DraftPoint
{
    int id = 0;     // > 0 in a draft, unique among points and lines together
    core::Vec2 pos; // file keys "x", "y"
};

// Fixed sets of values of the records are enums whose values are the ones the records and the
// file's numbers have always had; the file writes most of them as words (the reader and
// writer's name tables).

// Kind of a drawing line or of a piece edge (values of `tipo`).
enum class LineKind : int {
    Reta = 0,  // "reta": straight
    Curva = 1, // "curva": cubic Bezier curve
};

// A straight line or cubic Bezier curve from point a to point b. The controls are absolute
// positions, kept (0, 0) on a straight line.
struct DraftLine
{
    int id = 0;
    LineKind tipo = LineKind::Reta;
    int a = 0;
    int b = 0;
    core::Vec2 c1;
    core::Vec2 c2;
    bool auxiliar = false; // construction line
};

// A dimension annotation between two places of the drawing. An end whose point id is negative
// or names no point uses its stored position.
struct Dimension
{
    int pa = -1;
    int pb = -1;
    core::Vec2 a;
    core::Vec2 b;
    double afastamento = 10.0; // distance of the dimension line from the measured segment
};

// One corner of a piece contour, in the piece's frame.
struct PieceVertex
{
    std::string id;
    core::Vec2 pos;
};

// Treatment of a seam-allowance corner (values of PieceEdge::canto).
enum class CornerKind : int {
    Prolongado = 0, // "prolongado": offset lines extended until they meet
    Chanfrado = 1,  // "chanfrado": corner cut off
    Esquadro = 2,   // "esquadro": squared off at right angles to the edge
    Espelhado = 3,  // "espelhado": allowance end mirrored in the next edge's seam line
};

// Edge i of a piece, from vertex i to vertex (i + 1) mod n.
struct PieceEdge
{
    std::string id;
    LineKind tipo = LineKind::Reta;
    core::Vec2 c1;
    core::Vec2 c2;
    double margem = -1.0; // own seam allowance; negative: the piece's margem applies
    CornerKind canto = CornerKind::Prolongado; // the corner at the END of this edge
    bool costura = true;       // sewn; an edge that is not sewn gets no allowance
    int origem = -1;           // id of the drawing line it was made from, -1 when none
    int barraDobras = 0;       // folds of a hem on this edge, 0 … 2
    double barraVirada = 10.0; // turn-under width of a double-folded hem
    bool barraPiques = false;  // notch the hem's fold lines
};

// Kind of a notch (values of PieceNotch::tipo).
enum class NotchKind : int {
    V = 0,     // "V"
    T = 1,     // "T"
    I = 2,     // "I": straight cut
    X = 3,     // "X": cross inside the piece
    Botao = 4, // "BOTAO": button, a circle inside the piece
};

// A notch on an edge (or, kinds X and Botao, a mark inside the piece).
struct PieceNotch
{
    std::string aresta; // edge id
    double pos = 0.0;   // distance along the edge from its first vertex
    NotchKind tipo = NotchKind::I;
    double largura = 2.0;
    double profundidade = 5.0;
    bool duplo = false;
    double distancia = 5.0; // spacing of a double notch
    double dentro = 15.0;   // inset of kinds X and Botao
    std::string vinculo;    // id of the seam link that placed it; empty for the user's
};

// A text written along an edge, inside the piece.
struct PieceText
{
    std::string aresta;
    double pos = 0.0;
    std::string texto;
    double altura = 8.0;
    double dentro = 6.0; // baseline distance inside the edge
};

// An internal mark of a piece; kind 4 is a free polyline.
struct PieceMark
{
    int tipo = 4;
    std::vector<core::Vec2> pontos; // absolute positions, piece frame
    std::string texto;
};

// Offsets of one vertex in other sizes: size name -> offset added to its stored position.
struct VertexGrading
{
    std::string vertice;
    std::map<std::string, core::Vec2> deslocamentos;
};

// Direction of a grain line (values of GrainLine::modo).
enum class GrainMode : int {
    Reto = 0,   // "reto": along the grain
    Vies45 = 1, // "vies45": bias at 45 degrees
    Livre = 2,  // "livre": free direction
};

// Grain line of a piece (piece frame).
struct GrainLine
{
    core::Vec2 a;
    core::Vec2 b;
    GrainMode modo = GrainMode::Reto;
};

// Where an edge of a rebuilt piece came from: edge `lado` of the input piece `molde`, run the
// other way round when `reversed` (the mirrored half of an opened fold).
struct EdgeSource
{
    std::string molde;
    std::string lado;
    bool reversed = false;
};

// One pattern piece. Invariant: as many edges as vertices; edge i joins vertex i to vertex
// (i + 1) mod n. Positions are in the piece frame = drawing frame + deslocamento.
struct PatternPiece
{
    std::string id;
    std::string nome;
    int tecido = 1; // fabric number; not saved
    int quantidade = 1;
    bool par = false; // cut as a mirrored pair
    double margem = 10.0;
    std::vector<PieceVertex> vertices;
    std::vector<PieceEdge> arestas;
    std::vector<PieceNotch> piques;
    std::vector<PieceText> textos;
    GrainLine fio;
    std::vector<PieceMark> marcasInternas;
    std::string baseSize = "M";           // size the geometry is drawn in; not saved
    std::vector<std::string> sizes;       // copy of the draft's size list; not saved
    std::vector<VertexGrading> graduacao; // later entries for the same vertex win
    bool ligado = false;                  // linked to the drawing
    bool detached = false;                // linked piece lost in the drawing; not saved
    core::Vec2 pontoInterno;              // drawing point inside the source region
    core::Vec2 deslocamento;              // piece position = drawing position + this
    bool linhasInternas = true;
    bool dobraAberta = false;
    core::Vec2 dobraA;
    core::Vec2 dobraB;
    std::string ladoOpostoDe; // id of the piece this one is the opposite side of
    double eixoLadoOposto = 0.0;
    std::vector<double> oppositeFingerprint; // not saved
    // While not empty, one entry per edge: the input edges it was made from by the operation
    // that rebuilt the contour (none for a new edge such as a dart leg). Taken up and cleared by
    // followEdgeLineage (pattern/edge_lineage.h); not saved.
    std::vector<std::vector<EdgeSource>> edgeSources;
};

// One origin side of a seam link.
struct LinkSide
{
    std::string molde; // piece id
    std::string lado;  // edge id
    bool inverte = false;
};

// How a seam link makes its destination follow (values of SeamLink::modo).
enum class LinkMode : int {
    Alongar = 0, // "alongar": stretch at a cut
    Curva = 1,   // "curva": reshape a curve
};

// Destination edges follow the length of the origin sides: target = origin × fator + folga.
struct SeamLink
{
    std::string id;
    std::string nome;
    // The link is named by its pieces ("Gola ← Frente + Costas"): the name shown is the one its
    // pieces give it now (pattern::linkName), and nome keeps the last one for the file. False:
    // nome is the name the user typed.
    bool nome_automatico = false;
    std::vector<LinkSide> origem;
    std::string destinoMolde;
    std::vector<std::string> destinoLados;
    double fator = 1.0;
    double folga = 0.0;
    LinkMode modo = LinkMode::Alongar;
    bool anda_fim = true;
    double corte = 0.5;
    bool gradua = true;
    bool ativo = true;
    bool piques = true;
    bool piques_emendas = true;
};

} // namespace pattern
