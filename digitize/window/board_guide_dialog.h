// The digitize dialog's board help, opened by the "?" over the board list: each digitizing board
// drawn from above with its measures, and what its photo must show and where the pieces go
// (digitize/board_guide.h), for the options the dialog has now.
#pragma once

#include "digitize/records.h"

class QDialog;
class QWidget;

// Shows the help window "Quadros de digitalização" (object name "QuadroAjuda") beside
// `parent`, not modal, and returns it; one window per parent: an open one is filled again with
// the options and raised.
QDialog* openBoardGuide(QWidget* parent, const digitize::Options& options);
