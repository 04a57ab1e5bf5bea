/*
 * Keeps three fixed slots and swaps the real pages into them as they join. The mode number is the
 * state the rest derives from: it picks the slot, the slot picks the page, and the toolbar and
 * title are read afresh from that page. setPage has to fill a mode's slot before setMode can reach
 * it; until then setMode returns without changing anything.
 */
#include "app/shell/page_stack.h"

#include "app/shell/action_table.h"
#include "app/shell/page.h"
#include "app/shell/status_bar.h"
#include "app/shell/top_bar.h"
#include "ui/foundation/context_toolbar.h"

#include <QAction>
#include <QStackedWidget>

QString PageStack::programTitle()
{
    return tr("Talvora - Sistema de Desenvolvimento de Vestuário");
}

PageStack::PageStack(QWidget* window, QWidget* stackParent, ActionTable* actions, TopBar* topBar,
                     ContextToolbar* toolbar, StatusBar* status)
    : QObject(window), window_(window), stack_(new QStackedWidget(stackParent)), actions_(actions),
      topBar_(topBar), toolbar_(toolbar), status_(status)
{
    // Placeholders hold indexes 0 to 2 from the start, so pages may join in any order and still
    // land on their own index.
    for (int i = 0; i < 3; ++i)
        stack_->addWidget(new QWidget);
    for (int mode : {Mode::Modelagem, Mode::Gradacao, Mode::FichaTecnica}) {
        topBar_->setPageAvailable(mode, false);
        actions_->modeActions()[mode]->setEnabled(false);
    }
}

void PageStack::setPage(int mode, Page* page)
{
    const int slot = slotOf(mode);
    QWidget* old = stack_->widget(slot);
    // Inserting first pushes the old widget to slot + 1, and removing it brings the later pages
    // back to their indexes. removeWidget does not delete the widget, hence deleteLater.
    stack_->insertWidget(slot, page->widget());
    stack_->removeWidget(old);
    old->deleteLater();
    pages_[static_cast<size_t>(slot)] = page;
    status_->addPage(page);
    topBar_->setPageAvailable(mode, true);
    actions_->modeActions()[mode]->setEnabled(true);
    if (mode == Mode::Modelagem)
        actions_->modeActions()[Mode::Gradacao]->setEnabled(true);
    connect(page, &Page::changed, this, [this, page] {
        // Tested when the signal arrives, so a hidden page's changes show up only once setMode
        // refreshes for it.
        if (page == currentPage()) {
            updateContextToolbar();
            updateTitle();
        }
    });
    connect(page, &Page::enabledChanged, this, [this, page] {
        if (page == currentPage())
            toolbar_->setEnabled(page->contextEnabled());
    });
}

Page* PageStack::page(int mode) const
{
    return pages_[static_cast<size_t>(slotOf(mode))];
}

std::vector<Page*> PageStack::pages() const
{
    std::vector<Page*> out;
    for (Page* p : pages_) {
        if (p)
            out.push_back(p);
    }
    return out;
}

int PageStack::modeOf(const Page* p) const
{
    for (int m : {Mode::Modelagem, Mode::Encaixe, Mode::FichaTecnica}) {
        if (p && page(m) == p)
            return m;
    }
    return -1;
}

void PageStack::setMode(int m)
{
    if (m < 0 || m >= Mode::Count)
        return;
    Page* next = page(m);
    if (!next)
        return;
    // Passes the requested mode before Gradação is folded into Modelagem below, after which the
    // two could not be told apart.
    next->enterMode(m);
    if (m == Mode::Gradacao)
        m = Mode::Modelagem;
    // Read before mode_ changes, because currentPage() is derived from it.
    Page* previous = currentPage();
    mode_ = m;
    topBar_->checkMode(m);
    stack_->setCurrentIndex(slotOf(m));
    actions_->enableForMode(m);
    // Switching between Modelagem and Gradação keeps the same page, which then stays active.
    if (previous && previous != next)
        previous->setActive(false);
    next->setActive(true);
    status_->showPage(next);
    updateContextToolbar();
    updateTitle();
}

void PageStack::updateContextToolbar()
{
    for (Page* p : pages_) {
        if (p)
            p->updateCommands(p == currentPage());
    }
    const Page* current = currentPage();
    if (!current)
        return;
    toolbar_->setActions(current->contextTitle(), current->contextActions());
    toolbar_->setEnabled(current->contextEnabled());
}

void PageStack::updateTitle()
{
    const Page* current = currentPage();
    const QString name = current ? current->title() : QString();
    window_->setWindowTitle(name.isEmpty() ? programTitle()
                                           : programTitle() + QStringLiteral(" — ") + name);
}
