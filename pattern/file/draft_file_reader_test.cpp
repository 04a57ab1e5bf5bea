/*
 * Tests reading a pattern draft from its JSON file and writing it back. The small builders at the
 * top splice JSON text into a valid frame, so a case states just the member it is about; the text
 * then goes through readDraftBytes, or through a file on disk where the file itself matters. Many
 * tests run a table of cases and compare messages and limits exactly, so a changed wording or
 * bound in the reader shows up here. Two outcomes are kept apart: input that is refused, which
 * must leave the open draft as it was, and input that is taken with values clamped, defaulted or
 * dropped.
 */
#include "pattern/file/draft_file.h"

#include "pattern/grain_line.h"
#include "pattern/piece_geometry.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace pattern {
namespace {

using core::Vec2;

// A small valid file around the given top-level members.
std::string file(const std::string& members, const char* head = R"("formato":"Talvora-modelagem","versao":2)")
{
    // The comma goes in only when there are members, since JSON allows none before the closing
    // brace. Members therefore come without a leading comma, and a case that needs another tag or
    // version replaces the whole head.
    return std::string("{") + head + (members.empty() ? "" : ",") + members + "}";
}

// A triangle piece (0,0), (40,0), (20,30) with its grain inside, plus extra members.
std::string piece(const std::string& extra = "", const std::string& id = "m1")
{
    // The ids v1 to v3 and a1 to a3 are fixed so that the extra members can refer to them. The
    // extra text follows the edges and brings no comma of its own.
    return R"({"id":")" + id + R"(","nome":"T","fio":{"a":[20,5],"b":[20,15]},)"
           R"("vertices":[{"id":"v1","x":0,"y":0},{"id":"v2","x":40,"y":0},{"id":"v3","x":20,"y":30}],)"
           R"("arestas":[{"id":"a1"},{"id":"a2"},{"id":"a3"}])" +
           (extra.empty() ? "" : "," + extra) + "}";
}

// The piece keeps the id "m1" and the name "T", which the expected messages quote.
std::string pieces(const std::string& extra) { return R"("moldes":[)" + piece(extra) + "]"; }

// Goes through the plain read: no list for clamped values is passed, so a value beyond the bounds
// refuses the file.
bool readText(const std::string& json, Draft& d, QString* error)
{
    return readDraftBytes(QByteArray::fromStdString(json), d, error);
}

// A file that cannot be opened gives an empty array, the same as an empty file. Comparing two
// results therefore means something only after both writes have been asserted.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A short write counts as a failure. The file is closed when f goes out of scope, so the bytes are
// there for a reader as soon as this returns.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A draft with one of everything the file holds, sizes set last.
Draft richDraft()
{
    Draft d;
    const int a = d.addPoint({0, 0});
    const int b = d.addPoint({100.25, 0});
    const int c = d.addPoint({100.25, 60});
    // The y value lies exactly on the coordinate bound, which is still accepted.
    d.addPoint({-3.125, 1e7});
    d.addLine(a, b);
    d.addCurve(b, c, {130, 10}, {130, 50});
    d.setAuxiliary(d.addLine(c, a), true);
    // One end names a point and the other holds -1, the value that a file without "pb" reads as.
    d.dimensions.push_back({a, -1, {0, 0}, {5.5, -7}, 12});
    d.model["colecao"] = "Verão 2026";
    d.model["referencia"] = "R-12";

    PatternPiece p;
    p.nome = "Frente ç";
    p.quantidade = 2;
    p.par = true;
    p.margem = 7.5;
    p.vertices = {{"v1", {0, 0}}, {"v2", {100, 0}}, {"v3", {100, 60}}, {"v4", {0, 60}}};
    p.arestas.resize(4);
    for (int k = 0; k < 4; ++k)
        p.arestas[k].id = "a" + std::to_string(k + 1);
    // An allowance of 0 is not the same as none: an edge without the key reads as -1, so the
    // writer has to keep this zero.
    p.arestas[0].margem = 0;
    p.arestas[0].canto = CornerKind::Esquadro;
    p.arestas[0].origem = 5;
    p.arestas[1].tipo = LineKind::Curva;
    p.arestas[1].c1 = {120, 20};
    p.arestas[1].c2 = {120, 40};
    p.arestas[1].canto = CornerKind::Espelhado;
    p.arestas[1].costura = false;
    p.arestas[2].barraDobras = 2;
    p.arestas[2].barraVirada = 15;
    p.arestas[2].barraPiques = true;
    p.arestas[3].canto = CornerKind::Chanfrado;
    p.piques.push_back({"a1", 50, NotchKind::V, 3, 6, true, 8, 15, ""});
    // The last member is the notch's vinculo, plain text to the reader, which must hand it back
    // unchanged.
    p.piques.push_back({"a3", 20, NotchKind::Botao, 2, 5, false, 5, 22, "v9"});
    p.textos.push_back({"a1", 10, "FRENTE", 10, 8});
    p.fio = {{30, 10}, {70, 50}, GrainMode::Vies45};
    p.marcasInternas.push_back({4, {{10, 10}, {20, 20}, {30, 10}}, "pence"});
    p.marcasInternas.push_back({1, {{50, 30}}, ""});
    p.graduacao.push_back({"v3", {{"G", {2, 1}}, {"P", {-2, -1}}}});
    p.ligado = true;
    p.pontoInterno = {50, 30};
    p.deslocamento = {0.1, -0.2};
    p.linhasInternas = false;
    p.dobraAberta = true;
    p.dobraA = {0, 0};
    p.dobraB = {0, 60};
    d.addPiece(p);

    PatternPiece q = p;
    // An empty id makes addPiece hand out the next free one, so the copy does not compete with the
    // first piece for its id.
    q.id.clear();
    q.nome = "Costas";
    q.ladoOpostoDe = d.pieces[0].id;
    q.eixoLadoOposto = 150;
    q.graduacao.clear();
    q.dobraAberta = false;
    d.addPiece(q);

    SeamLink l;
    l.nome = "Ombro";
    // With seven numbers used by points and lines, the two pieces became m8 and m9. Adding a point
    // or line above shifts these ids, and the link would then name pieces that are not in the
    // draft.
    l.origem = {{"m8", "a1", false}, {"m8", "a2", true}};
    l.destinoMolde = "m9";
    l.destinoLados = {"a1", "a2"};
    l.fator = 1.05;
    l.folga = -2;
    l.modo = LinkMode::Curva;
    l.anda_fim = false;
    l.corte = 0.3;
    l.gradua = false;
    l.ativo = false;
    l.piques = false;
    l.piques_emendas = false;
    d.addLink(l);
    d.setSizes({"P", "M", "G"}, "M");
    return d;
}

// Equal bytes show that a second save changes nothing, but a field the writer forgets would be
// absent from both files alike. The fingerprint and the single fields are therefore compared with
// the draft as well.
TEST(DraftFileRoundTrip, WriteReadWriteGivesTheSameBytes)
{
    QTemporaryDir dir;
    const QString first = dir.filePath("a.mod");
    const QString second = dir.filePath("b.mod");
    const Draft d = richDraft();
    QString error;
    ASSERT_TRUE(writeDraftFile(first, d, &error)) << error.toStdString();
    Draft back;
    ASSERT_TRUE(readDraftFile(first, back, &error)) << error.toStdString();
    ASSERT_TRUE(writeDraftFile(second, back, &error)) << error.toStdString();
    EXPECT_EQ(fileBytes(first), fileBytes(second));
    EXPECT_EQ(back.fingerprint(), d.fingerprint());
    ASSERT_EQ(back.pieces.size(), 2u);
    // Fields outside the fingerprint come back too.
    const PatternPiece& p = back.pieces[0];
    EXPECT_EQ(p.arestas[0].origem, 5);
    EXPECT_EQ(p.piques[1].vinculo, "v9");
    EXPECT_EQ(p.pontoInterno, (Vec2{50, 30}));
    EXPECT_EQ(p.dobraB, (Vec2{0, 60}));
    EXPECT_EQ(p.marcasInternas[1].tipo, 1);
    // The sizes were set on the draft, not on this piece, so this also shows that a piece carries
    // the draft's base size and list after reading.
    EXPECT_EQ(p.baseSize, "M");
    EXPECT_EQ(p.sizes, (std::vector<std::string>{"P", "M", "G"}));
}

// The other tag with version 1 is accepted on reading, while saving writes the current tag and
// version. The old "programa" text is not carried over either.
TEST(DraftFileReader, FormerProductFileIsReadAndSavedAsOurs)
{
    const std::string json =
        file(R"("programa":"Ferunda 2019","pontos":[{"id":1,"x":0,"y":0},{"id":2,"x":10,"y":0}],)"
             R"("linhas":[{"id":3,"a":1,"b":2,"tipo":"reta"}],)" + pieces(""),
             R"("formato":"Ferunda-modelagem","versao":1)");
    Draft d;
    QString error;
    ASSERT_TRUE(readText(json, d, &error)) << error.toStdString();
    EXPECT_EQ(d.points.size(), 2u);
    EXPECT_EQ(d.pieces.size(), 1u);
    EXPECT_EQ(d.nextId, 4);
    const QJsonObject o = draftToJson(d);
    EXPECT_EQ(o["formato"].toString(), "Talvora-modelagem");
    EXPECT_EQ(o["versao"].toInt(), 2);
    EXPECT_TRUE(o["programa"].toString().startsWith("Talvora "));
}

// Reading replaces the open draft instead of adding to it: the point set beforehand is gone and
// the numbering starts again at 1.
TEST(DraftFileReader, MinimalFileIsAnEmptyDraft)
{
    Draft d;
    d.addPoint({1, 1});
    // The error pointer may be null, here and on a refusal.
    ASSERT_TRUE(readText(file(""), d, nullptr));
    EXPECT_TRUE(d.points.empty());
    EXPECT_EQ(d.nextId, 1);
    EXPECT_TRUE(d.sizes.empty());
}

// One small file per refusal; the draft that was open stays as it was.
TEST(DraftFileReader, RefusalsAndTheirMessages)
{
    // Two valid points for the line and curve cases to join, so that those fail on the line
    // itself. The line to point 9 is the one that misses its end on purpose.
    const std::string pts = R"("pontos":[{"id":1,"x":0,"y":0},{"id":2,"x":10,"y":0}])";
    struct Case
    {
        const char* name;
        std::string json;
        // Compared whole, including the id, name or kind the reader puts into the text.
        QString message;
    };
    // The tag is matched by exact case, and the version must be a whole number from 1 to 2; 0, 2.5
    // and "2" share one message while 3 gets its own. The order of checks matters too: a piece
    // without usable grain is refused for that before its missing contour is noticed. Two vertices
    // pass the reader's count check, as the curved-edge case shows by failing later, on its
    // controls. Two straight ones fail in the consistency check, whose messages begin with
    // "Arquivo inconsistente".
    const Case cases[] = {
        {"wrong tag", R"({"formato":"talvora-modelagem","versao":2})", "O arquivo não é uma modelagem do Talvora."},
        {"no tag", R"({"versao":2})", "O arquivo não é uma modelagem do Talvora."},
        {"no version", R"({"formato":"Talvora-modelagem"})", "Versão do arquivo inválida."},
        {"version 0", file("", R"("formato":"Talvora-modelagem","versao":0)"), "Versão do arquivo inválida."},
        {"version 2.5", file("", R"("formato":"Talvora-modelagem","versao":2.5)"), "Versão do arquivo inválida."},
        {"version as text", file("", R"("formato":"Talvora-modelagem","versao":"2")"), "Versão do arquivo inválida."},
        {"newer version", file("", R"("formato":"Talvora-modelagem","versao":3)"),
         "Este arquivo foi salvo numa versão mais nova do programa (formato 3). Atualize o Talvora para abrir."},
        {"unit cm", file(R"("unidade":"cm")"), "Unidade desconhecida: cm"},
        {"point without y", file(R"("pontos":[{"id":7,"x":1}])"), "Ponto 7 com coordenada inválida."},
        {"point beyond 1e7", file(R"("pontos":[{"id":8,"x":10000000.5,"y":0}])"), "Ponto 8 com coordenada inválida."},
        {"curve control missing", file(pts + R"(,"linhas":[{"id":3,"a":1,"b":2,"tipo":"curva","c1":[1,1]}])"),
         "Curva 3 com controle inválido."},
        {"curve control of three numbers", file(pts + R"(,"linhas":[{"id":3,"a":1,"b":2,"tipo":"curva","c1":[1,1,1],"c2":[2,2]}])"),
         "Curva 3 com controle inválido."},
        {"line kind in capitals", file(pts + R"(,"linhas":[{"id":3,"a":1,"b":2,"tipo":"Reta"}])"),
         "Linha 3 de tipo desconhecido: Reta"},
        {"line without kind", file(pts + R"(,"linhas":[{"id":4,"a":1,"b":2}])"), "Linha 4 de tipo desconhecido: "},
        {"piece without grain", file(R"("moldes":[{"id":"m1","nome":"Gola","vertices":[],"arestas":[]}])"),
         "Molde \"Gola\" com fio inválido."},
        {"grain end out of range", file(R"("moldes":[{"nome":"Gola","fio":{"a":[0,0],"b":[0,2e7]}}])"),
         "Molde \"Gola\" com fio inválido."},
        {"one vertex", file(R"("moldes":[{"nome":"Gola","fio":{"a":[0,0],"b":[0,1]},"vertices":[{"x":0,"y":0}],"arestas":[{}]}])"),
         "Molde \"Gola\" com contorno incompleto."},
        {"edge count differs", file(R"("moldes":[{"nome":"Gola","fio":{"a":[0,0],"b":[0,1]},"vertices":[{"x":0,"y":0},{"x":1,"y":0},{"x":1,"y":1}],"arestas":[{},{}]}])"),
         "Molde \"Gola\" com contorno incompleto."},
        {"vertex without x", file(R"("moldes":[{"nome":"Gola","fio":{"a":[0,0],"b":[0,1]},"vertices":[{"y":0},{"x":1,"y":0},{"x":1,"y":1}],"arestas":[{},{},{}]}])"),
         "Molde com ponto inválido."},
        {"curved edge without controls", file(R"("moldes":[)" + std::string(R"({"nome":"Gola","fio":{"a":[0,0],"b":[0,1]},"vertices":[{"x":0,"y":0},{"x":1,"y":0}],"arestas":[{"tipo":"curva"},{}]}])")),
         "Molde com curva inválida."},
        {"line to a missing point", file(pts + R"(,"linhas":[{"id":3,"a":1,"b":9,"tipo":"reta"}])"),
         "Arquivo inconsistente: linha liga pontos que não existem"},
        {"two straight vertices", file(R"("moldes":[{"nome":"Gola","fio":{"a":[0,0],"b":[0,1]},"vertices":[{"x":0,"y":0},{"x":1,"y":0}],"arestas":[{},{}]}])"),
         "Arquivo inconsistente: molde com contorno incompleto"},
        {"repeated point id", file(R"("pontos":[{"id":1,"x":0,"y":0},{"id":1,"x":10,"y":0}])"),
         "Arquivo inconsistente: ponto com número repetido ou inválido"},
        // Values that used to pass without a range check.
        {"grading offset", file(pieces(R"("graduacao":[{"vertice":"v1","deslocamentos":{"G":[0,2e7]}}])")),
         "Molde \"T\" com graduação inválida."},
        {"mark point", file(pieces(R"("marcasInternas":[{"tipo":4,"pontos":[[0,0],[1e8,0]]}])")),
         "Molde \"T\" com marca interna inválida."},
        {"open fold axis", file(pieces(R"("dobraAberta":[0,0,0,-3e7])")), "Molde \"T\" com dobra inválida."},
        {"inner point", file(pieces(R"("pontoInterno":[1e300,0])")), "Molde \"T\" com posição inválida."},
        {"displacement", file(pieces(R"("deslocamento":[0,-1e12])")), "Molde \"T\" com posição inválida."},
        {"opposite-side axis", file(pieces(R"("ladoOpostoDe":"m2","eixoLadoOposto":1e9)")),
         "Molde \"T\" com eixo de lado oposto inválido."},
        {"dimension end", file(R"("cotas":[{"a":[0,0],"b":[1e8,0]}])"), "Cota com ponto inválido."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Draft d;
        // The draft gets a point and a size first, because on an empty draft a read that wiped the
        // contents before failing would go unnoticed.
        d.addPoint({1, 2});
        d.setSizes({"M"}, "M");
        const std::uint64_t before = d.fingerprint();
        QString error;
        EXPECT_FALSE(readText(c.json, d, &error));
        // As std::string, a mismatch is printed by gtest as readable text.
        EXPECT_EQ(error.toStdString(), c.message.toStdString());
        EXPECT_EQ(d.fingerprint(), before);
        // The point took id 1, so 2 is next. Ids in the refused file, such as 7 or 8, must not
        // have moved the counter.
        EXPECT_EQ(d.nextId, 2);
        EXPECT_FALSE(readText(c.json, d, nullptr)); // no message asked for
    }
}

TEST(DraftFileReader, CountLimits)
{
    // Joins n entries with commas, passing each its index so that entries can differ.
    auto entries = [](int n, const std::function<std::string(int)>& one) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += (i ? "," : "") + one(i);
        return s;
    };
    // Ids must be positive and differ, hence i + 1, while positions may repeat: entry 199999 gets
    // id 200000 and x 999, far inside the coordinate bound.
    auto point = [](int i) {
        return R"({"id":)" + std::to_string(i + 1) + R"(,"x":)" + std::to_string(i % 1000) + R"(,"y":0})";
    };
    struct Case
    {
        const char* name;
        std::string json;
        QString message; // empty: accepted
    };
    // The oversized lists hold entries that are no good by themselves: "{}" has no coordinates and
    // "0" is no object. Getting the size message for them shows that the count is checked before
    // the entries are read. For points both sides of the limit are tried, 200000 accepted and
    // 200001 refused.
    const Case cases[] = {
        {"200 000 points", file(R"("pontos":[)" + entries(200000, point) + "]"), ""},
        {"200 001 points", file(R"("pontos":[)" + entries(200001, [](int) { return "{}"; }) + "]"),
         "Arquivo grande demais (mais de 200 mil itens)."},
        {"200 001 lines", file(R"("linhas":[)" + entries(200001, [](int) { return "0"; }) + "]"),
         "Arquivo grande demais (mais de 200 mil itens)."},
        {"5 001 pieces", file(R"("moldes":[)" + entries(5001, [](int) { return "{}"; }) + "]"),
         "Arquivo com moldes demais."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Draft d;
        QString error;
        // An empty message in the table means acceptance, and the next line then requires that a
        // successful read leaves the error text empty.
        EXPECT_EQ(readText(c.json, d, &error), c.message.isEmpty());
        EXPECT_EQ(error.toStdString(), c.message.toStdString());
    }
}

TEST(DraftFileReader, ClampsDefaultsAndDrops)
{
    struct Case
    {
        const char* name;
        std::string extra;
        // An ASSERT inside a check returns from that lambda alone, so the loop still goes on to
        // the next case.
        std::function<void(const PatternPiece&)> check;
    };
    // Each extra must leave the file acceptable. What is tested is how a single odd value is
    // brought into range, replaced by its default or left out, without losing the rest of the
    // piece.
    const Case cases[] = {
        {"defaults", "",
         [](const PatternPiece& p) {
             EXPECT_EQ(p.margem, 10.0);
             EXPECT_EQ(p.quantidade, 1);
             // An absent key gives -1, whereas a stored -1 reads as 0 (see EdgeValues), so "no
             // value" and "a bad value" stay apart.
             EXPECT_EQ(p.arestas[0].margem, -1.0);
             EXPECT_TRUE(p.arestas[0].costura);
             EXPECT_EQ(p.arestas[0].origem, -1);
             EXPECT_TRUE(p.linhasInternas);
             EXPECT_FALSE(p.dobraAberta);
         }},
        {"piece values", R"("quantidade":0,"margem":-5)",
         [](const PatternPiece& p) {
             // Here 0 is raised to the lower limit 1 and -5 to 0. The next case meets the upper
             // limits, 250 giving 99 and 900 giving 500.
             EXPECT_EQ(p.quantidade, 1);
             EXPECT_EQ(p.margem, 0.0);
         }},
        {"piece values above", R"("quantidade":250,"margem":900)",
         [](const PatternPiece& p) {
             EXPECT_EQ(p.quantidade, 99);
             EXPECT_EQ(p.margem, 500.0);
         }},
        {"quantity that is not an integer", R"("quantidade":2.5)",
         [](const PatternPiece& p) { EXPECT_EQ(p.quantidade, 1); }},
        {"piques",
         R"("piques":[{"aresta":"zz","largura":0,"tipo":"W","profundidade":500,"distancia":0,"dentro":-1,"pos":-3}])",
         [](const PatternPiece& p) {
             ASSERT_EQ(p.piques.size(), 1u);
             const PieceNotch& n = p.piques[0];
             // A notch is kept even though no edge has this id; the reader does not look the edge
             // up.
             EXPECT_EQ(n.aresta, "zz");
             EXPECT_EQ(n.largura, 0.1);
             // The unknown kind "W" falls back to I, while the numbers go to the nearest limit:
             // depth 500 to 100, distance 0 to 0.5, width 0 to 0.1.
             EXPECT_EQ(n.tipo, NotchKind::I);
             EXPECT_EQ(n.profundidade, 100.0);
             EXPECT_EQ(n.distancia, 0.5);
             EXPECT_EQ(n.dentro, 0.0);
             EXPECT_EQ(n.pos, 0.0);
         }},
        {"texts and marks", R"("textos":[{"texto":""},{"texto":"ok","altura":0}],)"
                            R"("marcasInternas":[{"pontos":[]},{"tipo":9,"pontos":[[1],[2,3]]}])",
         [](const PatternPiece& p) {
             // The entry with empty text is dropped and the other keeps its place, with its height
             // raised from 0 to 1.
             ASSERT_EQ(p.textos.size(), 1u);
             EXPECT_EQ(p.textos[0].altura, 1.0);
             ASSERT_EQ(p.marcasInternas.size(), 1u);
             // The mark without points is gone, and the unknown kind 9 became 4.
             EXPECT_EQ(p.marcasInternas[0].tipo, 4);
             // A mark point is read number by number, so [1] gives (1, 0) with the missing y as 0.
             // A curve control is stricter and needs exactly two numbers.
             EXPECT_EQ(p.marcasInternas[0].pontos, (std::vector<Vec2>{{1, 0}, {2, 3}}));
         }},
        {"grading", R"("graduacao":[{"vertice":"v1","deslocamentos":{"G":5,"P":[1]}},)"
                    R"({"vertice":"","deslocamentos":{"G":[1,1]}},{"vertice":"v2","deslocamentos":{"G":[1,2],"X":7}}])",
         [](const PatternPiece& p) {
             // For v1 neither G nor P holds a pair, which leaves the entry empty and drops it
             // whole. The second entry goes because it names no vertex.
             ASSERT_EQ(p.graduacao.size(), 1u);
             EXPECT_EQ(p.graduacao[0].vertice, "v2");
             // G is a proper pair and stays; X, a bare number, is left out without taking its
             // neighbour along.
             EXPECT_EQ(p.graduacao[0].deslocamentos.size(), 1u);
         }},
        {"fold of three numbers stays closed", R"("dobraAberta":[1,2,3])",
         [](const PatternPiece& p) { EXPECT_FALSE(p.dobraAberta); }},
        {"inner point that is not a pair", R"("pontoInterno":"x","deslocamento":[1,2,3])",
         [](const PatternPiece& p) {
             // What is not a pair of numbers leaves the default (0, 0) and the file is still read.
             // A true pair beyond the bounds refuses the file instead, as the refusal table shows.
             EXPECT_EQ(p.pontoInterno, Vec2{});
             EXPECT_EQ(p.deslocamento, Vec2{});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Draft d;
        QString error;
        ASSERT_TRUE(readText(file(pieces(c.extra)), d, &error)) << error.toStdString();
        ASSERT_EQ(d.pieces.size(), 1u);
        c.check(d.pieces[0]);
    }
}

TEST(DraftFileReader, EdgeValues)
{
    // Three edges with values off the accepted set, and no ids on edges, vertices or piece: none
    // of this refuses the file.
    const std::string json = file(
        R"("moldes":[{"nome":"E","fio":{"a":[20,5],"b":[20,15]},)"
        R"("vertices":[{"x":0,"y":0},{"x":40,"y":0},{"x":20,"y":30}],)"
        R"("arestas":[{"margem":-1,"barraDobras":5,"barraVirada":900,"canto":"esquadro","costura":false,"origem":4},)"
        R"({"tipo":"RETA","canto":"Chanfrado","origem":1.5},{"margem":600,"barraDobras":-2}]}])");
    Draft d;
    QString error;
    ASSERT_TRUE(readText(json, d, &error)) << error.toStdString();
    const auto& e = d.pieces[0].arestas;
    EXPECT_EQ(e[0].margem, 0.0); // a stored negative allowance becomes 0
    // The count is held to 0 through 2: 5 becomes 2 here, and -2 on the third edge becomes 0.
    EXPECT_EQ(e[0].barraDobras, 2);
    EXPECT_EQ(e[0].barraVirada, 200.0);
    EXPECT_EQ(e[0].canto, CornerKind::Esquadro);
    EXPECT_FALSE(e[0].costura);
    EXPECT_EQ(e[0].origem, 4);
    // An edge of unknown kind is taken as straight. A drawing line of unknown kind is refused, so
    // the two must not share one rule.
    EXPECT_EQ(e[1].tipo, LineKind::Reta);
    // Names are matched by exact case; "Chanfrado" is therefore unknown and gives the default
    // corner.
    EXPECT_EQ(e[1].canto, CornerKind::Prolongado);
    // 1.5 is no whole number and gives the default -1 instead of being rounded.
    EXPECT_EQ(e[1].origem, -1);
    EXPECT_EQ(e[2].margem, 500.0);
    EXPECT_EQ(e[2].barraDobras, 0);
}

TEST(DraftFileReader, NamesAndTextsAreCutTo200Characters)
{
    std::string name;
    for (int i = 0; i < 250; ++i)
        name += "é"; // one UTF-16 code unit, two bytes
    const std::string json = file(
        R"("moldes":[{"nome":")" + name + R"(","fio":{"a":[20,5],"b":[20,15]},)"
        R"("vertices":[{"x":0,"y":0},{"x":40,"y":0},{"x":20,"y":30}],"arestas":[{},{},{}],)"
        R"("textos":[{"texto":")" + std::string(300, 'x') + R"("}]}])");
    Draft d;
    QString error;
    ASSERT_TRUE(readText(json, d, &error)) << error.toStdString();
    // The limit counts UTF-16 units, so the name goes back to QString for counting. In the
    // std::string the 200 letters take 400 bytes, and its size() would not show the limit.
    EXPECT_EQ(QString::fromStdString(d.pieces[0].nome).size(), 200);
    // These characters are one byte each, so the byte count can be compared directly.
    EXPECT_EQ(d.pieces[0].textos[0].texto.size(), 200u);
}

TEST(DraftFileReader, GrainLineIsMovedInsideOnlyWhenOutside)
{
    Draft d;
    ASSERT_TRUE(readText(file(pieces("")), d, nullptr));
    // Compared exactly: a grain line that already lies inside must not be touched, not even by
    // rounding.
    EXPECT_EQ(d.pieces[0].fio.a, (Vec2{20, 5}));
    EXPECT_EQ(d.pieces[0].fio.b, (Vec2{20, 15}));

    // The grain line stands at x 100 while the triangle ends at x 40, so it has to be moved. It
    // runs from y 100 to y 140, and the checks below hold it to that direction.
    const std::string outside = file(
        R"("moldes":[{"nome":"T","fio":{"a":[100,100],"b":[100,140]},)"
        R"("vertices":[{"x":0,"y":0},{"x":40,"y":0},{"x":20,"y":30}],"arestas":[{},{},{}]}])");
    ASSERT_TRUE(readText(outside, d, nullptr));
    const PatternPiece& p = d.pieces[0];
    EXPECT_TRUE(grainInside(pieceOutline(p, 0.05), p.fio));
    EXPECT_NEAR(p.fio.a.x, p.fio.b.x, 1e-9); // still vertical
    EXPECT_LT(p.fio.a.y, p.fio.b.y);          // and pointing up
}

// A contour that repeats its first vertex runs out to (100, 0) and back around a sliver: no
// chord can hold a grain line there. What the first read makes of the grain line must survive
// every later save and read unchanged.
TEST(DraftFileReader, GrainOfADegenerateContourSurvivesSaveAndRead)
{
    // The stored grain line is about 49.8 long (31 across, 39 up) and does not fit this contour,
    // so the reader has to deal with it on the first read.
    const std::string spike =
        file(R"("moldes":[{"id":"m1","nome":"F","fio":{"a":[49.92,13],"b":[18.92,52]},)"
             R"("vertices":[{"x":0,"y":0},{"x":100,"y":0},{"x":0,"y":0},{"x":1,"y":25}],)"
             R"("arestas":[{},{},{},{}]}])");
    Draft first;
    ASSERT_TRUE(readText(spike, first, nullptr));
    Draft again;
    // The draft goes through JSON text, not just the object tree, so the coordinates also have to
    // survive being printed and parsed.
    const QByteArray saved = QJsonDocument(draftToJson(first)).toJson();
    ASSERT_TRUE(readDraftBytes(saved, again, nullptr));
    EXPECT_EQ(again.fingerprint(), first.fingerprint());
    EXPECT_EQ(again.pieces[0].fio.a, first.pieces[0].fio.a);
    EXPECT_EQ(again.pieces[0].fio.b, first.pieces[0].fio.b);
    // Guards against a stable but useless result: a line shrunk to a point would also pass the
    // comparisons above.
    EXPECT_GT((first.pieces[0].fio.b - first.pieces[0].fio.a).length(), 1.0);
}

TEST(DraftFileReader, SizesDimensionsModelAndLinks)
{
    // Seventy names with blanks around them, put after two blank entries in the list below. Each
    // brings its own leading comma because something stands before it.
    std::string list;
    for (int i = 0; i < 70; ++i)
        list += ",\"  T" + std::to_string(i) + " \"";
    std::string links;
    // Ids run from v100 to v601, more links than the limit of 500 lets in.
    for (int i = 0; i < 502; ++i)
        links += (i ? "," : "") + (R"({"id":"v)" + std::to_string(100 + i) +
                                  R"(","origem":[{"molde":"m1","lado":"a1"}],"destino":{"molde":"m1","lados":["a2"]}})");
    const std::string json = file(
        pieces("") + R"(,"tamanhos":{"lista":["", "   ")" + list + R"(],"base":"X"},)"
        R"("cotas":[{"pa":1,"a":[1,2],"b":["x"]}],"modelo":{"ref":"A1","n":5},)"
        R"("vinculos":[{"id":"v1","origem":[{"molde":"m1","lado":"a1","inverte":true}],"destino":{"molde":"m1","lados":["a2"]},"fator":0,"corte":1,"modo":"curva"},)"
        R"({"id":"v2","origem":[{"molde":"m1","lado":"a1"}],"fator":150},)" + links + "]");
    Draft d;
    QString error;
    ASSERT_TRUE(readText(json, d, &error)) << error.toStdString();
    // Blank names are dropped and the others trimmed before the cut to 60, so the list begins with
    // T0 and ends with T59.
    ASSERT_EQ(d.sizes.size(), 60u);
    EXPECT_EQ(d.sizes[0], "T0");
    EXPECT_EQ(d.sizes[59], "T59");
    // The stored base "X" is not in the list, so the middle entry takes its place: index 60 / 2 =
    // 30.
    EXPECT_EQ(d.baseSize, "T30");
    EXPECT_EQ(d.pieces[0].baseSize, "T30");
    ASSERT_EQ(d.dimensions.size(), 1u);
    EXPECT_EQ(d.dimensions[0].pa, 1);
    EXPECT_EQ(d.dimensions[0].pb, -1);
    // The end ["x"] holds no number and reads as (0, 0), and the dimension is still kept.
    EXPECT_EQ(d.dimensions[0].b, Vec2{});
    // A model value that is not text keeps its key with an empty text: the 5 is not converted.
    EXPECT_EQ(d.model, (std::map<std::string, std::string>{{"n", ""}, {"ref", "A1"}}));
    ASSERT_EQ(d.links.size(), 500u); // the link without "destino" and the 501st are dropped
    const SeamLink& l = d.links[0];
    // A factor of 0 is not kept and reads as 1, and the cut of 1 comes down to 0.98.
    EXPECT_EQ(l.fator, 1.0);
    EXPECT_EQ(l.corte, 0.98);
    EXPECT_EQ(l.modo, LinkMode::Curva);
    EXPECT_TRUE(l.origem[0].inverte);
    // v1 fills index 0 and v2 is dropped, so v100 sits at index 1 and index 499 holds v(100 + 498)
    // = v598.
    EXPECT_EQ(d.links[499].id, "v598");
}

// A link named by its pieces keeps that in the file beside its name text, which files of earlier
// versions hold alone: there a link without a name or named in the form the pieces name it
// ("Gola ← Frente") was named by its pieces, and any other name was typed.
TEST(DraftFileReader, WhetherALinkIsNamedByItsPieces)
{
    const struct
    {
        const char* what;
        // Has to be non-empty, since commas surround it in the JSON below. The case without a name
        // therefore passes "fator" instead of nothing.
        const char* members; // of the link, after its id
        bool byPieces;
        const char* nome;
    } cases[] = {
        {"said so", R"("nome":"Gola ← Frente","nome_automatico":true)", true, "Gola ← Frente"},
        {"said not", R"("nome":"Gola ← Frente","nome_automatico":false)", false, "Gola ← Frente"},
        {"earlier file, described", R"("nome":"Gola ← Frente velha")", true, "Gola ← Frente velha"},
        {"earlier file, no name", R"("nome":"")", true, ""},
        {"earlier file, no name key", R"("fator":1)", true, ""},
        {"earlier file, typed", R"("nome":"Gola da camisa")", false, "Gola da camisa"},
        {"an arrow without its spaces", R"("nome":"Gola←Frente")", false, "Gola←Frente"},
    };
    // A stored flag wins over the look of the name, as the "said not" case shows. Without a flag
    // the name decides, and the arrow counts only with a space on each side.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string json = file(
            pieces("") + R"(,"vinculos":[{"id":"v1",)" + c.members +
            R"(,"origem":[{"molde":"m1","lado":"a1"}],"destino":{"molde":"m1","lados":["a2"]}}])");
        Draft d;
        QString error;
        ASSERT_TRUE(readText(json, d, &error)) << error.toStdString();
        ASSERT_EQ(d.links.size(), 1u);
        EXPECT_EQ(d.links[0].nome_automatico, c.byPieces);
        EXPECT_EQ(d.links[0].nome, c.nome);
        // Written back, the file says it, with the name text for the earlier versions.
        const QJsonObject written = draftToJson(d)["vinculos"].toArray()[0].toObject();
        EXPECT_EQ(written["nome_automatico"].toBool(), c.byPieces);
        EXPECT_EQ(written["nome"].toString().toStdString(), c.nome);
    }
}

TEST(DraftFileReader, RepeatedAndEmptyIdsGetFreshOnes)
{
    // The first holder of an id keeps it and a later one gets a fresh number. Links refer to
    // pieces by id, so "m5" in both links goes on meaning the first piece.
    const std::string json = file(
        R"("pontos":[{"id":1,"x":0,"y":0},{"id":2,"x":1,"y":0}],)"
        R"("moldes":[)" + piece("", "m5") + "," + piece("", "m5") + "," + piece("", "") + "," +
        piece("", "m6") + "]," +
        R"("vinculos":[{"id":"v2","origem":[{"molde":"m5","lado":"a1"}],"destino":{"molde":"m5","lados":["a2"]}},)"
        R"({"id":"v2","origem":[{"molde":"m5","lado":"a1"}],"destino":{"molde":"m5","lados":["a3"]}}])");
    Draft d;
    QString error;
    ASSERT_TRUE(readText(json, d, &error)) << error.toStdString();
    std::vector<std::string> ids;
    for (const PatternPiece& p : d.pieces)
        ids.push_back(p.id);
    // The highest number in the file is the 6 of m6, which comes last, so all ids must be looked
    // at before new ones are given out. The second m5 becomes m7 and the empty id m8.
    EXPECT_EQ(ids, (std::vector<std::string>{"m5", "m7", "m8", "m6"}));
    EXPECT_EQ(d.links[0].id, "v2");
    // Pieces and links share the counter: after m7 and m8 the repeated v2 becomes v9.
    EXPECT_EQ(d.links[1].id, "v9");
    // The side tells the two links apart and shows that the second was renumbered, not the first.
    EXPECT_EQ(d.links[1].destinoLados[0], "a3");
    EXPECT_EQ(d.addPiece(PatternPiece{}), "m10");
    SeamLink l;
    // addLink follows the same rule as the reader: an id already taken is replaced by the next
    // free one.
    l.id = "v2";
    EXPECT_EQ(d.addLink(l), "v11");
}

// A crash-recovery copy that an older version wrote with values beyond the bounds: refused by
// the plain read, taken by the lenient one with each such value at the bound and listed.
TEST(DraftFileReader, ACopyWithValuesBeyondTheBoundsReadsLenientlyAtTheBounds)
{
    using Where = ClampedValue::Where;
    const std::string pts = R"("pontos":[{"id":1,"x":0,"y":0},{"id":2,"x":10,"y":0}])";
    struct Case
    {
        const char* name;
        std::string json;
        // The members are place, piece name, vertex index, size, axis (0 for x, 1 for y), value
        // read and value kept. A drawing value has no piece and holds an empty name and -1.
        ClampedValue clamped;                     // the one value listed
        std::function<double(const Draft&)> held; // where the read draft holds it
    };
    const auto first = [](const Draft& d) -> const PatternPiece& { return d.pieces.at(0); };
    // For grading, both the offset and the graded position have to stay within 1e7. Vertex v2 lies
    // at x 40, so its offset stops at 1e7 - 40. Vertex v3 lies at y 30, so an offset of -1e7 ends
    // at -1e7 + 30, inside the bound, and the offset's own limit decides. The vertex is listed by
    // its index in the contour, 1 for v2 and 2 for v3.
    const Case cases[] = {
        {"drawing point",
         file(R"("pontos":[{"id":1,"x":1e8,"y":0}])"),
         {Where::Drawing, "", -1, "", 0, 1e8, 1e7},
         [](const Draft& d) { return d.points.at(0).pos.x; }},
        {"curve control",
         file(pts + R"(,"linhas":[{"id":3,"a":1,"b":2,"tipo":"curva","c1":[1,1],"c2":[5,-2e7]}])"),
         {Where::Drawing, "", -1, "", 1, -2e7, -1e7},
         [](const Draft& d) { return d.lines.at(0).c2.y; }},
        {"dimension",
         file(R"("cotas":[{"a":[0,0],"b":[1e8,0]}])"),
         {Where::Drawing, "", -1, "", 0, 1e8, 1e7},
         [](const Draft& d) { return d.dimensions.at(0).b.x; }},
        {"grading beyond on the far side",
         file(pieces(R"("graduacao":[{"vertice":"v2","deslocamentos":{"G":[2e7,0]}}])")),
         {Where::Grading, "T", 1, "G", 0, 2e7, 1e7 - 40}, // v2 is at x 40
         [&](const Draft& d) { return first(d).graduacao.at(0).deslocamentos.at("G").x; }},
        {"grading beyond on the near side",
         file(pieces(R"("graduacao":[{"vertice":"v3","deslocamentos":{"GG":[1,-3e7]}}])")),
         {Where::Grading, "T", 2, "GG", 1, -3e7, -1e7},
         [&](const Draft& d) { return first(d).graduacao.at(0).deslocamentos.at("GG").y; }},
        {"mark point",
         file(pieces(R"("marcasInternas":[{"tipo":4,"pontos":[[0,0],[1e8,5]]}])")),
         {Where::Piece, "T", -1, "", 0, 1e8, 1e7},
         [&](const Draft& d) { return first(d).marcasInternas.at(0).pontos.at(1).x; }},
        {"open fold axis",
         file(pieces(R"("dobraAberta":[0,0,0,-3e7])")),
         {Where::Piece, "T", -1, "", 1, -3e7, -1e7},
         [&](const Draft& d) { return first(d).dobraB.y; }},
        {"displacement",
         file(pieces(R"("deslocamento":[0,-1e12])")),
         {Where::Piece, "T", -1, "", 1, -1e12, -1e7},
         [&](const Draft& d) { return first(d).deslocamento.y; }},
        {"opposite-side axis",
         file(pieces(R"("ladoOpostoDe":"m2","eixoLadoOposto":1e9)")),
         {Where::Piece, "T", -1, "", 0, 1e9, 1e7},
         [&](const Draft& d) { return first(d).eixoLadoOposto; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = QByteArray::fromStdString(c.json);
        Draft d;
        // The same bytes must fail the plain read first; otherwise the case would prove nothing
        // about the lenient one.
        EXPECT_FALSE(readDraftBytes(bytes, d, nullptr));
        std::vector<ClampedValue> clamped;
        QString error;
        // Passing the list is what makes the read lenient.
        ASSERT_TRUE(readDraftBytes(bytes, d, &error, &clamped)) << error.toStdString();
        ASSERT_EQ(clamped.size(), 1u);
        const ClampedValue& v = clamped[0];
        EXPECT_EQ(v.where, c.clamped.where);
        EXPECT_EQ(v.piece, c.clamped.piece);
        EXPECT_EQ(v.vertex, c.clamped.vertex);
        EXPECT_EQ(v.size, c.clamped.size);
        EXPECT_EQ(v.axis, c.clamped.axis);
        EXPECT_EQ(v.from, c.clamped.from);
        EXPECT_EQ(v.to, c.clamped.to);
        // The list and the draft have to agree, or a user would be told of a value that the draft
        // does not hold.
        EXPECT_EQ(c.held(d), c.clamped.to);
        QString why;
        // A value put at the bound must also satisfy the check made for saving, so that a
        // recovered draft can be stored again.
        EXPECT_TRUE(checkDraftForSave(d, &why)) << why.toStdString();
    }

    // A file the plain read takes reads alike both ways and lists nothing, a straight line's
    // controls beyond the bounds included (they are never read); what the lenient read cannot
    // mend (a coordinate that is no number) is refused as by the plain read.
    for (const QByteArray& whole :
         {QJsonDocument(draftToJson(richDraft())).toJson(),
          QByteArray::fromStdString(
              file(pts + R"(,"linhas":[{"id":3,"a":1,"b":2,"tipo":"reta","c1":[1e9,0]}])"))}) {
        Draft plain;
        Draft lenient;
        // Starts with one entry, so that finding it empty afterwards proves the read clears the
        // list rather than adding to it.
        std::vector<ClampedValue> clamped{ClampedValue{}};
        ASSERT_TRUE(readDraftBytes(whole, plain, nullptr));
        ASSERT_TRUE(readDraftBytes(whole, lenient, nullptr, &clamped));
        EXPECT_TRUE(clamped.empty());
        EXPECT_EQ(lenient.fingerprint(), plain.fingerprint());
    }
    Draft lenient;
    std::vector<ClampedValue> clamped;
    QString error;
    EXPECT_FALSE(readDraftBytes(QByteArray::fromStdString(file(R"("pontos":[{"id":1,"x":0}])")),
                                lenient, &error, &clamped));
    EXPECT_EQ(error, QStringLiteral("Ponto 1 com coordenada inválida."));
}

TEST(ReadDraftFile, FileLevelFailures)
{
    QTemporaryDir dir;
    Draft d;
    d.addPoint({5, 5});
    const std::uint64_t before = d.fingerprint();
    QString error;

    EXPECT_FALSE(readDraftFile(dir.filePath("nada.mod"), d, &error));
    // Only the presence of a message is required for a missing file; its wording is left open.
    EXPECT_FALSE(error.isEmpty());

    struct Case
    {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {{"not JSON", "{\"formato\": "}, {"top level array", "[1, 2]"}, {"empty", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("x.mod");
        ASSERT_TRUE(writeBytes(path, c.bytes));
        // Cleared so that the text checked below comes from this case and not from the one before.
        error.clear();
        EXPECT_FALSE(readDraftFile(path, d, &error));
        EXPECT_TRUE(error.startsWith("Arquivo corrompido: ")) << error.toStdString();
        // The prefix must be followed by a reason.
        EXPECT_GT(error.size(), QString("Arquivo corrompido: ").size());
    }
    // One comparison after the loop covers the missing file and the corrupt ones, since a change
    // by any of them would still show here.
    EXPECT_EQ(d.fingerprint(), before);

    const QString good = dir.filePath("bom.mod");
    ASSERT_TRUE(writeBytes(good, QByteArray::fromStdString(file(pieces("")))));
    // The same draft then takes a good file, so the failed reads left nothing behind that stands
    // in the way.
    EXPECT_TRUE(readDraftFile(good, d, &error));
    EXPECT_EQ(d.pieces.size(), 1u);
}

// Qt reads only objects and arrays at the top level; every other single value gets the same
// answer as an array, and only text that is no JSON at all a syntax message.
TEST(ReadDraftBytes, TopLevelValueThatIsNoObject)
{
    const QString notAnObject = "Arquivo corrompido: o documento não é um objeto JSON";
    struct Case
    {
        const char* bytes;
        bool oneValue;
    };
    // The false cases are close misses. "5, 6" would be valid between brackets but is two values,
    // and "null x" begins with a value but does not end with it. Blanks around a single value do
    // no harm, as " 5\n" shows.
    const Case cases[] = {{"[1, 2]", true},    {"null", true},  {" 5\n", true},
                          {"\"molde\"", true}, {"true", true},  {"-0.5e3", true},
                          {"null x", false},   {"5, 6", false}, {"\"a\" ]", false},
                          {"", false},         {"  ", false},   {"5 ] [", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        Draft d;
        QString error;
        EXPECT_FALSE(readText(c.bytes, d, &error));
        EXPECT_TRUE(error.startsWith("Arquivo corrompido: ")) << error.toStdString();
        // Checked in both directions: a single value must get this message, and broken text must
        // get another.
        EXPECT_EQ(error == notAnObject, c.oneValue) << error.toStdString();
    }
}

// The parser's reason is the program's own Portuguese text, with or without Qt's translations
// (the window loads them, headless runs do not).
TEST(ReadDraftBytes, SyntaxErrorsAreWordedInPortuguese)
{
    struct Case
    {
        QByteArray bytes;
        const char* message;
    };
    // The 5000 nested arrays are properly closed JSON and fail for their depth alone, so that
    // message is not mixed up with the one for an unclosed value.
    const Case cases[] = {
        {"{\"formato\": nul}", "Arquivo corrompido: valor inválido"},
        {QByteArray(5000, '[') + QByteArray(5000, ']'), "Arquivo corrompido: aninhamento fundo demais"},
        {"{\"a\": [1]", "Arquivo corrompido: um objeto não foi fechado"},
        {"{\"a\": 1} x", "Arquivo corrompido: há dados depois do fim do documento"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Draft d;
        QString error;
        EXPECT_FALSE(readDraftBytes(c.bytes, d, &error));
        EXPECT_EQ(error.toStdString(), c.message);
    }
}

TEST(ReadDraftFile, SizeLimitIs200MiB)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("grande.mod");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(kMaxFileBytes)); // sparse: nothing is written
    }
    Draft d;
    QString error;
    // Exactly 200 MiB passes the size check and fails as the NUL bytes it holds.
    EXPECT_FALSE(readDraftFile(path, d, &error));
    EXPECT_TRUE(error.startsWith("Arquivo corrompido: ")) << error.toStdString();
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(kMaxFileBytes + 1));
    }
    // One byte more changes the answer. The content is still NUL bytes, so getting the size
    // message shows that the size is checked before the parser sees anything.
    EXPECT_FALSE(readDraftFile(path, d, &error));
    EXPECT_EQ(error.toStdString(), "Arquivo grande demais (mais de 200 MB).");
}

TEST(ReaderHelpers, PairsCoordinatesAndCorners)
{
    struct PairCase
    {
        const char* json;
        bool ok;
        Vec2 stored;
    };
    const PairCase pairs[] = {
        {"[1, 2]", true, {1, 2}},
        {"[10000000, -10000000]", true, {1e7, -1e7}},
        {"[10000000.5, 0]", false, {10000000.5, 0}}, // stored, yet refused
        {"[1, 2, 3]", false, {-1, -1}},
        {"[1, \"2\"]", false, {-1, -1}},
        {"[1]", false, {-1, -1}},
    };
    for (const PairCase& c : pairs) {
        SCOPED_TRACE(c.json);
        // The pair is wrapped in an object and read back as a member, which gives readPair the
        // QJsonValue it takes.
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("{\"v\":") + c.json + "}");
        // Starts at (-1, -1), a value no case writes, so that an untouched output can be told from
        // one set to zero.
        Vec2 out{-1, -1};
        EXPECT_EQ(readPair(doc.object()["v"], out), c.ok);
        EXPECT_EQ(out, c.stored);
    }
    Vec2 out{-1, -1};
    // A value that is no array is refused and leaves the output alone.
    EXPECT_FALSE(readPair(QJsonValue(5), out));
    EXPECT_EQ(out, (Vec2{-1, -1}));

    EXPECT_TRUE(isSaneCoordinate(-1e7));
    // The next double above 1e7 is already refused, while the bound itself is accepted.
    EXPECT_FALSE(isSaneCoordinate(std::nextafter(1e7, 2e7)));
    // NaN compares false with everything, so a test written as "refuse if beyond the bound" would
    // let it through; it needs a case of its own.
    EXPECT_FALSE(isSaneCoordinate(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(isSaneCoordinate(-std::numeric_limits<double>::infinity()));

    EXPECT_EQ(cornerFromName("chanfrado"), CornerKind::Chanfrado);
    EXPECT_EQ(cornerFromName("esquadro"), CornerKind::Esquadro);
    EXPECT_EQ(cornerFromName("espelhado"), CornerKind::Espelhado);
    EXPECT_EQ(cornerFromName("prolongado"), CornerKind::Prolongado);
    // An unknown name gives the same result as "prolongado", so the caller cannot tell a misspelt
    // corner from a stored default.
    EXPECT_EQ(cornerFromName("Esquadro"), CornerKind::Prolongado);
}

} // namespace
} // namespace pattern
