// Grading rules: the offsets of a graded contour point (size → ΔX, ΔY from the base size, mm)
// kept under a name in the user's settings, outside any pattern file, to be applied to points of
// the same or other drafts.
//
// Setting modelagem/regrasGradacao: one compact JSON object, one member per rule name (trimmed,
// never empty), each rule an object of size name → [ΔX, ΔY]. A missing or unreadable value reads
// as no rules; a save replaces the whole value. JSON objects keep their keys sorted, so rules are
// listed by name and the sizes of a rule by size name. GUI thread, as the settings store and the
// display unit are.
#pragma once

#include "ui/drafting/model/point_grading.h"

#include <QJsonObject>
#include <QString>

#include <string>
#include <vector>

namespace pattern_page {

inline constexpr const char* kGradingRulesKey = "modelagem/regrasGradacao";

QJsonObject loadGradingRules();
void saveGradingRules(const QJsonObject& rules);

// The rule of a point's table: every entry, size → [ΔX, ΔY].
QJsonObject gradingRuleOf(const drafting::PointGrading& table);

// A rule applied to a draft's sizes: the offsets of the sizes the rule has, in draft order, and
// the number of the draft's other sizes the rule lacks (the base size is never counted). A value
// that is not a number reads as 0.
struct RuleApplication
{
    drafting::PointGrading table;
    int missing = 0;
};
RuleApplication applyGradingRule(const QJsonObject& rule, const std::vector<std::string>& sizes,
                                 const std::string& baseSize);

// "Cintura frente — G (0,50; 0,00), GG (0,00; 1,00)": the offsets in the display unit without
// its suffix.
QString gradingRuleText(const QString& name, const QJsonObject& rule);

} // namespace pattern_page
