// The help menu's services without widgets: where the step-by-step manual is looked for, the
// support address and its "mailto:" link, and the texts of the about box. The window opens
// the manual and the link with the desktop's handlers and shows the boxes.
//
// The manual is part of the program: the build makes "Talvora_Manual_passo_a_passo.pdf" from
// the source in manual/ and puts it in the folder "manual" beside the program.
//
// Setting "suporte/email": the support address ("suporte@brelande.com.br" by default).
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace help {

inline const QString kManualFileName = QStringLiteral("Talvora_Manual_passo_a_passo.pdf");

// The places of the manual, in the order they are tried: the program's folder followed by
// "/manual/", "/../docs/manual/", "/../../docs/manual/" and "/../../../docs/manual/" and the
// file name. The first is the installed layout, the others a development tree.
QStringList manualCandidates(const QString& programFolder);

// The absolute path of the first candidate that exists; empty when none does.
QString findManual(const QString& programFolder);

// The warning when no manual exists: it names the program's "manual" folder.
QString missingManualMessage(const QString& programFolder);
// The warning when the PDF reader could not open the manual at that path.
QString unopenedManualMessage(const QString& manualPath);

// "suporte/email".
QString supportAddress();

// The about box: the title line (rich text) and the informative lines (rich text, the host
// name escaped).
QString aboutText(const QString& version);
QString aboutInformation(const QString& hostName, const QString& qtVersion);

} // namespace help

// "mailto:<support address>?subject=<subject percent-encoded as UTF-8>".
QUrl supportMailUrl(const QString& subject);
