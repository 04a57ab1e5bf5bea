// The grading-rules dialog "Regras de gradação": the rules stored in the settings
// (pattern_page::loadGradingRules), the table of the point chosen with the grading tool stored
// under a name, a rule applied to that point (one undo step "Gradação" each time) and rules
// deleted. Every button reads the setting afresh and writes it back at once. GUI thread.
#pragma once

#include <QString>

class DraftCanvas;
class QListWidget;
class QWidget;

namespace pattern_page {

// One item per stored rule, "name — G (0,50; 0,00), …", with the name as its user data.
void fillGradingRuleList(QListWidget* list);

// Runs the dialog modally over parent for the canvas's current grading point (read once when it
// opens). Returns the text for the page's measure label: after a rule was applied while sizes
// of the draft were missing from it, "Regra aplicada; %1 tamanho(s) desta modelagem não
// estavam na regra."; otherwise empty.
QString showGradingRules(QWidget* parent, DraftCanvas& canvas);

} // namespace pattern_page
