/*
 * Checks the tooltip code from the text rules up to the live filter. The first tests feed texts to
 * cleanName and split and compare the parts. The middle ones call showTip on a local card and
 * measure its texts, size and position against a real shown button. The last one installs the
 * filter on the shared application and drives it with hand-made events.
 */
#include "ui/foundation/richtip.h"

#include "core/units/testing/qt_printers.h"
#include "ui/foundation/icons.h"
#include "ui/foundation/theme.h"
#include "ui/testing/gui_app.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

namespace {

// Gives each test the shared application in the light theme and one host window. The window owns
// the buttons made in it and is destroyed with the fixture.
class RichTipTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        app = &testing_support::guiApp();
        theme::apply(app, theme::Kind::Light);
    }

    // A shown window of the given size at pos holding a tool button with an icon at its
    // top-left corner.
    QToolButton* buttonAt(QPoint pos, QSize window = QSize(120, 60))
    {
        // Replacing host destroys the previous window and its button, so a pointer from an earlier
        // buttonAt call must not be used after the next one.
        host = std::make_unique<QWidget>();
        host->setGeometry(QRect(pos, window));
        auto* b = new QToolButton(host.get());
        b->setText(QStringLiteral("Salvar"));
        b->setIcon(icons::make(icons::Id::Save));
        b->setToolTip(QStringLiteral("Salvar\nGrava o arquivo atual"));
        // With the button at the window's corner and 32 pixels high, the card is expected 36
        // pixels below the window position.
        b->setGeometry(0, 0, 32, 32);
        host->show();
        return b;
    }

    richtip::TipParts partsOf(QAbstractButton* b)
    {
        richtip::TipParts parts;
        // EXPECT does not stop the test, so after a refusal the caller goes on with whatever split
        // had filled in.
        EXPECT_TRUE(richtip::split(b, parts));
        return parts;
    }

    QApplication* app = nullptr;
    std::unique_ptr<QWidget> host;
};

TEST(RichTipNames, CleanName)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    // Covers a mnemonic at the start and inside a text, three single dots, outer blanks, a dot
    // before an ellipsis, and empty input.
    const Case cases[] = {
        {"&Salvar…", "Salvar"},           {"Abrir...", "Abrir"}, {"  Girar 180° ", "Girar 180°"},
        {"Salvar &como…", "Salvar como"}, {"Fim.…", "Fim"},      {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(richtip::cleanName(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST_F(RichTipTest, SplitsWhatTheButtonCarries)
{
    struct Case
    {
        const char* text; // action (or plain button) text
        const char* tooltip;
        const char* shortcut; // "" for none
        const char* status;
        bool action; // a tool button with this as default action, else a plain button
        const char* title;
        const char* body;
    };
    // In the first row the shortcut is removed from line one, which then equals the title and is
    // dropped; line two becomes the body and gets a full stop. "Abrir" leaves no body, so the
    // status tip steps in, unless it too repeats the title. Texts ending in "?" or ")" get no full
    // stop. The rows with an empty text take their title from the tooltip, and the body still
    // keeps the whole tooltip.
    const Case cases[] = {
        {"&Salvar…", "Salvar (Ctrl+S)\nGrava o arquivo atual", "Ctrl+S", "", true, "Salvar",
         "Grava o arquivo atual."},
        {"Abrir", "Abrir", "", "Abre um arquivo do disco", true, "Abrir",
         "Abre um arquivo do disco."},
        {"Abrir", "abrir...", "", "", true, "Abrir", ""},
        {"Abrir", "Abrir", "", "Abrir", true, "Abrir", ""},
        {"Remover", "Remover a peça?", "", "", true, "Remover", "Remover a peça?"},
        {"Girar", "Girar\ngira meia volta (180°)", "", "", true, "Girar", "Gira meia volta (180°)"},
        {"Desfazer", "Desfazer ( Ctrl+Z )\n\n  desfaz o último passo  ", "Ctrl+Z", "", true,
         "Desfazer", "Desfaz o último passo."},
        {"", "Encaixar: arranja as peças\nno tecido", "", "", false, "Encaixar",
         "Encaixar: arranja as peças no tecido."},
        {"", "(auto) encaixe", "", "", false, "(auto) encaixe", ""},
        {"Medir", "Medir", "", "ignored for a plain button", false, "Medir", ""},
    };
    for (const Case& c : cases) {
        // Names the row by its tooltip in a failure message, as all rows share the same checks.
        SCOPED_TRACE(c.tooltip);
        QToolButton button;
        QAction action;
        if (c.action) {
            action.setText(QString::fromUtf8(c.text));
            action.setToolTip(QString::fromUtf8(c.tooltip));
            // An empty text makes an empty key sequence, which split reports as an empty shortcut.
            action.setShortcut(QKeySequence(QString::fromUtf8(c.shortcut)));
            action.setStatusTip(QString::fromUtf8(c.status));
            action.setIcon(icons::make(icons::Id::Save));
            button.setDefaultAction(&action);
        } else {
            button.setText(QString::fromUtf8(c.text));
            button.setToolTip(QString::fromUtf8(c.tooltip));
            // Set although split reads a status tip only from an action: the last row expects an
            // empty body in spite of it.
            button.setStatusTip(QString::fromUtf8(c.status));
            button.setIcon(icons::make(icons::Id::Save));
        }
        const richtip::TipParts parts = partsOf(&button);
        EXPECT_EQ(parts.title, QString::fromUtf8(c.title));
        EXPECT_EQ(parts.body, QString::fromUtf8(c.body));
        EXPECT_EQ(parts.shortcut, QString::fromUtf8(c.shortcut));
        EXPECT_FALSE(parts.icon.isNull());
    }
}

TEST_F(RichTipTest, ButtonsThatKeepQtsTooltip)
{
    // Each button fails for one reason alone: this one has a usable tooltip but no icon, while the
    // other two have an icon and a tooltip that is rich text or only white space.
    QPushButton noIcon(QStringLiteral("Salvar"));
    noIcon.setToolTip(QStringLiteral("Grava o arquivo"));
    QPushButton rich(QStringLiteral("Salvar"));
    rich.setIcon(icons::make(icons::Id::Save));
    rich.setToolTip(QStringLiteral("<b>Salvar</b> o arquivo"));
    QPushButton empty(QStringLiteral("Salvar"));
    empty.setIcon(icons::make(icons::Id::Save));
    empty.setToolTip(QStringLiteral("  \n "));
    for (QPushButton* b : {&noIcon, &rich, &empty}) {
        richtip::TipParts parts;
        EXPECT_FALSE(richtip::split(b, parts)) << b->toolTip().toStdString();
    }
}

TEST_F(RichTipTest, CardShowsTitleShortcutIconAndBody)
{
    QToolButton* b = buttonAt(QPoint(100, 100));
    richtip::Popup card;
    richtip::TipParts parts = partsOf(b);
    // Filled in by hand, because a button without a default action yields no shortcut.
    parts.shortcut = QStringLiteral("Ctrl+S");
    richtip::showTip(&card, b, parts);
    EXPECT_TRUE(card.isVisible());
    EXPECT_EQ(card.target, b);
    EXPECT_EQ(card.titleLabel->text(), QStringLiteral("Salvar (Ctrl+S)"));
    EXPECT_EQ(card.bodyLabel->text(), QStringLiteral("Grava o arquivo atual."));
    // A pixmap's size counts device pixels, so 34 by 34 presumes a device pixel ratio of 1.
    EXPECT_EQ(card.iconLabel->pixmap().size(), QSize(34, 34));
    EXPECT_TRUE(card.hideTimer->isActive());
    EXPECT_EQ(card.hideTimer->interval(), 15000);
    // Below the button, 4 pixels down.
    EXPECT_EQ(card.pos(), QPoint(100, 100 + 32 + 4));

    // With no body the card shows the title in its place, so the label is never blank.
    parts.body.clear();
    richtip::showTip(&card, b, parts);
    EXPECT_EQ(card.bodyLabel->text(), QStringLiteral("Salvar"));
}

TEST_F(RichTipTest, BodyWidthStaysBetween150And300)
{
    QToolButton* b = buttonAt(QPoint(100, 100));
    richtip::Popup card;
    richtip::TipParts parts = partsOf(b);
    parts.body = QStringLiteral("Curto.");
    richtip::showTip(&card, b, parts);
    EXPECT_EQ(card.bodyLabel->width(), 150);
    // Read before the next showTip, which resizes the same label.
    const int oneLine = card.bodyLabel->height();

    parts.body = QStringLiteral("Um texto longo que explica o comando em várias palavras, bem "
                                "mais do que cabe numa linha só de trezentos pixels.");
    richtip::showTip(&card, b, parts);
    EXPECT_EQ(card.bodyLabel->width(), 300);
    // A greater height shows that the text wrapped and that the reused card was laid out anew.
    EXPECT_GT(card.bodyLabel->height(), oneLine);
}

TEST_F(RichTipTest, CardStaysOnTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    richtip::Popup card;

    // Near the bottom: above the button, its bottom 4 pixels above the button's top.
    QToolButton* low = buttonAt(QPoint(100, screen.bottom() - 40));
    // Placed below, the card would start 36 pixels under the button's top, only 4 above the last
    // screen row, so it has to flip.
    richtip::showTip(&card, low, partsOf(low));
    // QRect::bottom is the last row inside the rectangle, hence the + 1 to get the edge.
    EXPECT_EQ(card.geometry().bottom() + 1, low->mapToGlobal(QPoint(0, 0)).y() - 4);

    // Near the right edge: shifted left so its right edge meets the screen's.
    QToolButton* right = buttonAt(QPoint(screen.right() - 40, 100));
    richtip::showTip(&card, right, partsOf(right));
    EXPECT_EQ(card.geometry().right(), screen.right());

    // Never past the left edge, even when wider than the room left of the button.
    QToolButton* narrow = buttonAt(QPoint(screen.left(), 100));
    richtip::TipParts wide = partsOf(narrow);
    // The title does not wrap, so 400 letters stretch the card. Aligning its right edge with the
    // screen's could then give an x left of the screen, which showTip has to correct.
    wide.title = QString(400, QLatin1Char('W'));
    richtip::showTip(&card, narrow, wide);
    EXPECT_GE(card.x(), screen.left());
}

TEST_F(RichTipTest, DisabledButtonShowsAGreyedIcon)
{
    QToolButton* b = buttonAt(QPoint(100, 100));
    richtip::Popup card;
    richtip::showTip(&card, b, partsOf(b));
    // Kept as an image before the second showTip replaces the pixmap. Card and button stay the
    // same, so the enabled state is the only difference.
    const QImage normal = card.iconLabel->pixmap().toImage();
    b->setEnabled(false);
    richtip::showTip(&card, b, partsOf(b));
    EXPECT_NE(card.iconLabel->pixmap().toImage(), normal);
}

TEST_F(RichTipTest, FilterShowsTheCardAndHidesItOnInput)
{
    richtip::install(app);
    richtip::install(app);
    // Two calls must leave one filter. It belongs to the application and stays installed after
    // this test.
    EXPECT_EQ(app->findChildren<richtip::Filter*>().size(), 1);
    richtip::Filter* filter = app->findChild<richtip::Filter*>();

    QToolButton* b = buttonAt(QPoint(100, 100));
    QHelpEvent tip(QEvent::ToolTip, QPoint(5, 5), b->mapToGlobal(QPoint(5, 5)));
    // sendEvent passes through the application's event filters, so this takes the same path as a
    // real tooltip request.
    QApplication::sendEvent(b, &tip);
    ASSERT_NE(filter->card(), nullptr);
    EXPECT_TRUE(filter->card()->isVisible());
    EXPECT_EQ(filter->card()->titleLabel->text(), QStringLiteral("Salvar"));

    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    // Sent to the window rather than the button: a key press hides the card wherever it goes.
    QApplication::sendEvent(host.get(), &key);
    EXPECT_FALSE(filter->card()->isVisible());

    QApplication::sendEvent(b, &tip);
    ASSERT_TRUE(filter->card()->isVisible());
    QEvent leave(QEvent::Leave);
    // Unlike a key press, a Leave counts only when it comes from the button the card belongs to.
    QApplication::sendEvent(b, &leave);
    EXPECT_FALSE(filter->card()->isVisible());

    // A button without an icon gets Qt's plain tooltip.
    auto* plain = new QToolButton(host.get());
    plain->setText(QStringLiteral("Medir"));
    plain->setToolTip(QStringLiteral("Mede uma distância"));
    plain->setGeometry(40, 0, 60, 32);
    plain->show();
    QHelpEvent plainTip(QEvent::ToolTip, QPoint(5, 5), plain->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(plain, &plainTip);
    // The card was hidden by the Leave above and must stay so, since split refuses this button and
    // the event goes on to Qt.
    EXPECT_FALSE(filter->card()->isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Mede uma distância"));
    // QToolTip is shared by the whole process, so its text is cleared for whatever runs next.
    QToolTip::hideText();
}

} // namespace
