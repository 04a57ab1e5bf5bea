// The small parts the groups of the output options dialog share, whichever file builds them:
// texts written in UTF-8, hint labels, length fields, choosing a combo's entry by its data, the
// widgets' names, and which formats are plots.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "io/export/output_settings.h"
#include "ui/foundation/length_spin.h"

namespace output_dialog {

inline QString tr8(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// HP-GL and HP-GL/2: the formats with paper strips and an information block.
inline bool isPlot(int format)
{
    return format == kFormatHpgl || format == kFormatHpgl2;
}

// A word-wrapped label of the "hint" role.
inline QLabel* hintLabel(const QString& text = QString())
{
    auto* l = new QLabel(text);
    l->setWordWrap(true);
    l->setProperty("role", QStringLiteral("hint"));
    return l;
}

// A length field of min to max millimetres showing value.
inline units::LengthSpin* lengthSpin(double min, double max, double value)
{
    auto* s = new units::LengthSpin;
    s->setRange(min, max);
    s->setValue(value);
    return s;
}

// Selects the entry whose data is `data`, else the first.
inline void selectData(QComboBox* combo, const QVariant& data)
{
    combo->setCurrentIndex(std::max(combo->findData(data), 0));
}

// Names each widget of a group, for the style sheet and for tests.
inline void setNames(std::initializer_list<std::pair<QObject*, const char*>> named)
{
    for (const auto& [object, name] : named)
        object->setObjectName(QString::fromLatin1(name));
}

} // namespace output_dialog
