// The cloud client's questions and progress on widgets (cloud::Interaction): a window-modal
// progress dialog titled as asked with "Cancelar", Portuguese message boxes for notes,
// warnings and Yes/No questions, and a warning with two buttons of its own for choices. Every
// dialog is a child of the parent given at construction. GUI thread.
#pragma once

#include "cloud/interaction.h"

#include <QPointer>

class QWidget;

namespace cloud {

class WidgetInteraction : public Interaction
{
  public:
    explicit WidgetInteraction(QWidget* parent) : parent_(parent) {}

    std::unique_ptr<Progress> progress(const ProgressLook& look) override;
    void inform(const QString& title, const QString& text) override;
    void warn(const QString& title, const QString& text) override;
    bool askYesNo(const QString& title, const QString& text) override;
    bool choose(const Choice& choice) override;

  private:
    QPointer<QWidget> parent_;
};

} // namespace cloud
