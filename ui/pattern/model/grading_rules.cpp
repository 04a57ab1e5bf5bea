/*
 * Converts a point's size-to-offset table to JSON and back, and keeps all named rules as a single
 * settings value. Nothing here merges: to change one rule, load the whole object, edit it and save
 * it whole, or the other rules are lost.
 */
#include "ui/pattern/model/grading_rules.h"

#include "core/settings/settings_store.h"
#include "core/units/units.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

namespace pattern_page {

QJsonObject loadGradingRules()
{
    const QByteArray bytes = settings::value(QString::fromLatin1(kGradingRulesKey)).toByteArray();
    // No error branch is needed: bytes that fail to parse give a null document, and object() of
    // that, or of a document holding an array, is an empty object.
    return QJsonDocument::fromJson(bytes).object();
}

void saveGradingRules(const QJsonObject& rules)
{
    settings::setValue(QString::fromLatin1(kGradingRulesKey),
                       QJsonDocument(rules).toJson(QJsonDocument::Compact));
}

QJsonObject gradingRuleOf(const drafting::PointGrading& table)
{
    QJsonObject rule;
    for (const auto& [size, offset] : table)
        rule.insert(QString::fromStdString(size), QJsonArray{offset.x, offset.y});
    return rule;
}

RuleApplication applyGradingRule(const QJsonObject& rule, const std::vector<std::string>& sizes,
                                 const std::string& baseSize)
{
    RuleApplication applied;
    for (const std::string& size : sizes) {
        const QString key = QString::fromStdString(size);
        if (rule.contains(key)) {
            const QJsonArray offset = rule.value(key).toArray();
            applied.table[size] = {offset.at(0).toDouble(), offset.at(1).toDouble()};
        } else if (size != baseSize) {
            ++applied.missing;
        }
    }
    return applied;
}

QString gradingRuleText(const QString& name, const QJsonObject& rule)
{
    QStringList entries;
    for (auto it = rule.begin(); it != rule.end(); ++it) {
        const QJsonArray offset = it.value().toArray();
        entries << QStringLiteral("%1 (%2; %3)")
                       .arg(it.key(), units::toText(offset.at(0).toDouble()),
                            units::toText(offset.at(1).toDouble()));
    }
    // Both texts go into one arg() call, so a rule name that itself contains "%2" is not
    // substituted again.
    return QStringLiteral("%1 \u2014 %2").arg(name, entries.join(QStringLiteral(", ")));
}

} // namespace pattern_page
