/*
 * Reaches the program's settings through short-lived QSettings objects, one per call, whose
 * destruction writes out pending changes.
 */
#include "core/settings/settings_store.h"

#include <QSettings>

namespace settings {
namespace {

// Built during static initialization, so static objects of other source files must not use the
// store while they are being constructed.
const QString kOrganization = QStringLiteral("Brelande");
const QString kApplication = QStringLiteral("Talvora");

} // namespace

QVariant value(const QString& key, const QVariant& fallback)
{
    return QSettings(kOrganization, kApplication).value(key, fallback);
}

void setValue(const QString& key, const QVariant& value)
{
    QSettings(kOrganization, kApplication).setValue(key, value);
}

void setValues(std::initializer_list<std::pair<QString, QVariant>> values)
{
    QSettings store(kOrganization, kApplication);
    // Pairs are applied in order: when a key is repeated, the last value stays.
    for (const auto& [key, value] : values)
        store.setValue(key, value);
}

bool contains(const QString& key)
{
    return QSettings(kOrganization, kApplication).contains(key);
}

void remove(std::initializer_list<QString> keys)
{
    QSettings store(kOrganization, kApplication);
    // An empty key would make QSettings remove all keys of the store, as no group is open here.
    for (const QString& key : keys)
        store.remove(key);
}

std::unique_ptr<QSettings> open()
{
    return std::make_unique<QSettings>(kOrganization, kApplication);
}

} // namespace settings
