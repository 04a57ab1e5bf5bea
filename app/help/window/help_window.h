// The help menu's window half: the manual opened in the desktop's PDF reader, with a status
// line or a warning box, and the about box with the version, the computer and Qt. GUI thread.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QMessageBox;
class QWidget;

namespace help {

// Opens the first manual found beside programFolder with `open` (the desktop's handler by
// default): "Manual aberto no leitor de PDF." through status for 5 s, or the warning box
// "Manual passo a passo" when the reader did not open it or no manual exists.
void openManual(QWidget* parent, const std::function<void(const QString& text, int ms)>& status,
                const QString& programFolder, const std::function<bool(const QUrl&)>& open = {});

// The about box, for showAbout and for tests that look at it.
QMessageBox* aboutBox(QWidget* parent);
// Runs the about box modally.
void showAbout(QWidget* parent);

} // namespace help
