// What the cloud client needs of the user interface while it works: progress displays that can
// cancel, questions, warnings and notes. The client itself links no widgets; the desktop program
// implements these on its windows (modal progress dialogs and message boxes on a parent widget),
// tests implement them with scripted answers. A null `Interaction*` means "no window": no
// progress display, and no question can be asked.
//
// GUI thread only, like the client.
#pragma once

#include "core/progress/cancellable_progress.h"

#include <QString>

#include <memory>

namespace cloud {

// How a progress display looks: a window titled `title` with `label`, a "Cancelar" button,
// a percentage (0 to 100) or, when `busy`, an indicator without value; it appears only when the
// operation lasts longer than `showAfterMs`, and it neither closes nor resets itself at 100.
struct ProgressLook
{
    QString title;
    QString label;
    bool busy = false;
    int showAfterMs = 700;
};

// One operation's progress display. The implementation calls `cancel()` when the user presses
// its cancel button (or closes it); the client watches `canceled` and `wasCanceled`.
class Progress : public core::CancellableProgress
{
  public:
    ~Progress() override;

    virtual void setValue(int percent) = 0;
    // Turns the display into a busy indicator (no value).
    virtual void setBusy() = 0;
};

// A warning with two answers, the accepting one first.
struct Choice
{
    QString title;
    QString text;
    QString informative;
    QString acceptLabel;
    QString rejectLabel;
};

class Interaction
{
  public:
    virtual ~Interaction() = default;

    // A new progress display, or null when this interface shows none.
    virtual std::unique_ptr<Progress> progress(const ProgressLook& look) = 0;
    // An information note with an OK button.
    virtual void inform(const QString& title, const QString& text) = 0;
    // A warning with an OK button.
    virtual void warn(const QString& title, const QString& text) = 0;
    // A Yes/No question; true only for Yes.
    virtual bool askYesNo(const QString& title, const QString& text) = 0;
    // True only when the accepting answer closed the warning (closing the window is no).
    virtual bool choose(const Choice& choice) = 0;
};

} // namespace cloud
