// Test support of the pattern-making page: a shown workspace on the offscreen platform with the
// settings store in a temporary folder and a chosen display unit, the measure label's text,
// and drafts with pattern pieces to put on its canvas.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/settings/testing/settings_sandbox.h"
#include "core/units/testing/qt_printers.h"
#include "core/units/units.h"
#include "ui/drafting/testing/piece_scenes.h"
#include "ui/pattern/draft_workspace.h"
#include "ui/testing/gui_app.h"

namespace testing_support {

// Where the page's tests leave pictures for a person to look at.
inline QString patternPicturePath(const QString& name)
{
    const QString dir = qEnvironmentVariable("TALVORA_BUILD_DIR");
    return (dir.isEmpty() ? QString() : dir + QStringLiteral("/ui/pattern/")) + name;
}

class WorkspaceTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        guiApp();
        clearSettings();
        units::setCurrent(units::Unit::Cm);
        make();
    }
    void TearDown() override { ws.reset(); }

    // A new page, as at the start of a run (the settings stay).
    void make(bool shown = true)
    {
        ws.reset();
        ws = std::make_unique<DraftWorkspace>();
        ws->resize(1500, 950);
        if (shown) {
            ws->show();
            QApplication::setActiveWindow(ws.get());
            QCoreApplication::processEvents();
        }
        ws->setActive(true);
    }

    DraftCanvas& canvas() const { return *ws->canvas(); }
    const pattern::Draft& draft() const { return canvas().draft(); }
    QAction* action(pattern_page::PageActionId id) const { return ws->action(id); }
    QString measureText() const
    {
        return ws->findChild<QLabel*>(QStringLiteral("medidaModelagem"))->text();
    }
    template <typename T> T* named(const char* name) const
    {
        return ws->findChild<T*>(QString::fromLatin1(name));
    }
    // A draft of free pieces on the canvas, the first one selected.
    void putPieces(const std::vector<pattern::PatternPiece>& pieces, bool select = true)
    {
        pattern::Draft d;
        for (const pattern::PatternPiece& p : pieces)
            d.addPiece(p);
        canvas().setDraft(d);
        if (select && !d.pieces.empty())
            canvas().selectPiece(QString::fromStdString(d.pieces.front().id), -1);
    }
    // Runs fn, answering every modal dialog that it opens: a message box with `answer` (or its
    // first button when it has no such button), any other dialog with Cancel. Returns the
    // message boxes' texts, and one empty text per other dialog.
    QStringList modalsDuring(const std::function<void()>& fn,
                             QMessageBox::StandardButton answer = QMessageBox::Discard)
    {
        QStringList texts;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || dialog->property("answered").toBool())
                return;
            dialog->setProperty("answered", true);
            auto* box = qobject_cast<QMessageBox*>(dialog);
            if (!box) {
                texts << QString();
                dialog->reject();
                return;
            }
            texts << box->text();
            QAbstractButton* b = box->button(answer);
            (b ? b : box->buttons().front())->click();
        });
        watch.start(10);
        fn();
        return texts;
    }
    // The undo steps of the current tab.
    std::size_t undoCount() const { return canvas().document()->history().undoEntries.size(); }

    std::unique_ptr<DraftWorkspace> ws;
};

} // namespace testing_support
