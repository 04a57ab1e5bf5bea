// Starting the downloaded installer. It runs detached from the program, with the arguments
// that make it silent and start Talvora again when it is done: "/SILENT", "/SUPPRESSMSGBOXES",
// "/NORESTART", "/RELANCAR=1", in that order, and an empty working folder. On Linux the
// installer is an executable file (the download marks it executable).
#pragma once

#include <QString>
#include <QStringList>

namespace atualizacao {

QStringList installerArguments();

// True when the installer process started; otherwise false with a Portuguese message that
// says the program stays open.
[[nodiscard]] bool startInstaller(const QString& path, QString* error);

} // namespace atualizacao
