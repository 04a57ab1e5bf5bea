// A one-line text question of the page's dialogs, with Portuguese buttons even where Qt's
// translation is missing. GUI thread.
#pragma once

#include <optional>

#include <QString>

class QWidget;

namespace pattern_page {

// The text typed, untrimmed; none when the user cancelled.
std::optional<QString> askText(QWidget* parent, const QString& title, const QString& label,
                               const QString& text);

} // namespace pattern_page
