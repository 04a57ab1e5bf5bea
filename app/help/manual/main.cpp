// Makes the manual's PDF from its HTML source at build time:
//   talvora-manual SOURCE.html OUT.pdf
// A4 pages (QTextDocument::print keeps margins of 2 cm and numbers the pages), the house font,
// written through a temporary file.
//
// The digitizing boards come from the digitize dialog's board help, with the default measures:
// "{{quadro-semicirculos}}" and "{{quadro-liso}}" in the source become the boards' texts,
// "{{...-titulo}}" their titles, and the images "quadro-semicirculos.png" and "quadro-liso.png"
// their drawings.
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>
#include <QUrl>

#include <cstdio>

#include "digitize/board_guide.h"

namespace {

const char* kStyle = R"(
h1 { font-size: 22pt; color: #1f4e79; }
h2 { font-size: 15pt; color: #1f4e79; margin-top: 18px; }
h3 { font-size: 12pt; color: #2a333d; margin-top: 10px; }
p, li, td, th { font-size: 10.5pt; }
p.sub { font-size: 12pt; color: #5a6570; }
p.dica { background-color: #eef4fa; }
th { background-color: #dde7f0; text-align: left; }
td, th { padding: 3px 6px; }
table { border-collapse: collapse; }
)";

// The drawings of the boards, at about 300 dots per inch over the 16 cm they are shown at.
const QSize kBoardPicture(1800, 1040);

// Puts the boards' titles and texts into the source and their drawings into the document.
QString withBoards(QString html, QTextDocument& document)
{
    const digitize::Options defaults;
    const std::pair<digitize::BoardKind, const char*> boards[] = {
        {digitize::BoardKind::Semicircle, "quadro-semicirculos"},
        {digitize::BoardKind::Plain, "quadro-liso"}};
    for (const auto& [kind, key] : boards) {
        const QString name = QString::fromLatin1(key);
        html.replace(QStringLiteral("{{%1-titulo}}").arg(name),
                     digitize::boardTitle(kind).toHtmlEscaped());
        html.replace(QStringLiteral("{{%1}}").arg(name),
                     digitize::boardDescription(kind, defaults).toHtmlEscaped());
        document.addResource(QTextDocument::ImageResource, QUrl(name + QStringLiteral(".png")),
                             digitize::boardGuidePicture(kind, defaults, kBoardPicture));
    }
    return html;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "uso: talvora-manual FONTE.html SAIDA.pdf\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "talvora-manual: não foi possível ler %s\n", argv[1]);
        return 1;
    }
    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    document.setDefaultStyleSheet(QString::fromLatin1(kStyle));
    document.setHtml(withBoards(QString::fromUtf8(source.readAll()), document));

    QSaveFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "talvora-manual: não foi possível gravar %s\n", argv[2]);
        return 1;
    }
    {
        QPdfWriter pdf(&out);
        pdf.setTitle(QStringLiteral("Talvora – Manual passo a passo"));
        pdf.setCreator(QStringLiteral("Talvora"));
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        document.print(&pdf);
    }
    if (!out.commit()) {
        std::fprintf(stderr, "talvora-manual: não foi possível gravar %s\n", argv[2]);
        return 1;
    }
    return 0;
}
