// The command line of Talvora, read in one pass from the second argument on. Option names are
// compared exactly; unknown options and options missing their value are ignored without a
// message; numbers read as the C library's atof and atoi read them (a text that is no number
// reads as 0, a number followed by other characters as its numeric prefix), in the C locale.
//
//   --import FILE...         pieces to import after start-up (every following argument up to
//                            the next one that begins with "-"; the list may be empty)
//   --import-report FILE...  the same list, and the headless import report instead of a window
//                            (when it is the last of the two)
//   --encaixar [SECONDS]     nest automatically after start-up (0 when no number follows)
//   --grade LIST             garments per size, "P=2,M=3"
//   --zoom Z                 pixels per mm of the screenshot after an automatic nesting
//   --largura W              fabric width in mm of the first marker
//   --import-shot PNG        picture of the import dialog, then exit
//   --screenshot PNG         picture of the main window
//   --benchmark [N]          canvas benchmark with N generated pieces (at least 1; 2000)
//   --novsync                swap interval 0
//   FILE                     a file to open when it ends in .mod, .tlx, .zqmod or .zqd (any case)
#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <string>

namespace app {

struct StartupOptions
{
    QStringList importPaths;
    bool importReport = false;
    double nestSeconds = -1.0; // -1: no automatic nesting
    std::map<std::string, int> sizeGrade;
    double zoom = 0.0;        // pixels per mm; 0: none
    double fabricWidth = 0.0; // mm; 0: none
    QString importShotPath;
    QString screenshotPath;
    bool benchmark = false;
    int benchmarkPieces = 2000;
    bool noVsync = false;
    QStringList openPaths;
};

// args: the arguments after the program name.
StartupOptions parseStartupOptions(const QStringList& args);

// argv converted from the local 8-bit encoding, without argv[0].
QStringList argumentsFrom(int argc, char** argv);

} // namespace app
