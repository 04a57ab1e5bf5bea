// The user's settings store of the program: organization "Brelande", application "Talvora", keys
// "group/name". Every call opens the store by those names, so the right store is used whatever
// names the running application carries (headless tools set none).
//
// GUI thread (or any one thread at a time); QSettings shares one cached file per process.
#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

#include <initializer_list>
#include <memory>
#include <utility>

namespace settings {

// The stored value of key, or fallback when the key is missing.
QVariant value(const QString& key, const QVariant& fallback = QVariant());

// Stores value under key; the file is written when the call returns.
void setValue(const QString& key, const QVariant& value);

// Stores every (key, value) in the given order, with one write of the file at the end.
void setValues(std::initializer_list<std::pair<QString, QVariant>> values);

// Whether the store holds key.
bool contains(const QString& key);

// Removes every key given (a group name removes the whole group), with one write of the file.
void remove(std::initializer_list<QString> keys);

// The store itself, for many reads or writes in a row: written once, when it is destroyed
// (each setValue above writes the file on its own).
std::unique_ptr<QSettings> open();

} // namespace settings
