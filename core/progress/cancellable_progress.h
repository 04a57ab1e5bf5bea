// What every progress display that a library without widgets asks of the window has in common:
// it can be cancelled once. The window's implementation calls cancel() when the user presses
// its "Cancelar" button or closes it; the library watches `canceled` (emitted once, on the first
// cancel) and wasCanceled(). What the display shows (a value, a label, a busy indicator) is
// declared by each library's own subclass.
//
// GUI thread only.
#pragma once

#include <QObject>

namespace core {

class CancellableProgress : public QObject
{
    Q_OBJECT

  public:
    ~CancellableProgress() override;

    bool wasCanceled() const { return canceled_; }

  signals:
    void canceled();

  protected:
    CancellableProgress() = default;

    // Marks the display cancelled and emits `canceled`; later calls do nothing.
    void cancel();

  private:
    bool canceled_ = false;
};

} // namespace core
