/*
 * Pins down the JSON that the writer produces and the drafts that it refuses to save. The JSON
 * tests build drafts or pieces in memory and compare keys and values, and the one on enumerated
 * values also sends the result back through draftFromJson. The file tests work in a temporary
 * directory and compare the bytes on disk, or reopen the file with readDraftFile. Where a test
 * runs a table of cases, each case works on its own fresh data, so the cases can be reordered or
 * extended freely.
 */
#include "pattern/file/draft_file.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace pattern {
namespace {

using core::Vec2;

// A small closed piece that passes the save check. Other tests rely on its ids, such as "a1" and
// "v2", and on its three vertices and three edges.
PatternPiece triangle()
{
    PatternPiece p;
    p.id = "m1";
    p.nome = "Frente";
    p.vertices = {{"v1", {0, 0}}, {"v2", {40, 0}}, {"v3", {20, 30}}};
    // The edges get ids only and otherwise keep their defaults, which the "default piece" case
    // depends on: straight, sewn, without an allowance or an origin of their own.
    p.arestas.resize(3);
    p.arestas[0].id = "a1";
    p.arestas[1].id = "a2";
    p.arestas[2].id = "a3";
    p.fio = {{20, 5}, {20, 15}, GrainMode::Reto};
    return p;
}

// A file that cannot be opened gives an empty array, the same as an empty file, so callers first
// assert that a save succeeded.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(DraftToJson, EmptyDraftHasTheSevenKeys)
{
    const QJsonObject o = draftToJson(Draft{});
    // QJsonObject returns its keys sorted, so the list is alphabetical and not in writing order.
    // Comparing the full list also catches an optional key that appears when its data is empty.
    EXPECT_EQ(o.keys(), (QStringList{"formato", "linhas", "moldes", "pontos", "programa", "unidade",
                                     "versao"}));
    EXPECT_EQ(o["formato"].toString(), "Talvora-modelagem");
    EXPECT_EQ(o["versao"].toInt(), 2);
    EXPECT_TRUE(o["programa"].toString().startsWith("Talvora "));
    EXPECT_EQ(o["unidade"].toString(), "mm");
    EXPECT_TRUE(o["pontos"].toArray().isEmpty());
    EXPECT_TRUE(o["linhas"].toArray().isEmpty());
    EXPECT_TRUE(o["moldes"].toArray().isEmpty());
}

TEST(DraftToJson, OptionalTopLevelKeys)
{
    Draft d;
    // One default entry is enough to make the writer add the key.
    d.dimensions.push_back({});
    d.model["referencia"] = "R-12";
    SeamLink l;
    l.id = "v1";
    d.links.push_back(l);
    d.setSizes({"P", "M", "G"}, "M");
    const QJsonObject o = draftToJson(d);
    EXPECT_EQ(o["cotas"].toArray().size(), 1);
    EXPECT_EQ(o["cotas"].toArray()[0].toObject().keys(),
              (QStringList{"a", "afastamento", "b", "pa", "pb"}));
    EXPECT_EQ(o["modelo"].toObject()["referencia"].toString(), "R-12");
    // The link's mode was never set, so "alongar" is the name of the default.
    EXPECT_EQ(o["vinculos"].toArray()[0].toObject()["modo"].toString(), "alongar");
    // The sizes keep the order given by the user, P, M, G; sorting them would break the
    // comparison.
    EXPECT_EQ(o["tamanhos"].toObject()["lista"].toArray(), (QJsonArray{"P", "M", "G"}));
    EXPECT_EQ(o["tamanhos"].toObject()["base"].toString(), "M");
}

TEST(DraftToJson, LineKeys)
{
    Draft d;
    const int a = d.addPoint({0, 0});
    const int b = d.addPoint({10, 0});
    d.addLine(a, b);
    // The curve joins the same two points as the straight line. It is added second, so it is
    // lines[1] below.
    const int c = d.addCurve(a, b, {2, 5}, {8, 5});
    d.setAuxiliary(c, true);
    const QJsonArray lines = draftToJson(d)["linhas"].toArray();
    // The exact list shows that a straight line has neither control points nor "auxiliar"; only
    // the curve was made auxiliary.
    EXPECT_EQ(lines[0].toObject().keys(), (QStringList{"a", "b", "id", "tipo"}));
    EXPECT_EQ(lines[0].toObject()["tipo"].toString(), "reta");
    const QJsonObject curve = lines[1].toObject();
    EXPECT_EQ(curve["tipo"].toString(), "curva");
    EXPECT_EQ(curve["c1"].toArray(), (QJsonArray{2, 5}));
    EXPECT_EQ(curve["c2"].toArray(), (QJsonArray{8, 5}));
    EXPECT_TRUE(curve["auxiliar"].toBool());
}

TEST(PatternPieceToJson, OptionalKeysFollowTheirConditions)
{
    // change edits a fresh triangle and check examines the JSON made from it, so a row describes
    // only its difference from the default piece.
    struct Case
    {
        const char* name;
        std::function<void(PatternPiece&)> change;
        std::function<void(const QJsonObject&)> check;
    };
    // These helpers are captured by reference in the table, so they must be declared before it and
    // stay alive while the loop runs.
    auto edge0 = [](const QJsonObject& o) { return o["arestas"].toArray()[0].toObject(); };
    auto notch0 = [](const QJsonObject& o) { return o["piques"].toArray()[0].toObject(); };
    const Case cases[] = {
        {"default piece", [](PatternPiece&) {},
         [&](const QJsonObject& o) {
             EXPECT_EQ(o.keys(), (QStringList{"arestas", "deslocamento", "fio", "id", "ligado",
                                              "linhasInternas", "margem", "nome", "par", "piques",
                                              "pontoInterno", "quantidade", "vertices"}));
             EXPECT_EQ(edge0(o).keys(), (QStringList{"canto", "id", "tipo"}));
             EXPECT_EQ(o["fio"].toObject()["modo"].toString(), "reto");
         }},
        {"own allowance 0 is written", [](PatternPiece& p) { p.arestas[0].margem = 0; },
         [&](const QJsonObject& o) { EXPECT_EQ(edge0(o)["margem"].toDouble(-1), 0.0); }},
        {"hem keys only with folds",
         [](PatternPiece& p) {
             // Edge 0 has hem settings but no folds, and edge 1 has folds, so one piece covers
             // both sides of the condition.
             p.arestas[0].barraVirada = 7;
             p.arestas[0].barraPiques = true;
             p.arestas[1].barraDobras = 2;
             p.arestas[1].barraPiques = true;
         },
         [&](const QJsonObject& o) {
             EXPECT_FALSE(edge0(o).contains("barraVirada"));
             EXPECT_FALSE(edge0(o).contains("barraPiques"));
             const QJsonObject e1 = o["arestas"].toArray()[1].toObject();
             EXPECT_EQ(e1["barraDobras"].toInt(), 2);
             // The change did not set the width on edge 1, so 10 is the field's default.
             EXPECT_EQ(e1["barraVirada"].toDouble(), 10.0);
             EXPECT_TRUE(e1["barraPiques"].toBool());
         }},
        {"unsewn curved edge with origin",
         [](PatternPiece& p) {
             p.arestas[0].costura = false;
             p.arestas[0].tipo = LineKind::Curva;
             // Zero is the lowest index that counts as an origin, the edge of the >= 0 condition.
             p.arestas[0].origem = 0;
             p.arestas[0].canto = static_cast<CornerKind>(9);
         },
         [&](const QJsonObject& o) {
             const QJsonObject e = edge0(o);
             // The default passed to toBool is the opposite of the expected value, so a missing
             // key fails the test. The origin check below does the same with -1.
             EXPECT_FALSE(e["costura"].toBool(true));
             EXPECT_EQ(e["tipo"].toString(), "curva");
             EXPECT_TRUE(e.contains("c1") && e.contains("c2"));
             EXPECT_EQ(e["origem"].toInt(-1), 0);
             EXPECT_EQ(e["canto"].toString(), "prolongado");
         }},
        {"notch kinds and double notches",
         [](PatternPiece& p) {
             p.piques.resize(3);
             // Neither a named kind nor X or Botao: it must take the fallback name and must not
             // get a "dentro" key.
             p.piques[0].tipo = static_cast<NotchKind>(7);
             p.piques[1].tipo = NotchKind::Botao;
             p.piques[1].duplo = true;
             p.piques[1].vinculo = "v3";
             p.piques[2].tipo = NotchKind::V;
         },
         [&](const QJsonObject& o) {
             const QJsonArray n = o["piques"].toArray();
             EXPECT_EQ(notch0(o).keys(), (QStringList{"aresta", "largura", "pos", "profundidade", "tipo"}));
             EXPECT_EQ(notch0(o)["tipo"].toString(), "I");
             const QJsonObject b = n[1].toObject();
             EXPECT_EQ(b["tipo"].toString(), "BOTAO");
             // The values 15 here and 5 for the distance are field defaults, as the change sets
             // neither.
             EXPECT_EQ(b["dentro"].toDouble(), 15.0);
             EXPECT_TRUE(b["duplo"].toBool());
             EXPECT_EQ(b["distancia"].toDouble(), 5.0);
             EXPECT_EQ(b["vinculo"].toString(), "v3");
             EXPECT_EQ(n[2].toObject()["tipo"].toString(), "V");
         }},
        {"opposite side, texts, open fold, marks and grading",
         [](PatternPiece& p) {
             // No piece "m7" exists here; the conversion writes the reference without looking it
             // up.
             p.ladoOpostoDe = "m7";
             p.eixoLadoOposto = 120;
             p.textos.push_back({"a1", 3, "Frente", 8, 6});
             p.dobraAberta = true;
             p.dobraA = {1, 2};
             p.dobraB = {3, 4};
             p.marcasInternas.push_back({4, {{1, 1}, {2, 2}}, "pence"});
             // Two sizes for one vertex, one with a negative offset, to show that each lands under
             // its own name with its sign.
             p.graduacao.push_back({"v2", {{"G", {2, 0}}, {"P", {-2, 0}}}});
             p.fio.modo = static_cast<GrainMode>(5);
         },
         [&](const QJsonObject& o) {
             EXPECT_EQ(o["ladoOpostoDe"].toString(), "m7");
             EXPECT_EQ(o["eixoLadoOposto"].toDouble(), 120.0);
             EXPECT_EQ(o["textos"].toArray()[0].toObject()["texto"].toString(), "Frente");
             EXPECT_EQ(o["dobraAberta"].toArray(), (QJsonArray{1, 2, 3, 4}));
             EXPECT_EQ(o["marcasInternas"].toArray()[0].toObject()["pontos"].toArray().size(), 2);
             const QJsonObject g = o["graduacao"].toArray()[0].toObject();
             EXPECT_EQ(g["deslocamentos"].toObject()["P"].toArray(), (QJsonArray{-2, 0}));
             EXPECT_EQ(o["fio"].toObject()["modo"].toString(), "reto");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so no change leaks into the next one.
        PatternPiece p = triangle();
        c.change(p);
        c.check(patternPieceToJson(p));
    }
}

TEST(PatternPieceToJson, EnumeratedValuesGoByNameAndReadBack)
{
    // Tells which of the three enums a row exercises; the value is kept as a plain int so that
    // numbers outside the enum can be tried too.
    enum Field { Corner, Notch, Grain };
    struct Case
    {
        Field field;
        int value;
        const char* name;
        int readBack; // out-of-range values are written with the fallback's name
    };
    const Case cases[] = {
        {Corner, 0, "prolongado", 0}, {Corner, 1, "chanfrado", 1}, {Corner, 2, "esquadro", 2},
        {Corner, 3, "espelhado", 3},  {Corner, 7, "prolongado", 0}, {Notch, 0, "V", 0},
        {Notch, 1, "T", 1},           {Notch, 2, "I", 2},           {Notch, 3, "X", 3},
        {Notch, 4, "BOTAO", 4},       {Notch, -1, "I", 2},          {Grain, 0, "reto", 0},
        {Grain, 1, "vies45", 1},      {Grain, 2, "livre", 2},       {Grain, 5, "reto", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.field) + " " + c.name + " " + std::to_string(c.value));
        Draft d;
        PatternPiece p = triangle();
        // Every case gets a notch, although only the Notch rows change its kind, so the piece has
        // the same shape throughout.
        p.piques.push_back({});
        p.piques[0].aresta = "a1";
        if (c.field == Corner)
            p.arestas[0].canto = static_cast<CornerKind>(c.value);
        else if (c.field == Notch)
            p.piques[0].tipo = static_cast<NotchKind>(c.value);
        else
            p.fio.modo = static_cast<GrainMode>(c.value);
        d.addPiece(p);
        const QJsonObject root = draftToJson(d);
        const QJsonObject piece = root["moldes"].toArray()[0].toObject();
        const QString written =
            c.field == Corner  ? piece["arestas"].toArray()[0].toObject()["canto"].toString()
            : c.field == Notch ? piece["piques"].toArray()[0].toObject()["tipo"].toString()
                               : piece["fio"].toObject()["modo"].toString();
        EXPECT_EQ(written.toStdString(), c.name);
        Draft back;
        QString error;
        // A failed read must stop the test here, because the lines below index into the pieces of
        // the result.
        ASSERT_TRUE(draftFromJson(root, back, &error)) << error.toStdString();
        const PatternPiece& r = back.pieces[0];
        const int read = c.field == Corner  ? static_cast<int>(r.arestas[0].canto)
                         : c.field == Notch ? static_cast<int>(r.piques[0].tipo)
                                            : static_cast<int>(r.fio.modo);
        // For a bad value the result differs from the input: notch -1 is written as "I" and comes
        // back as 2, the number of that name.
        EXPECT_EQ(read, c.readBack);
    }
}

// The refused rows cover a difference in letter case, a tag that is a number, and an object
// without the key.
TEST(IsDraftJson, AcceptsOnlyTheTwoTags)
{
    struct Case
    {
        QJsonObject root;
        bool ok;
    };
    const Case cases[] = {
        {{{"formato", "Talvora-modelagem"}}, true},
        {{{"formato", "Ferunda-modelagem"}}, true},
        {{{"formato", "talvora-modelagem"}}, false},
        {{{"formato", 2}}, false},
        {{}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QJsonDocument(c.root).toJson(QJsonDocument::Compact).toStdString());
        EXPECT_EQ(isDraftJson(c.root), c.ok);
    }
}

TEST(WriteDraftFile, WritesIndentedJsonAndReplacesTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.mod");
    Draft d;
    d.addPoint({1.5, -2});
    QString error;
    ASSERT_TRUE(writeDraftFile(path, d, &error)) << error.toStdString();
    const QByteArray first = fileBytes(path);
    // Four spaces before the key show both the indented format and that the key sits at the top
    // level.
    EXPECT_TRUE(first.contains("\n    \"formato\": \"Talvora-modelagem\""));
    d.addPoint({3, 4});
    ASSERT_TRUE(writeDraftFile(path, d, &error));
    EXPECT_NE(fileBytes(path), first);
    // Only the target may remain after two saves; a leftover temporary file from QSaveFile would
    // show up in this list.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.mod"});
}

TEST(WriteDraftFile, FailedSaveReportsAndLeavesTheOldFile)
{
    QTemporaryDir dir;
    Draft d;
    d.addPoint({1, 1});
    QString error;

    // The parent folder does not exist, so opening fails. The error is then Qt's text, which is
    // why only its presence is tested.
    const QString missing = dir.filePath("nao-existe/a.mod");
    EXPECT_FALSE(writeDraftFile(missing, d, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(missing));

    // A directory where the file should be cannot be replaced.
    ASSERT_TRUE(QDir(dir.path()).mkdir("pasta.mod"));
    // Cleared so that the text of the first failure cannot satisfy the check on the second.
    error.clear();
    EXPECT_FALSE(writeDraftFile(dir.filePath("pasta.mod"), d, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(dir.filePath("pasta.mod")).isDir());

    EXPECT_FALSE(writeDraftFile(missing, d, nullptr)); // no error text asked for
}

// Everything the program saves must reopen: the save refuses what the reader would refuse
// or silently lose, and leaves the file that was there.
TEST(WriteDraftFile, RefusesWhatTheReaderWouldNotGiveBack)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* name;
        std::function<void(Draft&)> change;
    };
    const Case cases[] = {
        {"point beyond 1e7", [](Draft& d) { d.points[0].pos.x = 1e7 + 1; }},
        {"point not finite", [&](Draft& d) { d.points[0].pos.y = nan; }},
        {"curve control not finite", [&](Draft& d) { d.lines[1].c2.x = inf; }},
        {"vertex beyond 1e7", [](Draft& d) { d.pieces[0].vertices[1].pos.y = -2e7; }},
        {"curved edge control",
         [&](Draft& d) {
             // The kind must be set as well: on a straight edge the control is neither written nor
             // checked, and the save would go through.
             d.pieces[0].arestas[0].tipo = LineKind::Curva;
             d.pieces[0].arestas[0].c1 = {nan, 0};
         }},
        {"grain end",
         [](Draft& d) {
             d.pieces[0].fio.b = {3e7, 0};
         }},
        {"grading offset",
         [](Draft& d) {
             d.pieces[0].graduacao.push_back({"v1", {{"G", {0, 1e8}}}});
         }},
        {"mark point",
         [](Draft& d) {
             // The bad position is the second point of the mark, so a check of the first point
             // alone would not be enough.
             d.pieces[0].marcasInternas.push_back({4, {{0, 0}, {1e9, 0}}, ""});
         }},
        {"open fold axis",
         [](Draft& d) {
             // Without the flag the axis would be ignored, like the controls of a straight edge.
             d.pieces[0].dobraAberta = true;
             d.pieces[0].dobraB = {0, 1e8};
         }},
        {"inner point",
         [](Draft& d) {
             d.pieces[0].pontoInterno = {1e8, 0};
         }},
        {"displacement",
         [&](Draft& d) {
             d.pieces[0].deslocamento = {0, inf};
         }},
        // Written as null, it would come back as the default 10.
        {"allowance not finite", [&](Draft& d) { d.pieces[0].margem = nan; }},
        {"allowance infinite", [&](Draft& d) { d.pieces[0].margem = inf; }},
        {"opposite-side axis",
         [](Draft& d) {
             // The axis counts only when the piece names an opposite side, so both fields are
             // needed to trigger the refusal.
             d.pieces[0].ladoOpostoDe = "m9";
             d.pieces[0].eixoLadoOposto = 5e7;
         }},
        {"dimension end",
         [](Draft& d) {
             d.dimensions.push_back({-1, -1, {0, 0}, {2e7, 0}, 10});
         }},
        {"61 sizes",
         [](Draft& d) {
             // One more than the limit; the 60 accepted in ValuesAtTheLimitsSaveAndReopen mark the
             // other side of the boundary.
             std::vector<std::string> s;
             for (int i = 0; i < 61; ++i)
                 s.push_back("T" + std::to_string(i));
             d.setSizes(s, "T0");
         }},
        {"501 links",
         [](Draft& d) {
             d.links.resize(501);
             // Each link gets its own id, v1000 to v1500, so that a clash of ids cannot be the
             // cause of the refusal.
             for (int i = 0; i < 501; ++i)
                 d.links[i].id = "v" + std::to_string(1000 + i);
         }},
        {"name of 201 characters",
         [](Draft& d) {
             std::string s;
             for (int i = 0; i < 201; ++i)
                 s += "ç";
             d.pieces[0].nome = s;
         }},
        {"text of 201 characters",
         [](Draft& d) {
             d.pieces[0].textos.push_back({"a1", 0, std::string(201, 'x'), 8, 6});
         }},
        {"repeated point id", [](Draft& d) { d.points[1].id = d.points[0].id; }},
        {"piece with two straight vertices",
         [](Draft& d) {
             // A vertex and an edge go together, so the counts still match at two each. What is
             // wrong is the contour itself: two straight edges enclose no area.
             d.pieces[0].vertices.pop_back();
             d.pieces[0].arestas.pop_back();
         }},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("a.mod");
    // The cases index into this draft: two points, the curve as lines[1] and the triangle as
    // pieces[0]. Keep that layout when adding items.
    Draft good;
    const int a = good.addPoint({0, 0});
    const int b = good.addPoint({10, 0});
    good.addLine(a, b);
    good.addCurve(a, b, {3, 3}, {7, 3});
    good.addPiece(triangle());
    // The unchanged draft must save, which proves that each refusal below comes from the change
    // made by its case.
    ASSERT_TRUE(writeDraftFile(path, good, nullptr));
    const QByteArray old = fileBytes(path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Draft d = good;
        c.change(d);
        QString error;
        // Called directly with null as well, so the verdict must not depend on anyone wanting the
        // text.
        EXPECT_FALSE(checkDraftForSave(d, nullptr));
        EXPECT_FALSE(writeDraftFile(path, d, &error));
        // Only saveFails writes this prefix, so the refusal came from the writer's own checks and
        // not from a Qt file error.
        EXPECT_TRUE(error.startsWith(QStringLiteral("Não é possível salvar: "))) << error.toStdString();
        EXPECT_EQ(fileBytes(path), old);
    }
}

TEST(WriteDraftFile, ValuesAtTheLimitsSaveAndReopen)
{
    Draft d;
    // Both limits are inclusive: exactly 1e7 and -1e7 are accepted, while 1e7 + 1 is refused in
    // the test above.
    d.addPoint({1e7, -1e7});
    PatternPiece p = triangle();
    std::string name;
    for (int i = 0; i < 200; ++i)
        name += "ç"; // 200 UTF-16 code units, 400 bytes
    p.nome = name;
    d.addPiece(p);
    std::vector<std::string> sizes;
    for (int i = 0; i < 60; ++i)
        sizes.push_back("T" + std::to_string(i));
    d.setSizes(sizes, "T0");
    // All 500 links join the same two edges of the triangle; only their ids differ, from v100 to
    // v599.
    for (int i = 0; i < 500; ++i) {
        SeamLink l;
        l.id = "v" + std::to_string(100 + i);
        l.origem = {{"m1", "a1", false}};
        l.destinoMolde = "m1";
        l.destinoLados = {"a2"};
        d.links.push_back(l);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("limite.mod");
    QString error;
    ASSERT_TRUE(writeDraftFile(path, d, &error)) << error.toStdString();
    Draft back;
    ASSERT_TRUE(readDraftFile(path, back, &error)) << error.toStdString();
    // Compares the whole drafts by fingerprint first; the counts and the name below then state the
    // limits explicitly, so a list or name cut short while reading would be easy to recognise.
    EXPECT_EQ(back.fingerprint(), d.fingerprint());
    EXPECT_EQ(back.links.size(), 500u);
    EXPECT_EQ(back.sizes.size(), 60u);
    EXPECT_EQ(back.pieces[0].nome, name);
}

} // namespace
} // namespace pattern
