/*
 * Keeps a table of the fields of a pattern piece and its nested records, each with the hashes
 * expected to read it, and checks the table from two sides. One test counts the fields of each
 * struct at compile time and compares that with the number of rows, so that a new field cannot go
 * unlisted. The other applies each row's edit to a fresh full piece and checks that exactly the
 * named hashes change. Adding a field to a record therefore means deciding in hashPieceFields who
 * reads it and adding a row.
 */
#include "pattern/piece_hash.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>

#include "pattern/draft.h"
#include "pattern/ops/testing/piece_fixture.h"

namespace pattern {
namespace {

// Converts to any member type, so that T{AnyField{}, ...} compiles for as many initialisers as
// the aggregate T has fields, and no more.
struct AnyField
{
    // Declared without a body: it is used only inside a requires expression, which checks whether
    // code compiles and never runs it.
    template <class T> operator T() const; // unevaluated contexts only
};

// Counts the fields of an aggregate by trying one more initialiser at a time. Too many
// initialisers make the expression invalid, which ends the recursion. For GrainLine with a, b and
// modo, one, two and three AnyField values compile and four do not, so the result is 3. A nested
// struct counts as one field, because AnyField converts to it as a whole. T must remain an
// aggregate; giving a record a constructor would break the count.
template <class T, class... Fields> constexpr std::size_t fieldCount()
{
    if constexpr (requires { T{Fields{}..., AnyField{}}; })
        return fieldCount<T, Fields..., AnyField>();
    else
        return sizeof...(Fields);
}

// Every list that an edit in the table indexes or clears has at least one entry here, and the
// values differ from those the edits write. Otherwise an edit would touch a missing element or
// change nothing, and its row would prove nothing.
PatternPiece fullPiece()
{
    PatternPiece p = testing::polygonPiece({{0, 0}, {100, 0}, {100, 50}, {0, 50}}, 10);
    p.id = "m1";
    p.nome = "Frente";
    p.fio = {{10, 10}, {10, 40}, GrainMode::Reto};
    // A default notch is added first and then changed by name, so the piece keeps the default for
    // the notch fields not set here.
    p.piques = {PieceNotch{}};
    p.piques[0].aresta = "a1";
    p.piques[0].pos = 20;
    p.textos = {{"a1", 30, "FRENTE"}};
    p.marcasInternas = {{4, {{20, 20}, {30, 30}}, "x"}};
    p.graduacao = {{"v2", {{"G", {2, 0}}}}};
    // One list of sources per edge; just the first has an entry, which the EdgeSource rows edit.
    p.edgeSources = {{{"m0", "a1", false}}, {}, {}, {}};
    return p;
}

// The fingerprint is taken through a whole Draft, so the test covers the path that really produces
// it. The draft holds nothing but this piece, so two results can differ only through the piece.
std::uint64_t fingerprintOf(const PatternPiece& p)
{
    Draft d;
    d.pieces = {p};
    return d.fingerprint();
}

// The hashes expected to change when a field is edited.
enum Reads { Neither, GeometryOnly, FingerprintOnly, Both };

// One row of the table: a field, an edit that gives it another value, and the hashes that must
// notice.
struct Field
{
    const char* record; // the struct the field belongs to
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything; each edit
    // works on the piece it is handed.
    void (*edit)(PatternPiece&);
    Reads reads;
};

// Every field of a pattern piece and of the records it holds, with the hashes that read it.
const Field kFields[] = {
    {"PatternPiece", "id", [](PatternPiece& p) { p.id = "m2"; }, FingerprintOnly},
    {"PatternPiece", "nome", [](PatternPiece& p) { p.nome = "Costas"; }, FingerprintOnly},
    {"PatternPiece", "tecido", [](PatternPiece& p) { p.tecido = 2; }, Neither},
    {"PatternPiece", "quantidade", [](PatternPiece& p) { p.quantidade = 3; }, FingerprintOnly},
    {"PatternPiece", "par", [](PatternPiece& p) { p.par = true; }, FingerprintOnly},
    {"PatternPiece", "margem", [](PatternPiece& p) { p.margem = 12; }, Both},
    {"PatternPiece", "vertices", [](PatternPiece& p) { p.vertices.pop_back(); }, Both},
    {"PatternPiece", "arestas", [](PatternPiece& p) { p.arestas.pop_back(); }, Both},
    {"PatternPiece", "piques", [](PatternPiece& p) { p.piques.clear(); }, Both},
    {"PatternPiece", "textos", [](PatternPiece& p) { p.textos.clear(); }, Both},
    {"PatternPiece", "fio", [](PatternPiece& p) { p.fio = {}; }, FingerprintOnly},
    {"PatternPiece", "marcasInternas", [](PatternPiece& p) { p.marcasInternas.clear(); },
     FingerprintOnly},
    {"PatternPiece", "baseSize", [](PatternPiece& p) { p.baseSize = "G"; }, Neither},
    {"PatternPiece", "sizes",
     [](PatternPiece& p) {
         // The list of sizes counts as neither geometry nor a user's change; the grading itself
         // enters through graduacao.
         p.sizes = {"P", "M"};
     },
     Neither},
    {"PatternPiece", "graduacao", [](PatternPiece& p) { p.graduacao.clear(); }, FingerprintOnly},
    {"PatternPiece", "ligado", [](PatternPiece& p) { p.ligado = true; }, FingerprintOnly},
    {"PatternPiece", "detached", [](PatternPiece& p) { p.detached = true; }, Neither},
    {"PatternPiece", "pontoInterno",
     [](PatternPiece& p) {
         // The inner point can be rewritten without marking the draft as changed or discarding the
         // derived geometry.
         p.pontoInterno = {5, 5};
     },
     Neither},
    {"PatternPiece", "deslocamento",
     [](PatternPiece& p) {
         // Only the field changes here, not the vertices. A real move shifts the vertices as well,
         // and those are read by both hashes.
         p.deslocamento = {5, 0};
     },
     FingerprintOnly},
    {"PatternPiece", "linhasInternas", [](PatternPiece& p) { p.linhasInternas = false; },
     FingerprintOnly},
    {"PatternPiece", "dobraAberta", [](PatternPiece& p) { p.dobraAberta = true; }, FingerprintOnly},
    {"PatternPiece", "dobraA",
     [](PatternPiece& p) {
         // The two ends of the fold line are read by neither hash, whereas the dobraAberta flag is
         // part of the fingerprint.
         p.dobraA = {0, 10};
     },
     Neither},
    {"PatternPiece", "dobraB",
     [](PatternPiece& p) {
         p.dobraB = {0, 10};
     },
     Neither},
    {"PatternPiece", "ladoOpostoDe", [](PatternPiece& p) { p.ladoOpostoDe = "m0"; },
     FingerprintOnly},
    {"PatternPiece", "eixoLadoOposto", [](PatternPiece& p) { p.eixoLadoOposto = 4; },
     FingerprintOnly},
    {"PatternPiece", "oppositeFingerprint", [](PatternPiece& p) { p.oppositeFingerprint = {1}; },
     Neither},
    {"PatternPiece", "edgeSources", [](PatternPiece& p) { p.edgeSources.clear(); }, Neither},

    {"PieceVertex", "id", [](PatternPiece& p) { p.vertices[0].id = "q"; }, Neither},
    {"PieceVertex", "pos", [](PatternPiece& p) { p.vertices[0].pos.x += 1; }, Both},

    {"PieceEdge", "id", [](PatternPiece& p) { p.arestas[0].id = "b1"; }, Neither},
    {"PieceEdge", "tipo", [](PatternPiece& p) { p.arestas[0].tipo = LineKind::Curva; }, Both},
    {"PieceEdge", "c1",
     [](PatternPiece& p) {
         // The controls are hashed whatever the tipo of the edge, so a change to them counts even
         // on a straight edge.
         p.arestas[0].c1 = {1, 1};
     },
     Both},
    {"PieceEdge", "c2",
     [](PatternPiece& p) {
         p.arestas[0].c2 = {1, 1};
     },
     Both},
    {"PieceEdge", "margem", [](PatternPiece& p) { p.arestas[0].margem = 4; }, Both},
    {"PieceEdge", "canto", [](PatternPiece& p) { p.arestas[0].canto = CornerKind::Esquadro; },
     Both},
    {"PieceEdge", "costura", [](PatternPiece& p) { p.arestas[0].costura = false; }, Both},
    {"PieceEdge", "origem", [](PatternPiece& p) { p.arestas[0].origem = 7; }, GeometryOnly},
    {"PieceEdge", "barraDobras", [](PatternPiece& p) { p.arestas[0].barraDobras = 2; }, Both},
    {"PieceEdge", "barraVirada", [](PatternPiece& p) { p.arestas[0].barraVirada = 12; }, Both},
    {"PieceEdge", "barraPiques", [](PatternPiece& p) { p.arestas[0].barraPiques = true; }, Both},

    {"PieceNotch", "aresta", [](PatternPiece& p) { p.piques[0].aresta = "a2"; }, Both},
    {"PieceNotch", "pos", [](PatternPiece& p) { p.piques[0].pos += 1; }, Both},
    {"PieceNotch", "tipo", [](PatternPiece& p) { p.piques[0].tipo = NotchKind::V; }, Both},
    {"PieceNotch", "largura", [](PatternPiece& p) { p.piques[0].largura += 1; }, Both},
    {"PieceNotch", "profundidade", [](PatternPiece& p) { p.piques[0].profundidade += 1; }, Both},
    {"PieceNotch", "duplo", [](PatternPiece& p) { p.piques[0].duplo = true; }, Both},
    {"PieceNotch", "distancia", [](PatternPiece& p) { p.piques[0].distancia += 1; }, Both},
    {"PieceNotch", "dentro", [](PatternPiece& p) { p.piques[0].dentro += 1; }, Both},
    {"PieceNotch", "vinculo", [](PatternPiece& p) { p.piques[0].vinculo = "v9"; }, Neither},

    {"PieceText", "aresta", [](PatternPiece& p) { p.textos[0].aresta = "a2"; }, Both},
    {"PieceText", "pos", [](PatternPiece& p) { p.textos[0].pos += 1; }, Both},
    {"PieceText", "texto", [](PatternPiece& p) { p.textos[0].texto = "COSTAS"; }, Both},
    {"PieceText", "altura", [](PatternPiece& p) { p.textos[0].altura += 1; }, Both},
    {"PieceText", "dentro", [](PatternPiece& p) { p.textos[0].dentro += 1; }, Both},

    {"GrainLine", "a", [](PatternPiece& p) { p.fio.a.y += 1; }, FingerprintOnly},
    {"GrainLine", "b", [](PatternPiece& p) { p.fio.b.y += 1; }, FingerprintOnly},
    {"GrainLine", "modo", [](PatternPiece& p) { p.fio.modo = GrainMode::Vies45; }, FingerprintOnly},

    {"PieceMark", "tipo", [](PatternPiece& p) { p.marcasInternas[0].tipo = 1; }, Neither},
    {"PieceMark", "pontos", [](PatternPiece& p) { p.marcasInternas[0].pontos[1].x += 1; },
     FingerprintOnly},
    {"PieceMark", "texto", [](PatternPiece& p) { p.marcasInternas[0].texto = "y"; }, Neither},

    {"VertexGrading", "vertice", [](PatternPiece& p) { p.graduacao[0].vertice = "v3"; },
     FingerprintOnly},
    {"VertexGrading", "deslocamentos",
     [](PatternPiece& p) { p.graduacao[0].deslocamentos["G"].x += 1; }, FingerprintOnly},

    {"EdgeSource", "molde", [](PatternPiece& p) { p.edgeSources[0][0].molde = "m9"; }, Neither},
    {"EdgeSource", "lado", [](PatternPiece& p) { p.edgeSources[0][0].lado = "a9"; }, Neither},
    {"EdgeSource", "reversed", [](PatternPiece& p) { p.edgeSources[0][0].reversed = true; },
     Neither},
};

// record is a std::string, so the comparison is by text and not by pointer; each match adds 1.
std::size_t rowsOf(const std::string& record)
{
    std::size_t n = 0;
    for (const Field& f : kFields)
        n += record == f.record;
    return n;
}

TEST(PieceHash, EveryFieldOfAPieceIsListedWithTheHashesThatReadIt)
{
    // A record type newly nested in a piece needs an entry here as well as its rows, since only
    // the structs named in this list are counted.
    const std::pair<const char*, std::size_t> records[] = {
        {"PatternPiece", fieldCount<PatternPiece>()},
        {"PieceVertex", fieldCount<PieceVertex>()},
        {"PieceEdge", fieldCount<PieceEdge>()},
        {"PieceNotch", fieldCount<PieceNotch>()},
        {"PieceText", fieldCount<PieceText>()},
        {"GrainLine", fieldCount<GrainLine>()},
        {"PieceMark", fieldCount<PieceMark>()},
        {"VertexGrading", fieldCount<VertexGrading>()},
        {"EdgeSource", fieldCount<EdgeSource>()},
    };
    // The failure message gives both numbers and says what to do, for whoever has just added a
    // field.
    for (const auto& [record, count] : records) {
        SCOPED_TRACE(record);
        EXPECT_EQ(rowsOf(record), count)
            << "pattern::" << record << " has " << count << " fields and this table lists "
            << rowsOf(record) << ": read a new field in hashPieceFields (pattern/piece_hash.cpp) "
            << "as geometry or as fingerprint, or leave it to neither when the user never edits "
               "it, then give it a row here";
    }
}

TEST(PieceHash, EachFieldChangesTheHashesThatReadIt)
{
    // The reference hashes are computed once. They can be compared with later pieces because
    // fullPiece builds the same content on every call.
    const PatternPiece base = fullPiece();
    const std::uint64_t geometry = pieceGeometryHash(base);
    const std::uint64_t fingerprint = fingerprintOf(base);
    for (const Field& f : kFields) {
        SCOPED_TRACE(std::string(f.record) + "::" + f.name);
        // Each row starts from a fresh piece, so edits do not pile up and a changed hash can be
        // put down to one field.
        PatternPiece p = fullPiece();
        f.edit(p);
        // The comparison works both ways: a hash that should read the field must change, and one
        // that should not must stay the same. For origem the geometry hash has to differ while the
        // fingerprint stays equal.
        EXPECT_EQ(pieceGeometryHash(p) != geometry, f.reads == GeometryOnly || f.reads == Both);
        EXPECT_EQ(fingerprintOf(p) != fingerprint, f.reads == FingerprintOnly || f.reads == Both);
    }
}

} // namespace
} // namespace pattern
