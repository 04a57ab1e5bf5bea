// The sheet record and its .fch file: what reads, what is refused and what a round trip keeps.
#include "techsheet/tech_sheet.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <functional>

#include "core/units/testing/qt_printers.h"
#include "marker/print/testing/print_app.h"
#include "pattern/model_fields.h"
#include "techsheet/testing/shirt_sheet.h"

namespace {

using techsheet::load;

// A sheet file of one mould whose members are given as JSON text.
QByteArray withMould(const char* members)
{
    // The fixed triangle has the three cut points load asks for, so the mould survives whatever
    // the case adds. `members` follows a comma and so must hold at least one member.
    return QByteArray(R"({"formato":"Talvora-ficha","moldes":[{"corte":[[0,0],[10,0],[0,10]],)") +
           members + "}]}";
}

TEST(SheetFile, RefusesWhatIsNoSheetAndKeepsTheTarget)
{
    // The second and third inputs fail in the parser. The array parses but has no object in it, so
    // it falls at the format test with the last three: no tag, another document's tag and the
    // right tag in the wrong case.
    const char* inputs[] = {"[1, 2]",
                            "{not json",
                            "",
                            R"({"versao": 1})",
                            R"({"formato": "Talvora-modelagem"})",
                            R"({"formato": "talvora-ficha"})"};
    for (const char* input : inputs) {
        SCOPED_TRACE(input);
        TechSheet sheet;
        // A value load would overwrite if it touched the target before failing.
        sheet.base = "M";
        QString error;
        EXPECT_FALSE(load(QByteArray(input), sheet, &error));
        EXPECT_EQ(error, QStringLiteral("Este arquivo não é uma ficha técnica."));
        EXPECT_EQ(sheet.base, "M");
    }
}

TEST(SheetFile, FormerProductsSheetReadsAndSavesAsCurrent)
{
    TechSheet sheet;
    ASSERT_TRUE(load(R"({"formato":"Ferunda-ficha","base":"G","tamanhos":["P","G",3]})", sheet));
    EXPECT_EQ(sheet.base, "G");
    // The number 3 is no text, yet it keeps its place as an empty name, so the positions of the
    // sizes do not shift.
    EXPECT_EQ(sheet.tamanhos, (std::vector<std::string>{"P", "G", ""}));
    const QJsonObject saved = QJsonDocument::fromJson(techsheet::save(sheet)).object();
    // The record does not remember which tag it was read with, so saving writes the current one.
    EXPECT_EQ(saved.value("formato").toString(), "Talvora-ficha");
    EXPECT_EQ(saved.value("versao").toInt(), 1);
    // Checks only that the time has the written pattern, as its value changes with each run.
    EXPECT_TRUE(
        QDateTime::fromString(saved.value("salvo").toString(), "yyyy-MM-dd'T'HH:mm:ss").isValid());
}

TEST(SheetFile, MouldMembersTolerated)
{
    struct Case
    {
        // Put into the mould by withMould, after its cut outline.
        const char* members;
        size_t moulds; // moulds kept
        std::function<void(const TechSheetMould&)> check;
    };
    const Case cases[] = {
        {R"("costura":[])", 1, [](const TechSheetMould& m) { EXPECT_TRUE(m.costura.empty()); }},
        {R"("fio":[1,2,3])", 1, [](const TechSheetMould& m) { EXPECT_FALSE(m.hasGrain); }},
        {R"("fio":[1,2,3,4,5])", 1, [](const TechSheetMould& m) { EXPECT_FALSE(m.hasGrain); }},
        {R"("fio":[5,5,5,5])", 1,
         [](const TechSheetMould& m) {
             // Four numbers are enough for a grain line, even when both ends are the same point.
             EXPECT_TRUE(m.hasGrain);
             EXPECT_EQ(m.fio.a, (core::Vec2{5, 5}));
         }},
        {R"("fio":["a",2,3,4])", 1,
         [](const TechSheetMould& m) {
             // The text counts as 0 and the rest of the line is kept: the first point is (0, 2).
             EXPECT_EQ(m.fio.a, (core::Vec2{0, 2}));
         }},
        {R"("medidas":{"P":[1,2,3],"M":[1,2,3,4,5],"G":"x"})", 1,
         [](const TechSheetMould& m) {
             // P has three values and G is no array, so both are left out. M has one too many and
             // is taken with its first four, the fourth being the area.
             ASSERT_EQ(m.medidas.size(), 1u);
             const PieceMeasures& v = m.medidas.at("M");
             EXPECT_EQ(v.height, 1);
             EXPECT_EQ(v.area, 4);
         }},
        {R"("tecido":2.5,"porPeca":"2")", 1,
         [](const TechSheetMould& m) {
             // Neither 2.5 nor the text "2" is a whole number in JSON, so both members take their
             // default of 1.
             EXPECT_EQ(m.tecido, 1);
             EXPECT_EQ(m.porPeca, 1);
         }},
        {R"("tecido":2,"porPeca":3,"par":true,"nome":"Gola","margem":7.5)", 1,
         [](const TechSheetMould& m) {
             EXPECT_EQ(m.tecido, 2);
             EXPECT_EQ(m.porPeca, 3);
             EXPECT_TRUE(m.par);
             EXPECT_EQ(m.nome, "Gola");
             EXPECT_EQ(m.margem, 7.5);
         }},
        // Sheets written before the allowances per side were kept have none.
        {R"("margem":10)", 1, [](const TechSheetMould& m) { EXPECT_TRUE(m.margens.empty()); }},
        {R"("margens":[{"margem":10,"lados":3},{"margem":40,"barra":true,"lados":1},
                       {"margem":-1},{"margem":"x"},{"lados":2},{"margem":15,"lados":2.5},7])",
         1,
         [](const TechSheetMould& m) {
             // Of seven entries the first, the second and the sixth stay. The negative one, the
             // text, the one without an allowance and the bare 7 are dropped. Three is also the
             // limit here, since the mould has no seam line and its cut outline has three edges;
             // no fourth valid entry follows to exceed it.
             ASSERT_EQ(m.margens.size(), 3u);
             EXPECT_EQ(m.margens[0].margem, 10);
             EXPECT_FALSE(m.margens[0].barra);
             EXPECT_EQ(m.margens[0].lados, 3);
             EXPECT_TRUE(m.margens[1].barra);
             EXPECT_EQ(m.margens[2].lados, 1); // not a whole number
         }},
        {R"("linhas":[[], [[1,1],[2,2]], "x"], "costura":[[1,1],[2],"p",[3,"y"]])", 1,
         [](const TechSheetMould& m) {
             // The "x" counts as a line without points, so three lines come back, not two.
             ASSERT_EQ(m.linhas.size(), 3u);
             EXPECT_TRUE(m.linhas[0].empty());
             EXPECT_EQ(m.linhas[1].size(), 2u);
             // [2] has too few entries and "p" is no array, so both vanish. [3, "y"] stays, with 0
             // for the text.
             EXPECT_EQ(m.costura, (std::vector<core::Vec2>{{1, 1}, {3, 0}}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.members);
        TechSheet sheet;
        ASSERT_TRUE(load(withMould(c.members), sheet));
        // Stops the test here if the mould was dropped, since the check below takes the first one.
        ASSERT_EQ(sheet.moldes.size(), c.moulds);
        c.check(sheet.moldes[0]);
    }
    // A cut outline of two points is dropped; three stay.
    TechSheet sheet;
    // The bare 7 reads as an object without members, so it has no outline and is dropped like the
    // mould with two points. One of the three elements is left.
    ASSERT_TRUE(load(R"({"formato":"Talvora-ficha","moldes":[{"corte":[[0,0],[1,1]]},
                        {"corte":[[0,0],[1,1],[1,0]]}, 7]})",
                     sheet));
    EXPECT_EQ(sheet.moldes.size(), 1u);
}

TEST(SheetFile, MarkerBlockAndFields)
{
    struct Case
    {
        const char* marker;
        bool has;
        int pecas;
    };
    // One member is enough to make a marker, even without any number. An empty object and an array
    // both read as no marker, and the sheet still loads.
    for (const Case& c : {Case{R"({})", false, 0}, Case{R"({"nome":"E1"})", true, 0},
                          Case{R"({"nome":"E1","pecas":4})", true, 4}, Case{R"([1])", false, 0}}) {
        SCOPED_TRACE(c.marker);
        TechSheet sheet;
        ASSERT_TRUE(
            load(QByteArray(R"({"formato":"Talvora-ficha","encaixe":)") + c.marker + "}", sheet));
        EXPECT_EQ(sheet.hasMarker, c.has);
        EXPECT_EQ(sheet.pecas, c.pecas);
        EXPECT_EQ(sheet.comprimento, 0);
    }
    TechSheet sheet;
    ASSERT_TRUE(
        load(R"({"formato":"Talvora-ficha","dados":{"referencia":"A-1","peso":180}})", sheet));
    // The weight was written as a number: its key stays, its value becomes an empty text.
    EXPECT_EQ(sheet.dados,
              (std::map<std::string, std::string>{{"peso", ""}, {"referencia", "A-1"}}));
}

TEST(SheetFile, RoundTripKeepsTheRecord)
{
    print_testing::printApp();
    TechSheet sheet = techsheet::testing::shirtSheet();
    sheet.aviso = QStringLiteral("Atenção: 1 peça sobreposta");
    // A key of its own must survive as well as the form's fields, since the reader takes whatever
    // dados holds.
    sheet.dados["chave_propria"] = "fica como está";
    sheet.moldes[1].hasGrain = false; // its grain points are not written
    // This and the next line set values unlike the defaults, so that the checks at the end can
    // show that neither is stored.
    sheet.moldes[0].openFold = true;
    sheet.moldes[0].straightGrain = false;
    sheet.moldes[2].naDobra = true;
    sheet.moldes[2].vies = true;
    sheet.moldes[3].margens.push_back({40, true, 1}); // a hem of its own
    sheet.moldes[4].margens.clear();                  // as a sheet that does not know them
    const QByteArray bytes = techsheet::save(sheet);
    // An empty list leaves the member out altogether; no empty array is written.
    EXPECT_EQ(QJsonDocument::fromJson(bytes)["moldes"][4].toObject().contains("margens"), false);
    // Members in key order, mould objects included.
    const QString text = QString::fromUtf8(bytes);
    // Compares the first place each name occurs. The quotation marks belong to the search, so a
    // longer word that contains the name does not match.
    EXPECT_LT(text.indexOf("\"base\""), text.indexOf("\"dados\""));
    EXPECT_LT(text.indexOf("\"encaixe\""), text.indexOf("\"formato\""));
    EXPECT_LT(text.indexOf("\"corte\""), text.indexOf("\"costura\""));

    TechSheet back;
    ASSERT_TRUE(load(bytes, back));
    // Compares the whole map, so any drawing texts in it are covered too.
    EXPECT_EQ(back.dados, sheet.dados);
    EXPECT_EQ(back.tamanhos, sheet.tamanhos);
    EXPECT_EQ(back.base, sheet.base);
    EXPECT_EQ(back.modelagem, sheet.modelagem);
    EXPECT_TRUE(back.hasMarker);
    EXPECT_EQ(back.nome, sheet.nome);
    EXPECT_DOUBLE_EQ(back.comprimento, sheet.comprimento);
    EXPECT_DOUBLE_EQ(back.aproveitamento, sheet.aproveitamento);
    EXPECT_EQ(back.pecas, sheet.pecas);
    EXPECT_EQ(back.aviso, sheet.aviso);
    // The loop below indexes both lists, so their lengths have to agree first.
    ASSERT_EQ(back.moldes.size(), sheet.moldes.size());
    for (size_t i = 0; i < sheet.moldes.size(); ++i) {
        SCOPED_TRACE(i);
        const TechSheetMould& a = sheet.moldes[i];
        const TechSheetMould& b = back.moldes[i];
        EXPECT_EQ(b.id, a.id);
        EXPECT_EQ(b.nome, a.nome);
        EXPECT_EQ(b.porPeca, a.porPeca);
        EXPECT_EQ(b.par, a.par);
        EXPECT_EQ(b.naDobra, a.naDobra);
        EXPECT_EQ(b.vies, a.vies);
        // Covers the mould with the added hem and the one whose list was emptied, which must come
        // back empty.
        ASSERT_EQ(b.margens.size(), a.margens.size());
        for (size_t k = 0; k < a.margens.size(); ++k) {
            EXPECT_EQ(b.margens[k].margem, a.margens[k].margem);
            EXPECT_EQ(b.margens[k].barra, a.margens[k].barra);
            EXPECT_EQ(b.margens[k].lados, a.margens[k].lados);
        }
        EXPECT_EQ(b.corte, a.corte);
        EXPECT_EQ(b.costura, a.costura);
        EXPECT_EQ(b.linhas, a.linhas);
        EXPECT_EQ(b.hasGrain, a.hasGrain);
        // The mould without a grain line still has its old points in memory. They were not saved,
        // so what comes back is the zero point.
        EXPECT_EQ(b.fio.b, a.hasGrain ? a.fio.b : core::Vec2{});
        // The defaults, not the values set on the first mould before saving.
        EXPECT_TRUE(b.straightGrain);
        EXPECT_FALSE(b.openFold);
        ASSERT_EQ(b.medidas.size(), 3u);
        EXPECT_DOUBLE_EQ(b.medidas.at("G").area, a.medidas.at("G").area);
    }
}

TEST(SheetFile, TooLargeAFileIsRefusedBeforeReading)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("enorme.fch");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One byte above the limit, the smallest size that is refused.
        ASSERT_TRUE(f.resize(techsheet::kMaxFileBytes + 1)); // sparse: nothing is written
    }
    TechSheet sheet;
    sheet.base = "M";
    QString error;
    EXPECT_FALSE(techsheet::readFile(path, sheet, &error));
    EXPECT_EQ(error,
              QStringLiteral("Arquivo grande demais para uma ficha técnica (mais de 200 MB)."));
    // As with a wrong format, a refusal for size leaves the record alone.
    EXPECT_EQ(sheet.base, "M");
    // A missing file fails without a text of its own: the page words it with the path.
    EXPECT_FALSE(techsheet::readFile(dir.filePath("nada.fch"), sheet, &error));
    // The same variable held the size message a moment ago, so this also shows that readFile
    // clears it before opening the file.
    EXPECT_TRUE(error.isEmpty());
}

// A page lays out no text of millions of letters: every text it shows is cut to what it can
// hold, never inside a character; the drawings (Base64 in the same map) stay whole.
TEST(SheetFile, TextsTooLongForThePagesAreCut)
{
    const qsizetype n = techsheet::kMaxTextChars;
    const std::string longest(static_cast<size_t>(n), 'a');
    // Two letters over the limit, so the cut gives back exactly `longest`.
    const std::string tooLong = longest + "bc";
    // "ç" takes two UTF-8 bytes and one code unit; the emoji two code units.
    const std::string accented = std::string(static_cast<size_t>(n) - 1, 'a') + "çç";
    // The emoji's first half is unit 20,000 and its second half unit 20,001, so the limit falls
    // inside it and the whole character has to go.
    const std::string emojiAtTheEnd = std::string(static_cast<size_t>(n) - 1, 'a') + "\xF0\x9F\x98\x80";
    TechSheet sheet;
    // The map sorts its keys, so the labels expected below follow the keys' order and not the
    // order written here.
    sheet.dados = {{"aviamentos", tooLong},      {"descricao", accented},
                   {"observacoes", longest},     {"nota", emojiAtTheEnd},
                   {"ficha_frente", tooLong},    {"referencia", "CL-1"}};
    // The first mould keeps an empty name and must not be reported; the second shows that the
    // label counts from 1.
    sheet.moldes.resize(2);
    sheet.moldes[1].nome = tooLong;
    sheet.tamanhos = {"P", tooLong};
    sheet.base = tooLong;
    sheet.hasMarker = true;
    sheet.nome = QString::fromStdString(tooLong);

    // "nota" is no field of the form, so it appears as its key in quotation marks, while the two
    // fields before it appear by their labels. The text of exactly the limit and the drawing are
    // not listed.
    EXPECT_EQ(techsheet::cutLongTexts(sheet),
              (QStringList{"Aviamentos", "Descrição", "\"nota\"", "nome do molde 2", "tamanho 2",
                           "Tamanho base", "nome do encaixe"}));
    EXPECT_EQ(sheet.dados.at("aviamentos"), longest);
    EXPECT_EQ(sheet.dados.at("descricao"), std::string(static_cast<size_t>(n) - 1, 'a') + "ç");
    // One unit shorter than the limit, because no half of the emoji is kept.
    EXPECT_EQ(sheet.dados.at("nota"), std::string(static_cast<size_t>(n) - 1, 'a'));
    EXPECT_EQ(sheet.dados.at("observacoes"), longest);
    EXPECT_EQ(sheet.dados.at("ficha_frente"), tooLong);
    EXPECT_EQ(sheet.moldes[1].nome, longest);
    EXPECT_EQ(sheet.tamanhos, (std::vector<std::string>{"P", longest}));
    EXPECT_EQ(sheet.base, longest);
    EXPECT_EQ(sheet.nome.size(), n);
    // A second pass finds nothing: what was cut is within the limit and is not cut or reported
    // again.
    EXPECT_TRUE(techsheet::cutLongTexts(sheet).isEmpty());

    // Reading a file cuts them and says which.
    sheet = TechSheet{};
    // save writes the text in full, so it is load that has to shorten it.
    sheet.dados["aviamentos"] = tooLong;
    sheet.moldes.resize(1);
    // Three points, so that the mould would not be dropped on reading.
    sheet.moldes[0].corte = {{0, 0}, {10, 0}, {0, 10}};
    TechSheet read;
    QStringList cut;
    ASSERT_TRUE(techsheet::load(techsheet::save(sheet), read, nullptr, &cut));
    EXPECT_EQ(cut, QStringList{"Aviamentos"});
    EXPECT_EQ(read.dados.at("aviamentos"), longest);
    // With one entry the note takes its singular form, and without trimmed moulds it has one
    // paragraph.
    EXPECT_EQ(techsheet::cutTextsMessage(cut),
              QStringLiteral("Um texto desta ficha era longo demais para a página e ficou com os "
                             "primeiros 20 mil caracteres: Aviamentos. Salvar a ficha guarda o "
                             "texto cortado."));
}

// Whatever key holds a text of the file, it reaches the record cut as the others are: the
// marker's warning, a mould's id, the name of a member, a size's name among the measures. Only
// the two drawings, which are images, stay whole.
// The note names a garment's field cut to size by the label the form gives it.
TEST(SheetFile, AFieldCutToSizeIsNamedByItsLabel)
{
    const std::string tooLong(static_cast<size_t>(techsheet::kMaxTextChars) + 1, 'a');
    // Goes through the form's own table, so a field added there is covered without a change here.
    for (const pattern::ModelField& field : pattern::kModelFields) {
        SCOPED_TRACE(field.key);
        // A new record for each field, so exactly one label can come back.
        TechSheet sheet;
        sheet.dados[field.key] = tooLong;
        EXPECT_EQ(techsheet::cutLongTexts(sheet), QStringList{QString::fromUtf8(field.label)});
    }
}

TEST(SheetFile, EveryTextOfTheFileIsCutWhateverKeyHoldsIt)
{
    const qsizetype n = techsheet::kMaxTextChars;
    // Two units over the limit. The cut falls between plain letters, so each case expects exactly
    // n units.
    const QString tooLong = QString(n, QLatin1Char('a')) + QStringLiteral("bc");
    // Enough of an outline for load to keep the mould, which the cases about moulds read back.
    const QJsonArray corner{QJsonArray{0, 0}, QJsonArray{10, 0}, QJsonArray{0, 10}};
    struct Case
    {
        const char* name;
        // Makes one text too long in a file that is otherwise short, the drawing aside, so that a
        // single label is expected. What a case does not use, it ignores.
        std::function<void(QJsonObject& file, QJsonObject& mould, QJsonObject& marker)> put;
        std::function<qsizetype(const TechSheet&)> read; // the length the record holds
        QString cut;
    };
    const Case cases[] = {
        {"the marker's warning (2 MB)",
         [](QJsonObject&, QJsonObject&, QJsonObject& marker) {
             // The phrase has 20 characters, so this is 2,000,000 units, and the cut keeps its
             // first 1,000 repeats.
             marker["aviso"] = QStringLiteral("peça fora do tecido ").repeated(100000);
         },
         [](const TechSheet& s) { return s.aviso.size(); }, QStringLiteral("aviso do encaixe")},
        {"the marker's name",
         [&](QJsonObject&, QJsonObject&, QJsonObject& marker) { marker["nome"] = tooLong; },
         [](const TechSheet& s) { return s.nome.size(); }, QStringLiteral("nome do encaixe")},
        {"the pattern file",
         [&](QJsonObject& file, QJsonObject&, QJsonObject&) { file["modelagem"] = tooLong; },
         [](const TechSheet& s) { return s.modelagem.size(); },
         QStringLiteral("arquivo da modelagem")},
        {"a mould's id",
         [&](QJsonObject&, QJsonObject& mould, QJsonObject&) { mould["id"] = tooLong; },
         [](const TechSheet& s) { return qsizetype(s.moldes.at(0).id.size()); },
         QStringLiteral("\"id\" do molde 1")},
        {"the name of a text field",
         [&](QJsonObject& file, QJsonObject&, QJsonObject&) {
             // Replaces all of dados, so the drawing has to be put in again for the check at the
             // end. The long name begins with "a" and sorts before "ficha_frente", which is why
             // the record is read at begin(). The name itself is what was too long, so its first
             // 40 letters serve as its label.
             file["dados"] = QJsonObject{{"ficha_frente", tooLong}, {tooLong, QStringLiteral("x")}};
         },
         [](const TechSheet& s) { return qsizetype(s.dados.begin()->first.size()); },
         QStringLiteral("\"") + QString(40, QLatin1Char('a')) + QStringLiteral("…\"")},
        {"a size among the measures",
         [&](QJsonObject&, QJsonObject& mould, QJsonObject&) {
             // The long text is the name of a member inside "medidas". The label stops at the
             // mould's own member, so the size does not appear in it.
             mould["medidas"] = QJsonObject{{tooLong, QJsonArray{1, 2, 3, 4}}};
         },
         [](const TechSheet& s) { return qsizetype(s.moldes.at(0).medidas.begin()->first.size()); },
         QStringLiteral("\"medidas\" do molde 1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case carries a drawing text above the limit. It must stay whole and must not be
        // listed, or the comparison with a single label fails.
        QJsonObject file{{"formato", "Talvora-ficha"},
                         {"dados", QJsonObject{{"ficha_frente", tooLong}}}};
        QJsonObject mould{{"nome", "FRENTE"}, {"corte", corner}};
        QJsonObject marker{{"nome", "Camisa"}};
        // Has to run before the mould and the marker are put into the file: JSON objects are
        // stored by value, so later changes would not reach it.
        c.put(file, mould, marker);
        file["moldes"] = QJsonArray{mould};
        file["encaixe"] = marker;
        TechSheet sheet;
        QStringList cut;
        ASSERT_TRUE(load(QJsonDocument(file).toJson(), sheet, nullptr, &cut));
        EXPECT_EQ(cut, QStringList{c.cut});
        EXPECT_EQ(c.read(sheet), n);
        ASSERT_EQ(sheet.dados.count("ficha_frente"), 1u);
        // Both letters beyond the limit are still there.
        EXPECT_EQ(sheet.dados.at("ficha_frente").size(), size_t(tooLong.size()));
    }
}

// Each allowance entry stands for one value on at least one edge: a mould keeps no more of them
// than it has edges (the segments of its seam line, or of its cut outline without one), so a
// list of 100,000 cannot stall the pages. The reader names the moulds whose list it cut, in the
// note it gives for cut texts.
TEST(SheetFile, AMouldKeepsNoMoreAllowancesThanItHasEdges)
{
    // The cut outline has three sides and the seam line below four, so the number kept tells which
    // of the two was counted.
    const QJsonArray triangle{QJsonArray{0, 0}, QJsonArray{300, 0}, QJsonArray{0, 600}};
    const QJsonArray square{QJsonArray{0, 0}, QJsonArray{300, 0}, QJsonArray{300, 600},
                            QJsonArray{0, 600}};
    const auto entries = [](int count) {
        QJsonArray list;
        // Each value gives away its position, from 0.00 in steps of 0.01, so the test can tell
        // which entries were kept.
        for (int i = 0; i < count; ++i)
            list.append(QJsonObject{{"margem", i * 0.01}, {"barra", i % 2 == 1}, {"lados", 1}});
        return list;
    };
    // Four good entries followed by two that are dropped: a negative allowance and one without
    // any. On four sides this must not count as a list too long.
    QJsonArray saysNothing = entries(4);
    saysNothing.append(QJsonObject{{"margem", -1}});
    saysNothing.append(QJsonObject{{"lados", 2}});
    struct Case
    {
        const char* name;
        QJsonArray seam;
        QJsonArray allowances;
        size_t kept;
        // Whether the moulds are expected in the list of those cut.
        bool named;
    };
    const Case cases[] = {
        {"100,000 on a four-sided seam line", square, entries(100000), 4, true},
        {"without a seam line, the cut outline's sides", {}, entries(5), 3, true},
        {"one per side", square, entries(4), 4, false},
        {"entries that say nothing do not count", square, saysNothing, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two moulds alike but for the name, so one load shows both ways of naming them.
        const QJsonObject named{{"nome", "FRENTE"},
                                {"corte", triangle},
                                {"costura", c.seam},
                                {"margens", c.allowances}};
        const QJsonObject unnamed{
            {"corte", triangle}, {"costura", c.seam}, {"margens", c.allowances}};
        const QJsonObject file{{"formato", "Talvora-ficha"},
                               {"moldes", QJsonArray{named, unnamed}}};
        TechSheet sheet;
        QStringList cut, trimmed;
        ASSERT_TRUE(load(QJsonDocument(file).toJson(), sheet, nullptr, &cut, &trimmed));
        ASSERT_EQ(sheet.moldes.size(), 2u);
        EXPECT_EQ(sheet.moldes[0].margens.size(), c.kept);
        // With four kept, the last must be 0.03, the fourth of the list, which shows that the
        // first ones stayed in their order.
        EXPECT_EQ(sheet.moldes[0].margens.back().margem, (c.kept - 1) * 0.01); // the first kept
        // Allowances are reported apart from texts, so a trimmed list leaves this one empty.
        EXPECT_TRUE(cut.isEmpty());
        // The nameless mould is called by its number, 2, as the second of those kept.
        EXPECT_EQ(trimmed, c.named ? (QStringList{"FRENTE", "molde 2"}) : QStringList{});
    }

    // Without cut texts there is no first paragraph and no blank line ahead of the second.
    EXPECT_EQ(techsheet::cutTextsMessage({}, {"FRENTE"}),
              QStringLiteral("O molde FRENTE trazia mais margens do que tem lados e ficou com as "
                             "primeiras, no máximo uma por lado. Salvar a ficha guarda a lista "
                             "cortada."));
    // Each paragraph picks its form alone: here one text in the singular and two moulds in the
    // plural, with a blank line between them.
    EXPECT_EQ(techsheet::cutTextsMessage({"Aviamentos"}, {"FRENTE", "molde 2"}),
              QStringLiteral("Um texto desta ficha era longo demais para a página e ficou com os "
                             "primeiros 20 mil caracteres: Aviamentos. Salvar a ficha guarda o "
                             "texto cortado.\n\nEstes moldes traziam mais margens do que têm "
                             "lados e ficaram com as primeiras, no máximo uma por lado: FRENTE, "
                             "molde 2. Salvar a ficha guarda as listas cortadas."));
}

TEST(DrawingField, ScaledAndEncodedByAlpha)
{
    print_testing::printApp();
    struct Case
    {
        QSize size;
        bool alpha;
        // The size after encoding: the longer side comes down to 1200 and the other follows in
        // proportion.
        QSize stored;
        QByteArray format;
    };
    // Covers a wide and a tall image, since either side alone must cause the scaling. 4000 × 3000
    // is scaled by 0.3 to 1200 × 900, and 100 × 100 is not enlarged.
    for (const Case& c :
         {Case{{2400, 1000}, false, {1200, 500}, "jpeg"},
          Case{{4000, 3000}, false, {1200, 900}, "jpeg"}, Case{{100, 100}, true, {100, 100}, "png"},
          Case{{800, 2400}, true, {400, 1200}, "png"}}) {
        SCOPED_TRACE(c.size.width());
        // The pixel format is what encodeImage goes by when it chooses between PNG and JPEG.
        QImage image(c.size, c.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        image.fill(c.alpha ? QColor(200, 40, 40, 120) : QColor(200, 40, 40));
        const std::string text = techsheet::encodeImage(image);
        // Decoded by hand because a loaded QImage no longer tells which file format it came from;
        // the reader does.
        QByteArray bytes = QByteArray::fromBase64(QByteArray::fromStdString(text));
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        EXPECT_EQ(reader.format(), c.format);
        EXPECT_EQ(reader.size(), c.stored);
        // The way back through imageFromField must give the stored size, not that of the original
        // image.
        EXPECT_EQ(techsheet::imageFromField(text).size(), c.stored);
    }
    // The empty text stands for "no drawing" in both directions: a null image gives it, and it
    // gives a null image.
    EXPECT_TRUE(techsheet::encodeImage(QImage()).empty());
    EXPECT_TRUE(techsheet::imageFromField("").isNull());
    // A text that is not empty but holds no picture ends as a null image too, the same result as
    // no drawing.
    EXPECT_TRUE(techsheet::imageFromField("bm90IGFuIGltYWdl").isNull());
}

} // namespace
