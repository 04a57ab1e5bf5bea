/*
 * Reads marker JSON into a Document, inspects the result, writes it back and reads it again, and
 * finally calls some conversion helpers directly. Most of the larger tests are tables: a row
 * changes a small valid marker or document and states the outcome, and one loop runs the rows
 * under SCOPED_TRACE, so that a failure identifies its row. Messages are largely compared word for
 * word. Those with grouped digits follow the process-wide default QLocale, so the tests that
 * expect them switch it to Brazilian Portuguese before reading.
 */
#include "marker/marker_file.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

#include <clocale>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "marker/document.h"
#include "marker/testing/marker_fixtures.h"

namespace {

using core::Vec2;
using marker_testing::place;
using marker_testing::rectangle;
using marker_testing::SignalLog;
using marker_testing::square;

// Every key of the format with values that need no rounding.
const char* const kFullMarker = R"json({
  "formato": "Talvora-encaixe", "versao": 1, "meta": {"aba": "Tecido 1"},
  "larguraTecido": 1600.5, "reducaoEncaixe": 1.25,
  "margens": {"inicio": 10, "fim": 20, "ourelaSuperior": 5, "ourelaInferior": 6,
              "perdasPct": 2.5},
  "listra": {"repeticaoComprimento": 80, "repeticaoLargura": 40, "inicioComprimento": 3,
             "inicioLargura": 4},
  "pecas": [
    {"nome": "FRENTE · M (1/2)", "peca": "FRENTE", "tamanho": "M", "modelo": "CAMISA",
     "copia": 1, "copias": 2, "contorno": [-50, -30, 50, -30, 50, 30, -50, 30],
     "internas": [[0, 0, 10, 10], [-5, 5, 5, 5, 0, -5]], "internasTipos": ["", "recorte"],
     "x": 100.25, "y": 200.5,
     "giro180": true, "espelhada": true, "angulo": 12.125, "fixa": true},
    {"nome": "FRENTE · M (2/2)", "peca": "FRENTE", "tamanho": "M", "modelo": "CAMISA",
     "copia": 2, "copias": 2, "contorno": [-50, -30, 50, -30, 50, 30, -50, 30],
     "x": 300, "y": 200.5}
  ],
  "suprimidas": [
    {"nome": "GOLA", "peca": "GOLA", "tamanho": "", "modelo": "CAMISA", "copia": 1,
     "copias": 1, "contorno": [0, 0, 40, 0, 20, 15], "x": -3.5, "y": 1700}
  ],
  "moldes": [
    {"modelo": "CAMISA", "peca": "FRENTE", "tamanho": "M",
     "contorno": [-50, -30, 50, -30, 50, 30, -50, 30], "internas": [[0, 0, 10, 10]],
     "internasTipos": ["dobra"]},
    {"modelo": "CAMISA", "peca": "GOLA", "tamanho": "", "contorno": [0, 0, 40, 0]}
  ],
  "grade": [{"modelo": "CAMISA", "tamanho": "M", "roupas": 2},
            {"modelo": "CAMISA", "tamanho": "G", "roupas": 0}],
  "porRoupa": [{"modelo": "CAMISA", "peca": "FRENTE", "tamanho": "M", "porRoupa": 1}],
  "propriedades": [
    {"modelo": "CAMISA", "peca": "FRENTE", "usar": true, "par": true, "gira180": false,
     "casar": true, "espacamento": 2.5, "tecido": 2},
    {"modelo": "CAMISA", "peca": "GOLA", "usar": false, "par": false, "gira180": true}
  ],
  "ultimoEncaixe": {"largura": 1600, "espacamento": 2, "comprimento": 1234.5,
                    "aproveitamento": 0.8125, "segundos": 30, "encaixadas": 2, "total": 3,
                    "combinacoes": 1000}
})json";

QByteArray bytes(const std::string& s)
{
    return QByteArray::fromStdString(s);
}

// A marker object holding the given piece objects.
QByteArray markerWith(const QJsonArray& pieces, QJsonObject extra = {})
{
    // Values in `extra` are assigned by key after these three, so an extra "versao" or "pecas"
    // replaces the one set here instead of standing beside it.
    QJsonObject root{{"formato", "Talvora-encaixe"}, {"versao", 1}, {"pecas", pieces}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        root[it.key()] = it.value();
    return QJsonDocument(root).toJson();
}

// The smallest contour the reader accepts as a piece, three points. Its box runs from (x, y) to (x
// + 10, y + 10), which later tests count on: placed at x = 5000 it ends at 5010.
QJsonObject triangleObject(double x, double y, const char* model = "M")
{
    return QJsonObject{{"peca", "P"},
                       {"modelo", model},
                       {"contorno", QJsonArray{0, 0, 10, 0, 0, 10}},
                       {"x", x},
                       {"y", y}};
}

// Compares two outputs of the writer, not the output with the fixture, so the spacing and key
// order of the fixture text play no part. A value lost by both passes alike would still compare
// equal, which is why the fields are then checked one by one against the numbers in the fixture.
TEST(MarkerFile, WriteReadWriteIsByteIdentical)
{
    Document a;
    QJsonObject meta;
    QString error;
    ASSERT_TRUE(a.fromJson(bytes(kFullMarker), false, &meta, &error)) << error.toStdString();
    EXPECT_EQ(meta["aba"].toString(), "Tecido 1");
    const QByteArray first = a.toJson(meta);
    Document b;
    ASSERT_TRUE(b.fromJson(first, false, nullptr, nullptr));
    EXPECT_EQ(b.toJson(meta), first);

    // What was read is what the file says.
    EXPECT_EQ(b.fabricWidth(), 1600.5);
    EXPECT_EQ(b.shrink(), 1.25);
    EXPECT_EQ(b.margins(), (MarkerMargins{10, 20, 5, 6, 2.5}));
    EXPECT_EQ(b.stripes(), (StripeRepeat{80, 40, 3, 4}));
    ASSERT_EQ(b.pieces().size(), 2u);
    const MarkerPiece& p = *b.piece(0);
    EXPECT_EQ(p.state, (PieceState{100.25, 200.5, true, true, 12.125, true}));
    EXPECT_EQ(p.internals.size(), 2u);
    EXPECT_EQ(p.internals[1].size(), 3u);
    // Kinds go with lines by index: the empty name of the first line reads as Unknown and
    // "recorte" of the second as CutOut.
    EXPECT_EQ(p.internalKinds,
              (std::vector<core::LineKind>{core::LineKind::Unknown, core::LineKind::CutOut}));
    EXPECT_EQ(b.molds()[0].internalKinds, std::vector<core::LineKind>{core::LineKind::Fold});
    EXPECT_EQ(p.bounds, core::geom::bbox(p.outline)); // outline recomputed on reading
    ASSERT_EQ(b.suppressed().size(), 1u);
    EXPECT_EQ(b.suppressed()[0].state.x, -3.5);
    EXPECT_EQ(b.molds().size(), 2u);
    EXPECT_EQ(b.molds()[1].contour.size(), 2u); // molds are not filtered
    // A size with 0 garments keeps its entry in the map; dropping it would make at() throw here.
    EXPECT_EQ(b.garments().at("CAMISA").at("G"), 0);
    EXPECT_EQ(b.copiesPerGarment().at({"CAMISA", "FRENTE", "M"}), 1);
    const MoldProperties& fp = b.properties().at({"CAMISA", "FRENTE"});
    // The aggregate's order differs from the JSON's: spacing 2.5 and fabric 2 come before the flag
    // read from "casar", which is last.
    EXPECT_EQ(fp, (MoldProperties{true, true, false, 2.5, 2, true}));
    // GOLA has no "espacamento", "tecido" or "casar" in the fixture, so this pins their defaults:
    // -1, the value that stands for the general spacing, then fabric 0 and false.
    EXPECT_EQ(b.properties().at({"CAMISA", "GOLA"}),
              (MoldProperties{false, false, true, -1, 0, false}));
    EXPECT_TRUE(b.lastNest().valid);
    EXPECT_EQ(b.lastNest().length, 1234.5);
    EXPECT_EQ(b.lastNest().combinations, 1000);
    // 3000 acts as a floor here. The pieces end near 350 mm, and 1.15 times that is about 402 mm,
    // far below it; ReplaceModeSignalsAndLengthBound has a marker long enough for the factor to
    // decide.
    EXPECT_EQ(b.lengthBound(), 3000);
}

TEST(MarkerFile, WriterRoundsAndLeavesOutDefaults)
{
    Document d;
    MarkerPiece p = square(50, 100.123456, 200.125, "A");
    p.internals = {{{1.004, 2.006}, {3, 4}}};
    place(d, {p, square(50, 300, 200, "B")});
    // Sets the angle as well as the position on the first piece only; the second stays at its
    // defaults, so that the keys missing from its object can be checked.
    d.applyState(0, {100.123456, 200.125, false, false, -30.0625, false});
    const QJsonObject root = QJsonDocument::fromJson(d.toJson({})).object();
    const QJsonObject a = root["pecas"].toArray()[0].toObject();
    EXPECT_EQ(a["x"].toDouble(), 100.12);
    EXPECT_EQ(a["y"].toDouble(), 200.13); // halves away from zero
    EXPECT_EQ(a["angulo"].toDouble(), -30.063);
    EXPECT_EQ(a["internas"].toArray()[0].toArray()[0].toDouble(), 1.0);
    EXPECT_EQ(a["internas"].toArray()[0].toArray()[1].toDouble(), 2.01);
    const QJsonObject b = root["pecas"].toArray()[1].toObject();
    for (const char* key : {"angulo", "giro180", "espelhada", "fixa", "internas", "internasTipos"})
        EXPECT_FALSE(b.contains(key)) << key;
    EXPECT_FALSE(a.contains("internasTipos")); // lines of unknown kind are written as before
    for (const char* key : {"listra", "reducaoEncaixe", "ultimoEncaixe"})
        EXPECT_FALSE(root.contains(key)) << key;
    EXPECT_EQ(root["larguraTecido"].toDouble(), 1500);

    // Repeats of 0.5 mm do not count as stripes, even with start offsets set, and the whole object
    // is left out. In the next call 0.6 mm in one direction alone is enough to have it written.
    d.setStripeRepeat({0.5, 0.5, 10, 10});
    EXPECT_FALSE(QJsonDocument::fromJson(d.toJson({})).object().contains("listra"));
    d.setStripeRepeat({0, 0.6, 0, 0});
    EXPECT_TRUE(QJsonDocument::fromJson(d.toJson({})).object().contains("listra"));

    Document again;
    ASSERT_TRUE(again.fromJson(d.toJson({}), false, nullptr, nullptr));
    // Only the second piece is compared with the state in memory: its position of 300 and 200
    // survives rounding, while the first was written as 100.12 instead of 100.123456. The texts
    // compared next still match, because rounding an already rounded value changes nothing.
    EXPECT_EQ(again.piece(1)->state, d.piece(1)->state);
    EXPECT_EQ(again.toJson({}), d.toJson({}));
}

TEST(MarkerFile, LineKindsStayBesideTheirLines)
{
    // Kinds given for the first lines only: the rest are unknown, written as "" and read so.
    MarkerPiece p = square(50, 100, 100, "A");
    p.internals = {{{0, 0}, {5, 0}}, {{0, 5}, {5, 5}}, {{0, 9}, {5, 9}}};
    p.internalKinds = {core::LineKind::Notch};
    // There are three lines but one kind at this point, so addInternal has to fill the gap before
    // storing the new kind. Simply appended, Fold would land at index 1 and describe the second
    // line instead of the fourth.
    p.addInternal({{-10, 0}, {10, 0}}, core::LineKind::Fold);
    Document d;
    place(d, {p});
    const QByteArray first = d.toJson({});
    const QJsonObject a = QJsonDocument::fromJson(first).object()["pecas"].toArray()[0].toObject();
    EXPECT_EQ(a["internasTipos"].toArray(), (QJsonArray{"pique", "", "", "dobra"}));

    Document again;
    ASSERT_TRUE(again.fromJson(first, false, nullptr, nullptr));
    const MarkerPiece& q = *again.piece(0);
    using K = core::LineKind;
    EXPECT_EQ(q.internalKinds, (std::vector<K>{K::Notch, K::Unknown, K::Unknown, K::Fold}));
    EXPECT_EQ(again.toJson({}), first);

    // Names this version does not know, and more names than lines, read as unknown and cut.
    QJsonObject piece = triangleObject(10, 20);
    piece["internas"] = QJsonArray{QJsonArray{0, 0, 1, 1}, QJsonArray{0, 1, 1, 0}};
    // Three entries for two lines: the first is an unknown name, the second a number instead of a
    // string, and the third has no line to belong to. The result must have exactly two kinds, so
    // that both lists keep the same length.
    piece["internasTipos"] = QJsonArray{"bainha", 3, "linha"};
    Document other;
    ASSERT_TRUE(other.fromJson(markerWith({piece}), false, nullptr, nullptr));
    EXPECT_EQ(other.piece(0)->internalKinds, (std::vector<K>{K::Unknown, K::Unknown}));
}

// Qt's default locale and the C library's locale are separate settings, and a number formatter may
// follow either one, so both are switched to a decimal comma before the second write.
TEST(MarkerFile, NumbersAreWrittenTheSameUnderAnyLocale)
{
    Document d;
    place(d, {square(50, 100.25, 200.5)});
    const QByteArray plain = d.toJson({});
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const char* comma = nullptr;
    // setlocale returns null for a locale that is not installed, so the loop stops at the first
    // one the machine has. With none of them the test still runs, with just the Qt default
    // changed, and a failure message says so.
    for (const char* name : {"pt_BR.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"})
        if ((comma = std::setlocale(LC_ALL, name)))
            break;
    const QByteArray local = d.toJson({});
    // Both settings are process-wide, so they are put back to C before the results are judged;
    // otherwise later tests in the same run would inherit the comma.
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(local, plain) << (comma ? comma : "no comma locale installed");
    // Equality alone would also hold if both texts had a comma, so the decimal point is checked in
    // the text itself.
    EXPECT_TRUE(plain.contains("100.25"));
}

// Every stored value beyond its bound, or no number, is clamped or falls back, and the reader
// says which and what it used; a value missing from the file takes its default without a word.
TEST(MarkerFile, ReaderClampsAndFallsBackAndSaysSo)
{
    // One row changes the piece, the marker object or both, then gives a check on the document
    // read and the exact notes in their expected order. An empty list of notes is an expectation
    // too: the reader must accept that input silently.
    struct Case
    {
        const char* what;
        QJsonObject piece; // keys added to a triangle at (10, 20)
        QJsonObject root;  // keys added to the marker object
        std::function<void(const Document&)> check;
        std::vector<const char*> notes;
    };
    const std::vector<Case> cases{
        {"narrow fabric",
         {},
         {{"larguraTecido", 50}},
         [](const Document& d) { EXPECT_EQ(d.fabricWidth(), 100); },
         {"Largura do tecido: o arquivo guarda 50 mm, fora de 100 a 5.000 mm; o encaixe usa 100 "
          "mm."}},
        {"a width that is no width",
         {},
         {{"larguraTecido", -1500}},
         [](const Document& d) { EXPECT_EQ(d.fabricWidth(), 100); },
         {"Largura do tecido: o arquivo guarda -1.500 mm, fora de 100 a 5.000 mm; o encaixe usa "
          "100 mm."}},
        {"wide fabric",
         {},
         {{"larguraTecido", 1e12}},
         [](const Document& d) { EXPECT_EQ(d.fabricWidth(), 5000); },
         {"Largura do tecido: o arquivo guarda 1.000.000.000.000 mm, fora de 100 a 5.000 mm; o "
          "encaixe usa 5.000 mm."}},
        {"no fabric width",
         {},
         {},
         [](const Document& d) { EXPECT_EQ(d.fabricWidth(), 1500); },
         {}},
        {"fabric width as text",
         {},
         {{"larguraTecido", "1200"}},
         [](const Document& d) { EXPECT_EQ(d.fabricWidth(), 1500); },
         {"Largura do tecido: o arquivo não guarda um número; o encaixe usa 1.500 mm."}},
        {"angle",
         {{"angulo", 400}},
         {},
         [](const Document& d) { EXPECT_EQ(d.piece(0)->state.angle, 360); },
         {"1 peça tem ângulo fora de -360° a 360° ou que não é um número: ficou com o limite ou "
          "com 0."}},
        {"far x",
         {{"x", 2e9}, {"y", "a"}},
         {},
         [](const Document& d) {
             // The two coordinates fail in different ways and are reported apart: x is a number
             // beyond the bound and goes to the limit, y is text and becomes 0. Hence one piece
             // produces two notes.
             EXPECT_EQ(d.piece(0)->state.x, 1000000);
             EXPECT_EQ(d.piece(0)->state.y, 0);
         },
         {"1 peça está guardada além de 1.000.000 mm do início do encaixe ou da ourela (a "
          "2.000.000.000 mm) e foi posta nesse limite: confira onde ela está.",
          "1 peça tem uma posição que não é um número e foi posta em 0."}},
        {"outline beyond the bound",
         {{"contorno", QJsonArray{0, 0, 2e6, 0, 0, 10}}},
         {},
         [](const Document& d) { EXPECT_EQ(d.piece(0)->contour[1].x, 1000000); },
         {"1 contorno de peça ou molde tem pontos além de 1.000.000 mm ou que não são números, "
          "trocados pelo limite ou por 0: o desenho dele mudou."}},
        {"copy numbers",
         {{"copia", 1e12}, {"copias", -4}},
         {},
         [](const Document& d) {
             // 1e12 does not fit in an int, so the value has to be limited while it is still a
             // double; converting first would be undefined behaviour in C++. The result is the
             // upper bound, 100,000, and -4 goes up to 0.
             EXPECT_EQ(d.piece(0)->copy, 100000);
             EXPECT_EQ(d.piece(0)->copies, 0);
         },
         {"1 peça tem número de cópia fora de 0 a 100.000 ou que não é um número: ficou com o "
          "limite ou com 0."}},
        {"flags of other types",
         {{"giro180", 1}, {"fixa", "true"}},
         {},
         [](const Document& d) {
             // A flag counts only as a JSON boolean. Neither the number 1 nor the text "true"
             // turns one on, and, unlike a wrong number, this leaves no note.
             EXPECT_EQ(d.piece(0)->state, (PieceState{10, 20}));
         },
         {}},
        {"odd polygon element",
         {{"contorno", QJsonArray{0, 0, 10, 0, 0, 10, 99}}},
         {},
         [](const Document& d) { EXPECT_EQ(d.piece(0)->contour.size(), 3u); },
         {}},
        {"bounded numbers",
         {},
         {{"reducaoEncaixe", 9},
          {"margens",
           QJsonObject{{"inicio", -5}, {"fim", 3000}, {"ourelaSuperior", 600}, {"perdasPct", 80}}},
          {"listra", QJsonObject{{"repeticaoComprimento", 5000}}}},
         [](const Document& d) {
             EXPECT_EQ(d.shrink(), 5);
             // The fourth value, the lower selvage, is missing from the row's object: it becomes 0
             // without a note, while the other four are clamped with one note apiece.
             EXPECT_EQ(d.margins(), (MarkerMargins{0, 2000, 500, 0, 50}));
             EXPECT_EQ(d.stripes().repeatLength, 2000);
         },
         {"Redução das peças: o arquivo guarda 9 mm, fora de 0 a 5 mm; o encaixe usa 5 mm.",
          "Margem no início: o arquivo guarda -5 mm, fora de 0 a 2.000 mm; o encaixe usa 0 mm.",
          "Margem no fim: o arquivo guarda 3.000 mm, fora de 0 a 2.000 mm; o encaixe usa 2.000 mm.",
          "Ourela superior: o arquivo guarda 600 mm, fora de 0 a 500 mm; o encaixe usa 500 mm.",
          "Perdas: o arquivo guarda 80%, fora de 0 a 50%; o encaixe usa 50%.",
          "Repetição da listra no comprimento: o arquivo guarda 5.000 mm, fora de 0 a 2.000 mm; o "
          "encaixe usa 2.000 mm."}},
        {"spacing",
         {},
         {{"propriedades",
           QJsonArray{QJsonObject{{"modelo", "M"}, {"peca", "A"}},
                      QJsonObject{{"modelo", "M"}, {"peca", "B"}, {"espacamento", 80}},
                      QJsonObject{{"modelo", "M"}, {"peca", "C"}, {"espacamento", "x"}},
                      QJsonObject{{"modelo", "M"}, {"peca", "D"}, {"tecido", 12}}}}},
         [](const Document& d) {
             // A has no "espacamento" and C has text there. Both end up at -1, but only C gets a
             // note, because a missing value is normal and a wrong type is not. B, with 80, goes
             // to the upper limit instead.
             EXPECT_EQ(d.properties().at({"M", "A"}).spacing, -1);
             EXPECT_EQ(d.properties().at({"M", "B"}).spacing, 50);
             EXPECT_EQ(d.properties().at({"M", "C"}).spacing, -1);
             EXPECT_EQ(d.properties().at({"M", "D"}).fabric, 9);
         },
         {"Espaçamento da peça B de M: o arquivo guarda 80 mm, fora de -1 a 50 mm; o encaixe usa "
          "50 mm.",
          "Espaçamento da peça C de M: o arquivo não guarda um número; o encaixe usa o espaçamento "
          "geral.",
          "Tecido da peça D de M: o arquivo guarda 12, fora de 0 a 9; o encaixe usa 9."}},
        {"grade and per-garment counts",
         {},
         {{"grade", QJsonArray{QJsonObject{{"modelo", "M"}, {"tamanho", "P"}, {"roupas", 5000}}}},
          {"porRoupa",
           QJsonArray{
               QJsonObject{{"modelo", "M"}, {"peca", "A"}, {"tamanho", "P"}},
               QJsonObject{{"modelo", "M"}, {"peca", "B"}, {"tamanho", "P"}, {"porRoupa", 500}},
               QJsonObject{{"modelo", "M"}, {"peca", "C"}, {"tamanho", "P"}, {"porRoupa", 0}},
               QJsonObject{{"modelo", "M"}, {"peca", "D"}, {"tamanho", "P"}, {"porRoupa", -3}}}}},
         [](const Document& d) {
             EXPECT_EQ(d.garments().at("M").at("P"), 999);
             // A missing count per garment means 1, not 0, so A is still cut once per garment. The
             // -3 of D is a stored number and is clamped to 0, with a note.
             EXPECT_EQ(d.copiesPerGarment().at({"M", "A", "P"}), 1);
             EXPECT_EQ(d.copiesPerGarment().at({"M", "B", "P"}), 99);
             // A piece kept in the marker but not cut keeps its 0.
             EXPECT_EQ(d.copiesPerGarment().at({"M", "C", "P"}), 0);
             EXPECT_EQ(d.copiesPerGarment().at({"M", "D", "P"}), 0);
         },
         {"Grade de M no tamanho P: o arquivo guarda 5.000 roupas, fora de 0 a 999 roupas; o "
          "encaixe usa 999 roupas.",
          "Peças por roupa de B de M no tamanho P: o arquivo guarda 500, fora de 0 a 99; o encaixe "
          "usa 99.",
          "Peças por roupa de D de M no tamanho P: o arquivo guarda -3, fora de 0 a 99; o encaixe "
          "usa 0."}},
        {"former product",
         {},
         {{"formato", "Ferunda-encaixe"}, {"versao", QJsonValue()}},
         [](const Document& d) { EXPECT_EQ(d.pieces().size(), 1u); },
         {}},
    };
    // The expected notes write thousands with a point, as in "1.500 mm", so they match only under
    // a Brazilian default locale. The current one is kept here so it can be set again after the
    // loop.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QJsonObject piece = triangleObject(10, 20);
        for (auto it = c.piece.begin(); it != c.piece.end(); ++it)
            piece[it.key()] = it.value();
        // "versao" is left out on purpose, which shows that a file without a version is accepted;
        // the last row reaches the same result with a null one. The row's keys are assigned
        // afterwards and can replace "formato" or "pecas".
        QJsonObject root{{"formato", "Talvora-encaixe"}, {"pecas", QJsonArray{piece}}};
        for (auto it = c.root.begin(); it != c.root.end(); ++it)
            root[it.key()] = it.value();
        Document d;
        QString error;
        // Starts with an old entry to prove that the reader empties the list before adding its own
        // notes; without that, the comparison below would find one entry too many.
        QStringList notes{"from before"};
        ASSERT_TRUE(
            d.fromJson(QJsonDocument(root).toJson(), false, nullptr, &error, nullptr, &notes))
            << error.toStdString();
        c.check(d);
        QStringList expected;
        for (const char* n : c.notes)
            expected << QString::fromUtf8(n);
        EXPECT_EQ(notes, expected);
        // What the reader made of it is saved and reopens as it is, without a word.
        ASSERT_TRUE(d.checkForSave(&error)) << error.toStdString();
        Document again;
        // The list still holds the notes of the first read, so finding it empty proves two things:
        // the reader cleared it, and the saved numbers are now within their ranges.
        ASSERT_TRUE(again.fromJson(d.toJson({}), false, nullptr, &error, nullptr, &notes));
        EXPECT_TRUE(notes.isEmpty()) << notes.join('\n').toStdString();
    }
    QLocale::setDefault(before);
}

// A JSON array of n zeros: elements that count but are no pieces.
QByteArray zeros(int n)
{
    QByteArray a = "[";
    for (int i = 0; i < n; ++i)
        a += i ? ",0" : "0";
    return a + "]";
}

// Runs each refusal in replace and in append mode against a document that has pieces, a selection
// and an undo step, so that any partial change would show.
TEST(MarkerFile, RefusalsComeInOrderAndLeaveTheDocumentAlone)
{
    // Each fixture breaks its own check and the ones after it, so the order shows.
    struct Case
    {
        QByteArray file;
        std::string message;
    };
    // Also holds 50001 elements, one over the limit. Getting the version message rather than the
    // one about too many pieces proves that the version is checked first.
    const QByteArray versionTwo =
        R"({"formato":"Talvora-encaixe","versao":2,"pecas":)" + zeros(50001) + "}";
    // Neither list is over the limit by itself; their sum of 25001 + 25000 = 50001 is. The
    // elements are bare zeros, so the count must be taken before they are read as pieces, or the
    // answer would be that there are none.
    const QByteArray tooMany = R"({"formato":"Talvora-encaixe","versao":1,"pecas":)" +
                               zeros(25001) + R"(,"suprimidas":)" + zeros(25000) + "}";
    // The rows follow the order of the checks: JSON syntax and root type, format name, version,
    // number of pieces, usable pieces. The format name must match exactly, since a trailing space
    // is refused, and a version of 1e12 must still count as newer rather than overflow into an
    // accepted one.
    const std::vector<Case> cases{
        {R"({"formato":"Outro", "versao": 7)",
         "O arquivo não é um encaixe válido (o texto acaba no meio de um número)."},
        {"[1, 2]", "O arquivo não é um encaixe válido (o documento não é um objeto JSON)."},
        {"{\"formato\": nul}", "O arquivo não é um encaixe válido (valor inválido)."},
        {QByteArray(5000, '[') + QByteArray(5000, ']'),
         "O arquivo não é um encaixe válido (aninhamento fundo demais)."},
        {R"({"formato":"Talvora-encaixe ","versao":9})",
         "Este arquivo não é um encaixe do Talvora."},
        {R"({"versao":1,"pecas":[]})", "Este arquivo não é um encaixe do Talvora."},
        {versionTwo,
         "O encaixe foi salvo por uma versão mais nova do Talvora. Atualize o programa."},
        {R"({"formato":"Ferunda-encaixe","versao":1e12})",
         "O encaixe foi salvo por uma versão mais nova do Talvora. Atualize o programa."},
        {tooMany, "O arquivo tem peças demais (mais de 50000). Pode estar estragado."},
        {R"({"formato":"Talvora-encaixe","pecas":[{"contorno":[0,0,10,0]}],"suprimidas":"x"})",
         "O encaixe não tem peças."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Document d;
        ASSERT_TRUE(d.fromJson(bytes(kFullMarker), false, nullptr, nullptr));
        d.select(1);
        d.moveSelection({5, 5});
        const QByteArray before = d.toJson({});
        // Attached after the setup, so the log can hold only signals sent during the refused
        // reads, and it must stay empty.
        SignalLog log(d);
        QString error;
        QJsonObject meta{{"kept", true}};
        EXPECT_FALSE(d.fromJson(c.file, false, &meta, &error));
        EXPECT_EQ(error.toStdString(), c.message);
        // Append mode with both output pointers null: a refusal must not depend on the caller
        // asking for the reason.
        EXPECT_FALSE(d.fromJson(c.file, true, nullptr, nullptr));
        EXPECT_EQ(d.toJson({}), before);
        EXPECT_TRUE(log.lines.empty());
        // The move above made one undo step. A count of 1 shows that the refused reads neither
        // cleared the stack nor pushed anything on it.
        EXPECT_EQ(d.undoStack()->count(), 1);
        EXPECT_EQ(d.currentPiece(), 1);
        EXPECT_TRUE(meta["kept"].toBool());
    }
}

// Pieces whose outline is no polygon of three points are left out, and the caller learns which.
TEST(MarkerFile, PiecesLeftOutAreNamed)
{
    const QByteArray file = R"({"formato":"Talvora-encaixe","versao":1,
        "pecas":[{"nome":"FRENTE","contorno":[0,0,10,0,0,10]},
                 {"nome":"GOLA","contorno":"x"},
                 {"contorno":[0,0,10,0]},
                 7],
        "suprimidas":[{"nome":"BOLSO","contorno":{}}]})";
    Document d;
    QStringList leftOut{"do antes"};
    ASSERT_TRUE(d.fromJson(file, false, nullptr, nullptr, &leftOut));
    EXPECT_EQ(d.pieces().size(), 1u);
    // A piece without a name is called by its place in the file's list, counted from 1 and
    // including the good ones: the object without "nome" is third and the bare 7 is fourth.
    // Suppressed pieces come after those of "pecas".
    EXPECT_EQ(leftOut, (QStringList{"GOLA", "peça 3", "peça 4", "BOLSO"}));
    ASSERT_TRUE(d.fromJson(file, true, nullptr, nullptr, &leftOut));
    // Appending the same file leaves out the same four. Eight entries would mean that the list was
    // not emptied between reads.
    EXPECT_EQ(leftOut.size(), 4);
    ASSERT_TRUE(d.fromJson(d.toJson({}), false, nullptr, nullptr, &leftOut));
    EXPECT_TRUE(leftOut.isEmpty());
}

TEST(MarkerFile, FiftyThousandPiecesAreTheLimit)
{
    // Pieces and suppressed copies count together. Small triangles 100 mm apart, so that the
    // conflict check has little to do.
    const auto list = [](int n) {
        // Lays the triangles on a grid of 100 columns: i = 250 gives x = 100 * 50 = 5000 and y =
        // 100 * 2 = 200. They are 10 mm wide at a pitch of 100 mm, so they do not touch.
        QByteArray a = "[";
        for (int i = 0; i < n; ++i) {
            if (i)
                a += ',';
            a += R"({"contorno":[0,0,10,0,0,10],"x":)" + QByteArray::number(100 * (i % 100)) +
                 R"(,"y":)" + QByteArray::number(100 * (i / 100)) + "}";
        }
        return a + "]";
    };
    // Left without its closing brace so that both reads below can add a suppressed list of their
    // own: 2000 + 48000 is exactly the limit and passes, 2000 + 48001 is one too many.
    const QByteArray head = R"({"formato":"Talvora-encaixe","pecas":)" + list(2000);
    Document d;
    QString error;
    ASSERT_TRUE(d.fromJson(head + R"(,"suprimidas":)" + list(48000) + "}", false, nullptr, &error))
        << error.toStdString();
    EXPECT_EQ(d.pieces().size() + d.suppressed().size(), 50000u);
    EXPECT_FALSE(
        d.fromJson(head + R"(,"suprimidas":)" + list(48001) + "}", false, nullptr, &error));
    EXPECT_EQ(error.toStdString(),
              "O arquivo tem peças demais (mais de 50000). Pode estar estragado.");
    // These are the pieces of the earlier, accepted read; the refused one did not replace them.
    EXPECT_EQ(d.pieces().size(), 2000u);
}

TEST(MarkerFile, ReplaceModeSignalsAndLengthBound)
{
    Document d;
    SignalLog log(d);
    QJsonObject meta;
    ASSERT_TRUE(d.fromJson(markerWith({triangleObject(5000, 20)}), false, &meta, nullptr));
    EXPECT_TRUE(meta.isEmpty());
    // The whole sequence is compared, so both the order of the signals and the absence of others
    // count. This file has no "ultimoEncaixe" and no nestApplied is sent; the full marker read
    // below has one and sends it.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"piecesReset", "selectionChanged -1",
                                                   "metricsChanged", "fabricChanged"}));
    // The triangle ends at 5000 + 10 mm, and 1.15 times that is 5761.5, above the floor of 3000
    // seen in the other tests.
    EXPECT_NEAR(d.lengthBound(), 1.15 * 5010, 1e-9);
    log.lines.clear();
    ASSERT_TRUE(d.fromJson(bytes(kFullMarker), false, nullptr, nullptr));
    EXPECT_EQ(log.lines.back(), "fabricChanged");
    EXPECT_TRUE(log.has("nestApplied"));
}

// A clashing model takes the first number from 2 up that is free in both the marker and the
// incoming file. With CAMISA in the marker and CAMISA and CAMISA (2) in the file, the first
// becomes CAMISA (3); taking (2) would merge two different models of the file.
TEST(MarkerFile, AppendRenamesClashingModels)
{
    struct Case
    {
        const char* what;
        std::vector<MarkerPiece> marker;
        std::function<void(Document&)> more; // other places of the marker that hold a model
        std::vector<const char*> fileModels;
        std::vector<std::string> expected; // models of the appended pieces
    };
    const std::vector<Case> cases{
        {"clash", {square(50, 100, 100, "P", "CAMISA")}, nullptr, {"CAMISA"}, {"CAMISA (2)"}},
        {"taken by the marker",
         {square(50, 100, 100, "P", "CAMISA"), square(50, 200, 100, "P", "CAMISA (2)")},
         nullptr,
         {"CAMISA"},
         {"CAMISA (3)"}},
        {"taken by the file",
         {square(50, 100, 100, "P", "CAMISA")},
         nullptr,
         {"CAMISA", "CAMISA (2)"},
         {"CAMISA (3)", "CAMISA (2)"}},
        {"empty name", {square(50, 100, 100, "P", "")}, nullptr, {""}, {"MODELO (2)"}},
        {"no clash", {square(50, 100, 100, "P", "CAMISA")}, nullptr, {"CALCA"}, {"CALCA"}},
        {"held only in properties",
         {square(50, 100, 100, "P", "A")},
         [](Document& d) {
             // No piece of the marker uses CAMISA here, just an entry in the properties. The name
             // must still count as taken, or the file's properties would mix with those of the
             // marker.
             d.setMolds({}, {}, {}, {{{"CAMISA", "GOLA"}, {}}}, false);
         },
         {"CAMISA"},
         {"CAMISA (2)"}},
        {"held only in a mold",
         {square(50, 100, 100, "P", "A")},
         [](Document& d) {
             d.setMolds({{"CAMISA", "GOLA", "", {}, {}}}, {}, {}, {}, false);
         },
         {"CAMISA"},
         {"CAMISA (2)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document d;
        place(d, c.marker);
        // Rows without extra setup hold an empty std::function, and calling one throws
        // std::bad_function_call.
        if (c.more)
            c.more(d);
        QJsonArray pieces;
        for (const char* m : c.fileModels)
            pieces.append(triangleObject(10, 20, m));
        // Grade and properties refer to the file's first model by name, so a rename has to reach
        // them too. The last two checks look them up under the new name, where at() throws if they
        // kept the old one.
        const QJsonObject extra{
            {"grade",
             QJsonArray{QJsonObject{{"modelo", c.fileModels[0]}, {"tamanho", "M"}, {"roupas", 3}}}},
            {"propriedades",
             QJsonArray{QJsonObject{{"modelo", c.fileModels[0]}, {"peca", "P"}, {"par", true}}}}};
        ASSERT_TRUE(d.fromJson(markerWith(pieces, extra), true, nullptr, nullptr));
        std::vector<std::string> got;
        // Appended pieces come after those already in the marker, so reading starts at the
        // marker's own count.
        for (size_t i = c.marker.size(); i < d.pieces().size(); ++i)
            got.push_back(d.pieces()[i].model);
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(d.garments().at(c.expected[0]).at("M"), 3);
        EXPECT_TRUE(d.properties().at({c.expected[0], "P"}).pair);
    }
}

// The file's pieces move as a group in length: the marker ends at 1200, 20 mm are left free, and
// the triangle from x = 300 starts at 1220, a shift of 920. The other goes from 500 to 1420, still
// 200 mm further on.
TEST(MarkerFile, AppendPutsTheFileAfterTheMarkerAndKeepsItsSettings)
{
    Document m;
    place(m, {rectangle(1200, 100, 600, 100)});
    m.setMargins({10, 10, 0, 0, 1});
    m.setStripeRepeat({30, 0, 0, 0});
    // The file: width 1000, a piece on it and one parked beyond its far selvage.
    const QJsonObject extra{{"larguraTecido", 1000},
                            {"margens", QJsonObject{{"inicio", 99}}},
                            {"ultimoEncaixe", QJsonObject{{"comprimento", 5}}}};
    ASSERT_TRUE(m.fromJson(markerWith({triangleObject(300, 50), triangleObject(500, 1200)}, extra),
                           true, nullptr, nullptr));
    ASSERT_EQ(m.pieces().size(), 3u);
    EXPECT_NEAR(m.piece(1)->bounds.minX, 1220, 1e-9); // used length 1200 + 20
    EXPECT_NEAR(m.piece(1)->bounds.minY, 50, 1e-9);
    EXPECT_NEAR(m.piece(2)->bounds.minX, 1420, 1e-9);
    // Beyond the far selvage, y follows the difference in fabric width, 1500 - 1000 = 500. Kept at
    // y = 1200, the parked triangle would lie on the wider fabric and become part of the marker.
    EXPECT_NEAR(m.piece(2)->bounds.minY, 1200 + 500, 1e-9); // still 200 beyond the selvage
    // 1220 + 10 from the triangle on the fabric. The parked one reaches 1430 but does not count
    // towards the length.
    EXPECT_EQ(m.usedLength(), 1230);
    EXPECT_EQ(m.fabricWidth(), 1500);
    EXPECT_EQ(m.margins().start, 10);
    EXPECT_EQ(m.stripes().repeatLength, 30);
    EXPECT_FALSE(m.lastNest().valid);
    EXPECT_NEAR(m.lengthBound(), 3000, 1e-9);
}

// A marker whose moulds came without copies (a pattern exported before its quantities were set)
// is work: it is saved and reopened with its moulds, grade and quantities of 0.
TEST(MarkerFile, MouldsWithoutPiecesAreSavedAndReadBack)
{
    Document d;
    MoldProperties paired;
    paired.pair = true;
    // Both quantities are an explicit 0. They must be written and read as 0, because a count
    // missing from the file would come back as 1.
    d.setMolds({{"CAMISA", "FRENTE", "M", {{0, 0}, {300, 0}, {300, 200}}, {{{10, 10}, {20, 20}}}},
                {"CAMISA", "COSTAS", "M", {{0, 0}, {280, 0}, {280, 220}}, {}}},
               {{"CAMISA", {{"M", 1}}}},
               {{{"CAMISA", "FRENTE", "M"}, 0}, {{"CAMISA", "COSTAS", "M"}, 0}},
               {{{"CAMISA", "FRENTE"}, paired}}, false);
    QString error;
    ASSERT_TRUE(d.checkForSave(&error)) << error.toStdString();
    const QByteArray saved = d.toJson({});

    Document back;
    ASSERT_TRUE(back.fromJson(saved, false, nullptr, &error)) << error.toStdString();
    EXPECT_TRUE(back.pieces().empty());
    ASSERT_EQ(back.molds().size(), 2u);
    EXPECT_EQ(back.molds()[0].contour, d.molds()[0].contour);
    EXPECT_EQ(back.molds()[0].internals, d.molds()[0].internals);
    EXPECT_EQ(back.garments(), d.garments());
    EXPECT_EQ(back.copiesPerGarment(), d.copiesPerGarment());
    EXPECT_TRUE(back.properties().at({"CAMISA", "FRENTE"}).pair);
    EXPECT_EQ(back.toJson({}), saved);

    // Appended to a marker with pieces, its moulds join those of the marker.
    Document m;
    place(m, {square(50, 100, 100)});
    ASSERT_TRUE(m.fromJson(saved, true, nullptr, &error)) << error.toStdString();
    EXPECT_EQ(m.pieces().size(), 1u);
    EXPECT_EQ(m.molds().size(), 2u);

    // Neither pieces nor moulds: nothing to save, nothing to read.
    Document empty;
    EXPECT_FALSE(empty.checkForSave(&error));
    EXPECT_EQ(error, "Não é possível salvar: o encaixe não tem peças.");
    // toJson itself does not refuse an empty document, so the text exists and it is the reader
    // that turns it down; checkForSave is what a caller asks before writing.
    EXPECT_FALSE(back.fromJson(empty.toJson({}), false, nullptr, &error));
    EXPECT_EQ(error, "O encaixe não tem peças.");
}

// Each spoiled value is one the reader would change or leave out on opening: an angle of 400 would
// come back as 360, 1000 garments as 999, and a contour of two points not at all. Ranges here and
// in the reader therefore have to be changed together.
TEST(MarkerFile, SaveCheckRefusesWhatWouldNotReopenAsSaved)
{
    struct Case
    {
        const char* what;
        std::function<void(Document&)> spoil;
    };
    const std::vector<Case> cases{
        {"no pieces", [](Document& d) { d.addPieces({}, false); }},
        {"two-point contour",
         [](Document& d) {
             MarkerPiece p;
             p.contour = {{0, 0}, {10, 0}};
             d.addPieces({p}, true);
         }},
        {"moved too far",
         [](Document& d) {
             // moveSelection acts on the selected pieces, so the piece must be selected first or
             // nothing would move out of range.
             d.select(0);
             d.moveSelection({2e6, 0});
         }},
        {"non-finite position",
         [](Document& d) {
             d.applyState(0, {NAN, 0});
         }},
        {"angle",
         [](Document& d) {
             d.applyState(0, {10, 10, false, false, 400, false});
         }},
        {"mold far away",
         [](Document& d) {
             d.setMolds({{"M", "P", "", {{3e6, 0}}, {}}}, {}, {}, {}, true);
         }},
        {"a hundred copies per garment",
         [](Document& d) {
             d.setMolds({}, {}, {{{"M", "P", ""}, 100}}, {}, true);
         }},
        {"grade",
         [](Document& d) {
             d.setMolds({}, {{"M", {{"P", 1000}}}}, {}, {}, true);
         }},
        {"spacing",
         [](Document& d) {
             MoldProperties p;
             p.spacing = 60;
             d.setMolds({}, {}, {}, {{{"M", "P"}, p}}, true);
         }},
        {"margins",
         [](Document& d) {
             d.setMargins({0, 0, 0, 0, 60});
         }},
        {"stripes",
         [](Document& d) {
             d.setStripeRepeat({3000, 0, 0, 0});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document d;
        place(d, {square(50, 100, 100), square(50, 200, 100)});
        QString error;
        // The document must be savable before it is spoiled; otherwise the refusal below could
        // come from the setup and prove nothing about the row.
        ASSERT_TRUE(d.checkForSave(&error)) << error.toStdString();
        c.spoil(d);
        EXPECT_FALSE(d.checkForSave(&error));
        EXPECT_TRUE(error.startsWith("Não é possível salvar: ")) << error.toStdString();
    }
}

// A marker laid beyond the position bound is not saved: the check counts the pieces beyond it
// and says what to do; taken off the fabric, the pieces lie within it and the marker saves.
TEST(MarkerFile, PiecesBeyondThePositionBoundAreCountedAndNotSaved)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    struct Case
    {
        const char* what;
        std::vector<double> xs;
        const char* problem;
    };
    // One piece beyond the bound is named with its distance; several are counted, with the
    // greatest distance given. Distance ignores the sign: -1000100 is among the three, and
    // 2259374.8 is the furthest. A row without text expects the marker to be savable.
    const Case cases[] = {
        {"within", {500, 999900}, ""},
        {"one beyond",
         {500, 1200000},
         "a peça \"P\" está a 1.200.000 mm do início do encaixe ou da ourela, além dos 1.000.000 "
         "mm que um arquivo de encaixe guarda. Divida as roupas em mais de um encaixe, ou tire do "
         "tecido as peças que passam."},
        {"three beyond",
         {500, 1200000, 2259374.8, -1000100},
         "3 peças estão além dos 1.000.000 mm que um arquivo de encaixe guarda, contados do início "
         "do encaixe ou da ourela (a mais distante a 2.259.374,8 mm). Divida as roupas em mais de "
         "um encaixe, ou tire do tecido as peças que passam."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<MarkerPiece> pieces;
        for (const double x : c.xs)
            pieces.push_back(square(50, x, 100));
        Document d;
        place(d, pieces);
        EXPECT_EQ(d.saveProblem(), QString::fromUtf8(c.problem));
        QString error;
        EXPECT_EQ(d.checkForSave(&error), *c.problem == 0);
        d.removeUnfixedFromFabric();
        EXPECT_TRUE(d.checkForSave(&error)) << error.toStdString();
    }
    QLocale::setDefault(before);
}

TEST(MarkerFileConversions, Polygons)
{
    EXPECT_TRUE(polygonFromJson(QJsonValue("0,0")).empty());
    // The first pair is (1, "x"), whose text reads as 0, and the 3 has no partner and is dropped,
    // which leaves the single point (1, 0).
    EXPECT_EQ(polygonFromJson(QJsonArray{1, "x", 3}), (std::vector<Vec2>{{1, 0}}));
    const QJsonArray rounded = polygonToJson({{-0.001, 2.375}});
    EXPECT_EQ(rounded[0].toDouble(), 0);
    // -0.001 rounds to zero from below, which in floating point gives -0. The comparison above
    // cannot tell it from 0, since the two are equal, so the sign bit is checked separately.
    EXPECT_FALSE(std::signbit(rounded[0].toDouble())); // never -0
    EXPECT_EQ(rounded[1].toDouble(), 2.38);
    EXPECT_TRUE(polylinesFromJson(QJsonValue(3)).empty());
    // The 5 becomes an empty polygon instead of being skipped. Skipping it would shift later lines
    // against their kinds, which are matched by index.
    EXPECT_EQ(polylinesFromJson(QJsonArray{QJsonArray{1, 2}, 5}).size(), 2u);
    EXPECT_EQ(jsonString(QJsonValue(5)), "");
    EXPECT_EQ(jsonString(QJsonValue("Peça")), "Peça");
    // Cuts the fraction off and does not round: 7.9 gives 7, not 8.
    EXPECT_EQ(readBoundedInt(QJsonValue(7.9), 0, 10, 3), 7);
    EXPECT_EQ(readBoundedInt(QJsonValue(), 0, 10, 3), 3);
    EXPECT_EQ(readCoordinate(QJsonValue(-5e6)), -1000000);
}

} // namespace
