// The small labels both files of the properties dialog build its pages with
// (properties_dialog.cpp and properties_pages.cpp).
#pragma once

class QLabel;
class QString;
class QWidget;

namespace properties_labels {

// A bold title, a little larger than the text around it.
QLabel* sectionTitle(const QString& text, QWidget* parent);

// A note that wraps, in the theme's hint look.
QLabel* hintLabel(const QString& text, QWidget* parent);

} // namespace properties_labels
