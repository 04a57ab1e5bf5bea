// The headless import report of `Talvora --import-report FILE...`: no window system, the files
// read and built with the default reading options (vertical grain for pieces without grain
// line, automatic unit, 20 mm noise threshold, Y flipped), the report printed in UTF-8 on
// standard output and stored in relatorio_importacao.txt in the working folder.
#pragma once

#include <QStringList>

namespace app {

// Needs a QCoreApplication. Returns the exit status of the program: 0 when the report file was
// written (files that cannot be read are reported in the text), 1 when it could not be, which
// one line on standard error says; standard output carries the report either way.
int runHeadlessImportReport(const QStringList& paths);

} // namespace app
