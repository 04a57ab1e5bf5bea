// The building blocks of the side panel's option groups: a titled group whose form puts each
// label above its field, rows whose labels wrap in a narrow panel, and length fields.
//
// GUI thread only.
#pragma once

#include <QString>
#include <QStringList>

class QComboBox;
class QFontMetrics;
class QFormLayout;
class QGroupBox;
class QWidget;

namespace units {
class LengthSpin;
}

namespace pattern_page {

// The width in pixels of the widest word of `text` (words split at blanks): a text that wraps
// needs at least that much.
int widestWord(const QFontMetrics& metrics, const QString& text);

// The settings key "modelagem/<name>" of the page's panels.
QString key(const char* name);

// A group box titled `title` with a form that wraps every row (label above its field).
QGroupBox* formGroup(const QString& title, QFormLayout*& form);
// A form (of parent, when given) that puts each label beside its field, and above it when the
// row has no room for both on one line.
QFormLayout* besideForm(QWidget* parent = nullptr);
// A row of the form whose label stands on one line, wrapping onto further lines only when the
// panel is narrower than it (and never narrower than its widest word); in a form that wraps
// every row, the label and the field are two rows of the form's whole width.
void addFieldRow(QFormLayout* form, const QString& label, QWidget* field);
// A choice list with those items that narrows with the panel instead of widening it.
QComboBox* choiceField(const QStringList& items);
// A length field (mm, shown in the display unit) with that range and value.
units::LengthSpin* lengthField(QWidget* parent, double minimum, double maximum, double value);

} // namespace pattern_page
