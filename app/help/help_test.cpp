/*
 * Checks the help texts and the search for the manual, and reads back the PDF that the build made.
 * The search runs on empty files in a temporary folder tree, since only their presence counts. The
 * PDF tests run outside tools through run() and look for phrases in what they print, so a change
 * of wording in the manual's source can fail them. The support address is read from the settings
 * store, which its test clears first.
 */
#include "app/help/help.h"

#include "core/settings/settings_store.h"
#include "core/settings/testing/settings_sandbox.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Makes an empty file, with the folders above it. The function returns void because ASSERT_TRUE
// needs that; a failure leaves only this function, and the calling test goes on.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// Gives the program's standard output. A program that cannot start gives an empty string, so the
// caller's check for a phrase or a count is what fails.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(Manual, FoundBesideTheProgramFirstThenInADevelopmentTree)
{
    QTemporaryDir tree;
    // Three folders stand above "bin" so that the deepest candidate, "/../../../docs/manual/",
    // still falls inside the temporary tree, at "a/docs/manual/".
    const QString program = tree.filePath(QStringLiteral("a/b/c/bin"));
    QDir().mkpath(program);
    // With no candidate in place the result is empty, and the message must name the installed
    // folder, not one of the development ones.
    EXPECT_TRUE(help::findManual(program).isEmpty());
    EXPECT_EQ(help::missingManualMessage(program),
              QStringLiteral("O manual não foi encontrado na pasta do programa (%1/manual). "
                             "Reinstale o Talvora.")
                  .arg(program));

    const QString docs =
        tree.filePath(QStringLiteral("a/b/c/docs/manual/") + help::kManualFileName);
    touch(docs);
    EXPECT_EQ(help::findManual(program), QFileInfo(docs).absoluteFilePath());
    // This is the last candidate. The copy in "a/b/c/docs", the second one, must still win over
    // it.
    touch(tree.filePath(QStringLiteral("a/docs/manual/") + help::kManualFileName));
    EXPECT_EQ(help::findManual(program), QFileInfo(docs).absoluteFilePath());
    // The copies are added out of their search order, so this one, made last, shows that the place
    // in the list decides and not the age of the file.
    const QString installed = program + QStringLiteral("/manual/") + help::kManualFileName;
    touch(installed);
    EXPECT_EQ(help::findManual(program), QFileInfo(installed).absoluteFilePath());
}

TEST(Manual, TheBuildMakesThePdfFromItsSource)
{
    // The title comes from the PDF's own properties, set when it is written, and not from the text
    // on its pages.
    const QString info = run(QStringLiteral(TALVORA_PDFINFO), {QStringLiteral(TALVORA_MANUAL_PDF)});
    EXPECT_TRUE(info.contains(QStringLiteral("Talvora – Manual passo a passo")))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("A4"))) << info.toStdString();
    // Lines may break anywhere in a phrase.
    const QString text = run(QStringLiteral(TALVORA_PDFTOTEXT),
                             {QStringLiteral(TALVORA_MANUAL_PDF), QStringLiteral("-")})
                             .simplified();
    for (const char* phrase :
         {"Encaixar automaticamente", "Importar", "Enviar moldes para o Encaixe",
          "Recuperar trabalho", "Saída: PLT, ISO, DXF", "GOLA M (3/4)"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(phrase))) << phrase;
}

TEST(Manual, TellsTheThreeThemesAndHasTheSheetDigitizingGradingAndLinks)
{
    // The PDF joins "fi" and "fl" into one letter each.
    const QString text = run(QStringLiteral(TALVORA_PDFTOTEXT),
                             {QStringLiteral(TALVORA_MANUAL_PDF), QStringLiteral("-")})
                             .replace(QChar(0xFB01), QStringLiteral("fi"))
                             .replace(QChar(0xFB02), QStringLiteral("fl"))
                             .simplified();
    // These phrases are matched after the ligatures are split and the white space is reduced to
    // single spaces, so they must be written here with plain letters and single spaces.
    for (const char* phrase :
         {"os temas Escuro, Claro e Azul-marinho", "6. Gradação", "Graduar (Y)",
          "7. Vínculos de costura", "Vincular: grupo 2 acompanha o grupo 1",
          "8. Digitalizar moldes de uma foto", "Clicar no molde (varinha)", "9. Ficha técnica",
          "Salvar ficha…",
          // The boards, with the measures the digitize dialog's help gives.
          "Quadro com semicírculos", "semicírculos brancos de 2,4 cm de diâmetro",
          "retângulo de 132,02 × 74,4 cm", "Quadro liso (só o painel preto)",
          "de 141,0 × 83,5 cm de fora a fora", "pelo menos 5 cm desse fundo"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(phrase))) << phrase;
    // A marker whose key the PDF's maker does not know stays in the text with its braces.
    EXPECT_FALSE(text.contains(QStringLiteral("{{"))) << "a board left out of the source";

    // A drawing of each board, printed about 16 cm wide.
    const QStringList images = run(QStringLiteral(TALVORA_PDFIMAGES),
                                   {QStringLiteral("-list"), QStringLiteral(TALVORA_MANUAL_PDF)})
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                   .mid(2);
    // The two lines dropped above are the heading of the pdfimages table and the rule under it;
    // each line left is one image.
    ASSERT_EQ(images.size(), 2) << images.join('\n').toStdString();
    for (const QString& line : images) {
        const QStringList columns = line.simplified().split(QLatin1Char(' '));
        // Guards the index below: a line of another shape ends the test here instead of reading
        // past the list.
        ASSERT_GE(columns.size(), 14) << line.toStdString();
        // Over 16 cm, about 6.3 inches, 1000 pixels give close to 160 dots per inch, the least
        // accepted here.
        EXPECT_GE(columns[3].toInt(), 1000) << line.toStdString(); // width in pixels
    }
}

TEST(SupportMail, LinkCarriesTheAddressAndTheEncodedSubject)
{
    // A stored address would hide the default, so the store is emptied before the first check.
    testing_support::clearSettings();
    EXPECT_EQ(help::supportAddress(), QStringLiteral("suporte@brelande.com.br"));
    settings::setValue(QStringLiteral("suporte/email"), QStringLiteral("ajuda@exemplo.com"));
    const QUrl url = supportMailUrl(QStringLiteral("Talvora 2026 ç"));
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    // The encoded form is compared because it shows the bytes of the link: the space as "%20" and
    // "ç" as its two UTF-8 bytes, "%C3%A7".
    EXPECT_EQ(url.toEncoded(),
              QByteArray("mailto:ajuda@exemplo.com?subject=Talvora%202026%20%C3%A7"));
}

TEST(About, TextsNameVersionHostAndQt)
{
    EXPECT_EQ(help::aboutText(QStringLiteral("2026")),
              QStringLiteral("<b style='font-size:16px'>Talvora 2026</b><br>Sistema de "
                             "Desenvolvimento de Vestuário"));
    // The angle brackets show that the host name is escaped while the "<br>" of the text itself
    // stays a tag.
    EXPECT_EQ(help::aboutInformation(QStringLiteral("corte<1>"), QStringLiteral("6.4.2")),
              QStringLiteral("Computador: corte&lt;1&gt;<br>Qt 6.4.2 · câmera: sim"));
}
