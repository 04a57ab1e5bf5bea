// Buttons whose text changes with their state (a run button reading "Comparar", "Parar",
// "Comparar de novo") keep one width, wide enough for every text they take, so that switching
// never clips the text or moves the buttons beside them. GUI thread only.
#pragma once

#include <QPushButton>
#include <QStringList>

#include <algorithm>

// Sets the button's minimum width to the widest of its size hints with each of `texts`, then
// gives it back the text it had.
inline void widenForTexts(QPushButton* button, const QStringList& texts)
{
    const QString shown = button->text();
    int widest = button->sizeHint().width();
    for (const QString& t : texts) {
        button->setText(t);
        widest = std::max(widest, button->sizeHint().width());
    }
    button->setText(shown);
    button->setMinimumWidth(widest);
}
