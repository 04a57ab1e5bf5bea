// Pictures of the import dialog for a person to look at: one PNG per tab for the given pattern
// files.
//
//   talvora-import-shot PREFIX FILE...
//
// writes PREFIX-previa.png, PREFIX-pecas.png and PREFIX-arquivos.png (the "Prévia", "Peças ×
// tamanhos" and "Arquivos" tabs, the reading options and the report opened) and exits with 0, or
// with 1 when a picture could not be written. The settings store is the one of the run: point
// XDG_CONFIG_HOME elsewhere to keep the user's remembered size names out of it.
#include <QApplication>
#include <QLocale>
#include <QTabWidget>
#include <QToolButton>

#include <cstdio>

#include "ui/foundation/theme.h"
#include "ui/import/import_dialog.h"

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "uso: talvora-import-shot PREFIXO ARQUIVO...\n");
        return 2;
    }
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    theme::apply(&app, theme::Kind::Light);
    QList<QString> paths;
    for (int i = 2; i < argc; ++i)
        paths << QString::fromLocal8Bit(argv[i]);
    ImportDialog dialog(paths, 1500.0, false);
    for (QToolButton* b : dialog.findChildren<QToolButton*>())
        if (b->isCheckable())
            b->setChecked(true);
    dialog.show();
    const QString prefix = QString::fromLocal8Bit(argv[1]);
    const char* names[] = {"previa", "pecas", "arquivos"};
    QTabWidget* tabs = dialog.findChild<QTabWidget*>();
    int failed = 0;
    for (int tab = 0; tab < 3; ++tab) {
        tabs->setCurrentIndex(tab);
        QApplication::processEvents();
        const QString path =
            prefix + QLatin1Char('-') + QLatin1String(names[tab]) + QStringLiteral(".png");
        if (!dialog.grab().save(path)) {
            std::fprintf(stderr, "não foi possível gravar %s\n", qPrintable(path));
            failed = 1;
        }
    }
    return failed;
}
