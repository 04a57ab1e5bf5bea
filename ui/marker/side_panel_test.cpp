/*
 * Drives the side panel the way a user does: controls are found by their visible Portuguese
 * labels, changed through their widgets, and the effect is read back from params(), the settings
 * store, the Document or the emitted signals. The fixture empties the store before a test and
 * leaves building the panel to the test, because stored values are read once, at construction.
 * Tests without the fixture call the side_panel text functions directly and compare exact HTML or
 * figures. Expected numbers use decimal commas and so rely on the locale that comes with glApp.
 * The last groups lay the panel out at narrow widths and save pictures of it.
 */
#include "ui/marker/side_panel.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

#include "core/settings/settings_store.h"
#include "core/testing/signal_count.h"
#include "core/units/testing/qt_printers.h"
#include "marker/size_colors.h"
#include "marker/testing/marker_fixtures.h"
#include "ui/foundation/length_spin.h"
#include "ui/foundation/theme.h"
#include "ui/marker/side_panel_texts.h"
#include "ui/marker/testing/gl_app.h"
#include "ui/testing/text_fit.h"
#include "ui/testing/widget_lookup.h"
#include "ui/testing/widget_pictures.h"

namespace {

using marker_testing::place;
using marker_testing::rectangle;
using testing_support::emissionsDuring;

// Holds one Document and the panel under test. Members are destroyed in reverse order, so the
// panel goes before the Document it points to, and the application reference comes first because
// widgets need a running QApplication. A test fills the store or the Document first and then calls
// makePanel, when it wants the constructor to see those values.
class SidePanelTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The store and the theme outlive a single test within the process, so both are put back
        // to a known start here.
        testing_support::clearSettings();
        theme::apply(&app, theme::Kind::Light);
    }

    // May be called again to see what a fresh panel reads from the store. The new panel is built
    // before the old one is deleted, and widget pointers taken from the old one are dead
    // afterwards.
    SidePanel& makePanel()
    {
        panel = std::make_unique<SidePanel>(&doc);
        return *panel;
    }

    // Finds the field by its row label. T may be a base class, so the same row can be asked for as
    // a QDoubleSpinBox, a LengthSpin or a plain QWidget.
    template <typename T> T* field(const QString& label) const
    {
        return testing_support::formField<T>(panel.get(), label);
    }
    QCheckBox* check(const QString& text) const
    {
        return testing_support::withText<QCheckBox>(panel.get(), text);
    }
    QPushButton* button(const QString& text) const
    {
        return testing_support::withText<QPushButton>(panel.get(), text);
    }
    // Looks up by object name, not by text, for labels whose text is the very thing being checked.
    QLabel* label(const char* name) const
    {
        return panel->findChild<QLabel*>(QString::fromLatin1(name));
    }
    QString text(const QString& row) const { return field<QLabel>(row)->text(); }
    // Gives an invalid QVariant for a key that was not written, which is how a test proves that
    // nothing was stored.
    static QVariant stored(const char* key) { return settings::value(QString::fromLatin1(key)); }
    static void store(const char* key, const QVariant& v)
    {
        settings::setValue(QString::fromLatin1(key), v);
    }

    QApplication& app = testing_support::glApp();
    Document doc;
    std::unique_ptr<SidePanel> panel;
};

// --- settings and parameters -------------------------------------------------------------------

TEST(SidePanelCores, EntriesForEightAndForOneProcessor)
{
    // Writes the entries as "text=threads", so a whole list can be compared in one string.
    const auto texts = [](int n) {
        QStringList out;
        for (const side_panel::CoreEntry& e : side_panel::coreEntries(n))
            out << QStringLiteral("%1=%2").arg(e.text).arg(e.threads);
        return out.join(QStringLiteral(", "));
    };
    EXPECT_EQ(texts(8), "1 núcleo=1, 2 núcleos=2, 4 núcleos=4, 6 núcleos=6, 8 núcleos (todos)=8");
    EXPECT_EQ(texts(1), "1 núcleos (todos)=1");
    // A count of 0 is treated as one processor, so the list is not empty.
    EXPECT_EQ(texts(0), "1 núcleos (todos)=1");
    EXPECT_EQ(texts(16).count(QStringLiteral("=")), 8); // 1 2 4 6 8 10 12, then 16

    // A stored count that matches no entry falls to the one below it: 7 gives 6 and 3 gives 2.
    // Counts under 1 take the first entry, and 100 takes the last, which is 8.
    const std::vector<side_panel::CoreEntry> eight = side_panel::coreEntries(8);
    struct Case
    {
        int stored;
        int threads;
    };
    for (const Case c : {Case{7, 6}, Case{3, 2}, Case{0, 1}, Case{-4, 1}, Case{100, 8}}) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(eight[static_cast<size_t>(side_panel::coreEntryIndex(eight, c.stored))].threads,
                  c.threads);
    }
}

TEST_F(SidePanelTest, ProcessorDefaultLeavesOneFreeAndTheTooltipCountsThem)
{
    // The expected values are worked out from the machine running the test, so the test holds on
    // whatever number of processors it meets.
    const int n = std::max(QThread::idealThreadCount(), 1);
    makePanel();
    auto* cores = field<QComboBox>(QStringLiteral("Processador"));
    EXPECT_EQ(cores->count(), static_cast<int>(side_panel::coreEntries(n).size()));
    const std::vector<side_panel::CoreEntry> entries = side_panel::coreEntries(n);
    // The default is one processor fewer than there are, brought down to an entry of the list.
    // With 8 processors, 7 is wanted and 6 is chosen; with a single one, max keeps the wish at 1.
    EXPECT_EQ(cores->currentData().toInt(),
              entries[static_cast<size_t>(side_panel::coreEntryIndex(entries, std::max(n - 1, 1)))]
                  .threads);
    EXPECT_TRUE(cores->toolTip().startsWith(
        QStringLiteral("Este computador tem %1 núcleos lógicos.").arg(n)));
}

// First checks the defaults of an empty store, then changes one control at a time. The changes
// pile up, as nothing is reset between cases, but a case looks only at its own parameter and at
// the seed.
TEST_F(SidePanelTest, EveryControlMapsToItsParameter)
{
    makePanel();
    const core::nest::Params defaults = panel->params();
    EXPECT_EQ(defaults.width, 1500);
    EXPECT_EQ(defaults.gap, 0);
    EXPECT_EQ(defaults.seconds, 10);
    EXPECT_EQ(defaults.seed, 1);
    EXPECT_EQ(defaults.targetEfficiency, 0);
    EXPECT_TRUE(defaults.compact);
    EXPECT_TRUE(defaults.compress);
    // The channels stay null because params() fills in only the settings; whoever runs the nest
    // attaches them.
    EXPECT_EQ(defaults.stop, nullptr);
    EXPECT_EQ(defaults.progress, nullptr);
    EXPECT_EQ(defaults.live, nullptr);
    EXPECT_EQ(defaults.repeatLength, 0);
    EXPECT_EQ(defaults.liveDelayMs, 0);

    using P = core::nest::Params;
    struct Case
    {
        const char* what;
        // Looks the control up when the case runs and changes it through the widget, so the
        // widget's own signals do the work.
        std::function<void()> set;
        std::function<bool(const P&)> holds;
    };
    // The combo boxes are set by entry: under "Otimizar por", entry 0 is a single pass with 0
    // seconds and entry 7 is 20 minutes, 1200 seconds. The target is typed as a percentage but
    // travels as a fraction, 85 becoming 0.85.
    const std::vector<Case> cases = {
        {"width", [&] { field<QDoubleSpinBox>("Largura do tecido")->setValue(1620); },
         [](const P& p) { return p.width == 1620; }},
        {"gap", [&] { field<QDoubleSpinBox>("Espaçamento")->setValue(2.5); },
         [](const P& p) { return p.gap == 2.5; }},
        {"one pass", [&] { field<QComboBox>("Otimizar por")->setCurrentIndex(0); },
         [](const P& p) { return p.seconds == 0; }},
        {"20 minutes", [&] { field<QComboBox>("Otimizar por")->setCurrentIndex(7); },
         [](const P& p) { return p.seconds == 1200; }},
        {"threads", [&] { field<QComboBox>("Processador")->setCurrentIndex(0); },
         [](const P& p) { return p.threads == 1; }},
        {"target 85,0 %", [&] { field<QDoubleSpinBox>("Aproveitamento desejado")->setValue(85); },
         [](const P& p) { return p.targetEfficiency == 0.85; }},
        {"tilt", [&] { field<QDoubleSpinBox>("Tolerância de giro")->setValue(2.5); },
         [](const P& p) { return p.tiltDegrees == 2.5; }},
        {"shrink", [&] { field<QDoubleSpinBox>("Reduzir peças no encaixe")->setValue(1.5); },
         [](const P& p) { return p.shrink == 1.5; }},
        {"compact", [&] { check("Compactar no fim")->setChecked(false); },
         [](const P& p) { return !p.compact; }},
        {"compress", [&] { check("Otimização avançada do risco")->setChecked(false); },
         [](const P& p) { return !p.compress; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set();
        // Read afresh after the change, since params() returns a copy of the settings as they are
        // at the call.
        const P p = panel->params();
        EXPECT_TRUE(c.holds(p));
        EXPECT_EQ(p.seed, 1);
    }
    // These two choices are not part of Params, so they are read through accessors of their own.
    field<QComboBox>("Peças já encaixadas")->setCurrentIndex(2);
    EXPECT_EQ(panel->pinnedMode(), 2);
    check("Mostrar o encaixe sendo montado")->setChecked(false);
    EXPECT_FALSE(panel->liveView());
}

// The nest button asks for the run as the controls set it: the settings, the sense, the pieces
// already placed and the live view travel with the request.
TEST_F(SidePanelTest, TheNestButtonAsksForTheRunTheControlsSet)
{
    makePanel();
    // Each value differs from its default, so a request that ignored the controls would not pass.
    field<QDoubleSpinBox>("Espaçamento")->setValue(2.5);
    field<QComboBox>("Otimizar por")->setCurrentIndex(0);
    field<QComboBox>("Sentido do tecido")->setCurrentIndex(1);
    field<QComboBox>("Peças já encaixadas")->setCurrentIndex(2);
    check("Mostrar o encaixe sendo montado")->setChecked(false);
    // Keeps copies of the requests, because the signal's reference need not outlive the emission.
    std::vector<NestRequest> heard;
    QObject::connect(panel.get(), &SidePanel::nestRequested,
                     [&](const NestRequest& r) { heard.push_back(r); });
    // click() emits at once and the connection is direct, so the request is in the list when the
    // call returns.
    button("Encaixar automaticamente (N)")->click();
    // An assertion, not an expectation: front() on an empty list would be undefined.
    ASSERT_EQ(heard.size(), 1u);
    const NestRequest& r = heard.front();
    EXPECT_EQ(r.settings.gap, 2.5);
    EXPECT_EQ(r.settings.seconds, 0);
    // The width was not touched, so the request carries the default, which shows that untouched
    // controls travel too.
    EXPECT_EQ(r.settings.width, 1500);
    EXPECT_EQ(r.sense, panel->sense());
    EXPECT_EQ(r.sense, 1);
    EXPECT_EQ(r.pinnedMode, 2);
    EXPECT_FALSE(r.liveView);
    // The user's button wants a question about deleted pieces, and no control on the panel sets
    // this.
    EXPECT_TRUE(r.askAboutDeleted);
}

// Changes the controls of one panel, checks the keys it wrote, then builds a second panel on
// another Document from the same store.
TEST_F(SidePanelTest, SettingsAreStoredAtOnceAndReadByTheNextPanel)
{
    makePanel();
    field<QDoubleSpinBox>("Largura do tecido")->setValue(1234);
    field<QDoubleSpinBox>("Espaçamento")->setValue(3);
    field<QComboBox>("Otimizar por")->setCurrentIndex(4);
    field<QComboBox>("Processador")->setCurrentIndex(0);
    field<QDoubleSpinBox>("Aproveitamento desejado")->setValue(82.5);
    field<QComboBox>("Sentido do tecido")->setCurrentIndex(2);
    field<QDoubleSpinBox>("Tolerância de giro")->setValue(1.5);
    check("Compactar no fim")->setChecked(false);
    check("Otimização avançada do risco")->setChecked(false);
    check("Mostrar o encaixe sendo montado")->setChecked(false);
    field<QDoubleSpinBox>("Altura do texto")->setValue(9);
    field<QComboBox>("Peças já encaixadas")->setCurrentIndex(1);
    field<QDoubleSpinBox>("Reduzir peças no encaixe")->setValue(1);

    struct Key
    {
        const char* key;
        QVariant value;
    };
    // The store holds what the controls show, not what a run receives: the time is kept as entry 4
    // and the target as 82.5 percent. The turn flag is true because sense 2 is not the
    // one-direction sense.
    for (const Key& k :
         {Key{"nest/width", 1234.0}, Key{"nest/gap", 3.0}, Key{"nest/timeIndex", 4},
          Key{"nest/cores", 1}, Key{"nest/target", 82.5}, Key{"nest/sense", 2},
          Key{"nest/rot180", true}, Key{"nest/tilt", 1.5}, Key{"nest/compact", false},
          Key{"nest/compress", false}, Key{"nest/live", false}, Key{"label/heightMm", 9.0}}) {
        SCOPED_TRACE(k.key);
        // Compared as text, so a value that comes back from the store as another type with the
        // same wording counts as equal.
        EXPECT_EQ(stored(k.key).toString(), k.value.toString());
    }
    const core::nest::Params first = panel->params();

    // The first panel is still alive here, so the second can only have got its values through the
    // store, with no need for the first one to close and save.
    Document other;
    SidePanel second(&other);
    const core::nest::Params p = second.params();
    EXPECT_EQ(p.width, first.width);
    // The new panel hands the stored width to its Document while it is being built.
    EXPECT_EQ(other.fabricWidth(), 1234);
    EXPECT_EQ(p.gap, first.gap);
    // Entry 4 of the time list stands for three minutes.
    EXPECT_EQ(p.seconds, 180);
    EXPECT_EQ(p.threads, 1);
    EXPECT_EQ(p.targetEfficiency, first.targetEfficiency);
    EXPECT_EQ(p.tiltDegrees, 1.5);
    EXPECT_FALSE(p.compact);
    EXPECT_FALSE(p.compress);
    EXPECT_EQ(second.sense(), 2);
    EXPECT_FALSE(second.liveView());
    EXPECT_EQ(second.labelHeight(), 9);
    // Not stored: every new panel starts with all pieces nested again and no reduction.
    EXPECT_EQ(second.pinnedMode(), 0);
    EXPECT_EQ(p.shrink, 0);
}

// Values that no control could have produced are written straight into the store, as an edited or
// foreign settings file might hold them.
TEST_F(SidePanelTest, StoredValuesOutsideTheControlsAreClamped)
{
    struct Case
    {
        const char* what;
        const char* key;
        QVariant value;
        std::function<bool(SidePanel&)> holds;
    };
    // Out-of-range entries go to the nearest end: time 12 to the last entry, time -1 to the first,
    // sense 7 to 3. The width case checks the Document as well, which must receive the clamped 100
    // and not the stored 50.
    const std::vector<Case> cases = {
        {"time 12", "nest/timeIndex", 12, [](SidePanel& p) { return p.params().seconds == 1200; }},
        {"time -1", "nest/timeIndex", -1, [](SidePanel& p) { return p.params().seconds == 0; }},
        {"sense 7", "nest/sense", 7, [](SidePanel& p) { return p.sense() == 3; }},
        {"cores 0", "nest/cores", 0, [](SidePanel& p) { return p.params().threads == 1; }},
        {"width 50", "nest/width", 50.0,
         [this](SidePanel& p) { return p.params().width == 100 && doc.fabricWidth() == 100; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so a bad value from the previous one cannot influence the result.
        testing_support::clearSettings();
        store(c.key, c.value);
        // The store is read at construction, so each case needs a new panel.
        makePanel();
        EXPECT_TRUE(c.holds(*panel));
    }
}

// Covers the two stored forms of the fabric direction: the numbered sense and the older-looking
// yes or no flag "nest/rot180", which are kept in step.
TEST_F(SidePanelTest, SenseFollowsTheStoredTurnFlagAndStoresIt)
{
    makePanel();
    EXPECT_EQ(panel->sense(), 0); // nothing stored
    EXPECT_EQ(panel->senseText(), "Sentido duplo");

    // The test writes the flag alone, and the next panel derives sense 1, one direction, from it.
    store("nest/rot180", false);
    makePanel();
    EXPECT_EQ(panel->sense(), 1);
    EXPECT_EQ(panel->senseText(), "Sentido único");

    const QStringList texts = {"Sentido duplo", "Sentido único", "Sentido por tamanho",
                               "Sentido por pacote"};
    // The sense is 1 at this point, so the order 2, 1, 3, 0 makes each step a real change; a combo
    // box does not signal when its entry stays the same. The loop ends on 0, which the checks
    // after it expect.
    for (int s : {2, 1, 3, 0}) {
        SCOPED_TRACE(s);
        panel->setSense(s);
        EXPECT_EQ(panel->senseText(), texts[s]);
        EXPECT_EQ(stored("nest/sense").toInt(), s);
        // Only sense 1 forbids the half turn, so the flag is false for it and true for the other
        // three.
        EXPECT_EQ(stored("nest/rot180").toBool(), s != 1);
    }
    // Neither 9 nor 5 belongs to an entry, so both controls must stay where they are, at 0.
    panel->setSense(9);
    panel->setPinnedMode(5);
    EXPECT_EQ(panel->sense(), 0);
    EXPECT_EQ(panel->pinnedMode(), 0);
    panel->setPinnedMode(1);
    EXPECT_EQ(panel->pinnedMode(), 1);
}

// Options given by code, not by a click, must leave the same traces in the store.
TEST_F(SidePanelTest, RestoredMarkerOptionsAreStoredLikeUserChanges)
{
    makePanel();
    panel->setNestOptions(4, 2, false);
    panel->setShrink(1.5);
    EXPECT_EQ(stored("nest/gap").toDouble(), 4);
    EXPECT_EQ(stored("nest/tilt").toDouble(), 2);
    EXPECT_FALSE(stored("nest/compact").toBool());
    // The reduction is checked through params() because it has no key in the store.
    EXPECT_EQ(panel->params().shrink, 1.5);
}

// A width can come from the Document or from the user, and only the second kind becomes the
// default for new markers.
TEST_F(SidePanelTest, WidthFromTheDocumentIsShownButNotStored)
{
    makePanel();
    auto* width = field<QDoubleSpinBox>("Largura do tecido");
    // Shown as whole millimetres, 1500.4 becomes 1500, the value already in the box. The following
    // 1501 does change the box, and even that visible change must not reach the store.
    doc.setFabricWidth(1500.4);
    EXPECT_EQ(width->value(), 1500);
    doc.setFabricWidth(1501);
    EXPECT_EQ(width->value(), 1501);
    EXPECT_FALSE(stored("nest/width").isValid());
    // Showing the width in the box must not send a different one back to the Document.
    EXPECT_EQ(doc.fabricWidth(), 1501);

    width->setValue(1400); // the user's own change reaches the document and the store
    EXPECT_EQ(doc.fabricWidth(), 1400);
    EXPECT_EQ(stored("nest/width").toDouble(), 1400);
}

TEST_F(SidePanelTest, LabelHeightIsStoredAndAnnounced)
{
    makePanel();
    auto* height = field<units::LengthSpin>("Altura do texto");
    EXPECT_EQ(panel->labelHeight(), 15);
    std::vector<double> heard;
    // The store is read inside the handler, which proves the order and not just the final state.
    QObject::connect(panel.get(), &SidePanel::labelHeightChanged, [&](double mm) {
        EXPECT_EQ(stored("label/heightMm").toDouble(), mm); // stored first
        heard.push_back(mm);
    });
    height->setValue(0);
    // Exactly one value is heard, so one change gives one signal.
    EXPECT_EQ(heard, std::vector<double>{0});
    // Zero shows words in place of the number, as the minimum of the box.
    EXPECT_EQ(height->text(), "sem texto");
}

// Clicking a button emits one signal and starts nothing, so the test itself has to switch the
// panel to its running look.
TEST_F(SidePanelTest, ButtonsOnlyAsk)
{
    makePanel();
    EXPECT_EQ(emissionsDuring(panel.get(), &SidePanel::nestRequested,
                              [&] { button("Encaixar automaticamente (N)")->click(); }),
              1);
    // The stop button is shown only during a run.
    panel->setRunning(true);
    EXPECT_EQ(emissionsDuring(panel.get(), &SidePanel::stopRequested,
                              [&] { button("Parar e ficar com o melhor")->click(); }),
              1);
    // Still in the running look: click() does nothing on a disabled button, so the count of 1 also
    // shows that the pieces dialog stays within reach during a run.
    EXPECT_EQ(emissionsDuring(panel.get(), &SidePanel::piecesDialogRequested,
                              [&] { button("Quantidades e suprimir peças…")->click(); }),
              1);
    // The three texts go through the panel to the summary unchanged.
    panel->setImportInfo(QStringLiteral("camisa.dxf: 12 peças"));
    panel->setBenchmarkText(QStringLiteral("bench"));
    panel->setRendererText(QStringLiteral("OpenGL"));
    EXPECT_EQ(label("importLabel")->text(), "camisa.dxf: 12 peças");
    EXPECT_EQ(label("benchmarkLabel")->text(), "bench");
    EXPECT_EQ(label("rendererLabel")->text(), "OpenGL");
}

// --- the selected piece ------------------------------------------------------------------------

TEST_F(SidePanelTest, SelectedPieceCardDescribesThePiece)
{
    // The numbers are width, height and centre, followed by the name; the last text is the size,
    // left empty on the first piece to get "(sem tamanho)".
    place(doc, {rectangle(100, 50, 200, 300, "FRENTE", "M", ""),
                rectangle(40, 40, 600, 300, "GOLA", "M", "G")});
    makePanel();
    // The hint label is searched for by its text, before any selection changes what is shown.
    QLabel* none = nullptr;
    for (QLabel* l : panel->findChildren<QLabel*>())
        if (l->text() == "Nenhuma. Clique numa peça.")
            none = l;
    ASSERT_NE(none, nullptr);
    auto* x = field<QDoubleSpinBox>("X (centro)");
    // The form has moved the X box under the card, so its parent is the card itself.
    QWidget* card = x->parentWidget();
    // The panel is not shown in this test, so isVisible() would be false throughout; isVisibleTo
    // asks whether the widget would appear if the panel did.
    EXPECT_TRUE(none->isVisibleTo(panel.get()));
    EXPECT_FALSE(card->isVisibleTo(panel.get()));

    doc.select(0);
    EXPECT_FALSE(none->isVisibleTo(panel.get()));
    EXPECT_TRUE(card->isVisibleTo(panel.get()));
    EXPECT_EQ(text("Nome"), "FRENTE");
    EXPECT_EQ(text("Tamanho"), "(sem tamanho)");
    EXPECT_EQ(text("Medidas"), "10,00 × 5,00 cm");
    // 100 by 50 mm is 5000 mm², which is 50 cm².
    EXPECT_EQ(text("Área"), "50,0 cm²");
    // A rectangle's contour has four points.
    EXPECT_EQ(text("Pontos"), "4");
    EXPECT_EQ(x->value(), 200);
    EXPECT_EQ(field<QDoubleSpinBox>("Y (centro)")->value(), 300);

    struct Case
    {
        const char* what;
        PieceState state;
        QString text;
        const char* role;
    };
    // The states list x, y, half turn, mirrored and the angle turned by hand. A hand turn of 180°
    // is not off the grain, while 2.5° is. At x 580 the 100 mm wide piece covers 530 to 630 and so
    // meets its neighbour at 580 to 620; at y -100 it covers -125 to -75, wholly off the fabric.
    const std::vector<Case> cases = {
        {"plain", {200, 300}, "ok", "value"},
        {"turned by hand 180", {200, 300, false, false, 180}, "giro à mão 180,0°", "value"},
        {"off the grain", {200, 300, false, false, 2.5}, "giro à mão 2,5°, fora do fio", "value"},
        {"half turn, mirrored", {200, 300, true, true}, "girada 180°, espelhada", "value"},
        {"on the other piece", {580, 300}, "SOBREPOSTA", "warn"},
        {"beyond the selvage", {200, -100}, "FORA DO TECIDO", "warn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case sets a complete state through the Document, so nothing of the previous case
        // remains and the card has to follow the Document's signals.
        doc.applyState(0, c.state);
        EXPECT_EQ(text("Situação"), c.text);
        EXPECT_EQ(field<QLabel>("Situação")->property("role").toString(), c.role);
    }
    // An index of -1 clears the selection.
    doc.select(-1);
    EXPECT_FALSE(card->isVisibleTo(panel.get()));
}

TEST_F(SidePanelTest, TypedCoordinateMovesOnlyThatCoordinateAsOneStep)
{
    // Both coordinates fall between two 0.1 mm steps, so the boxes show 200.0 and 300.1. A
    // careless read of either box would then show up as a changed position.
    MarkerPiece p = rectangle(100, 50, 200.04, 300.06, "FRENTE", "M", "M");
    p.state.rot180 = true;
    p.state.mirrored = true;
    // The piece is marked fixed as well: a typed position still moves it, and the mark has to
    // survive the move.
    p.state.fixed = true;
    place(doc, {p});
    makePanel();
    doc.select(0);
    auto* x = field<QDoubleSpinBox>("X (centro)");
    auto* y = field<QDoubleSpinBox>("Y (centro)");
    QUndoStack* undo = doc.undoStack();

    // Setting the value already shown emits nothing. The empty undo stack also proves that filling
    // the boxes on selection did not count as an edit.
    x->setValue(x->value()); // the same X as shown
    EXPECT_EQ(undo->count(), 0);

    x->setValue(250);
    // Asserted, because the next line reads the first entry of the stack.
    ASSERT_EQ(undo->count(), 1);
    EXPECT_EQ(undo->text(0), "Mover (valor)");
    PieceState s = doc.pieces()[0].state;
    EXPECT_EQ(s.x, 250);
    EXPECT_EQ(s.y, 300.06); // not the 0.1 mm the Y box shows
    // The turn, the mirroring and the fixed mark come through the move untouched.
    EXPECT_TRUE(s.rot180 && s.mirrored && s.fixed);

    y->setValue(420);
    ASSERT_EQ(undo->count(), 2);
    s = doc.pieces()[0].state;
    EXPECT_EQ(s.x, 250);
    EXPECT_EQ(s.y, 420);
    // Two steps back must restore the exact start, 200.04 and not the rounded 200.0.
    undo->undo();
    undo->undo();
    EXPECT_EQ(doc.pieces()[0].state, p.state);
}

// --- summary -----------------------------------------------------------------------------------

TEST_F(SidePanelTest, SummaryLinesFollowTheDocument)
{
    // Stored before the panel is built, since its constructor passes this width on to the
    // Document.
    store("nest/width", 1000);
    // A covers x 0 to 1000, B 1100 to 1300 and C 1200 to 1400. B and C overlap at the same height,
    // which makes two pieces in conflict, and the far end of C gives the used length of 1,40 m.
    // The areas are 0.5, 0.04 and 0.04 m², 0,58 in all.
    place(doc, {rectangle(1000, 500, 500, 250, "A", "M", "M"),
                rectangle(200, 200, 1200, 300, "B", "M", "M"),
                rectangle(200, 200, 1300, 300, "C", "M", "")});
    makePanel();
    EXPECT_EQ(label("stateLabel1")->text(), "3 peças · área total 0,58 m²");
    EXPECT_EQ(label("stateLabel2")->text(), "Tecido 100,00 cm de largura · usado 1,40 m");
    EXPECT_EQ(label("stateLabel3")->text(), "2 peça(s) sobreposta(s) ou fora do tecido");
    EXPECT_EQ(label("stateLabel3")->property("role").toString(), "warn");
    EXPECT_EQ(label("suppressedLabel")->text(), "Todas as peças estão no encaixe.");
    // The times are measured (placing the pieces checked their conflicts): their form only.
    EXPECT_TRUE(
        QRegularExpression(
            QStringLiteral(
                "^Colisão/ímã: última \\d+,\\d\\d ms · pior \\d+,\\d\\d ms \\(meta < 16 ms\\)$"))
            .match(label("timingLabel")->text())
            .hasMatch())
        << label("timingLabel")->text().toStdString();
    const QString sizes = label("sizesLabel")->text();
    // Size M has the pieces A and B, and only B overlaps, hence one with a problem. The expected
    // colours pass through recolor because the table is written in the colours of the current
    // theme.
    EXPECT_TRUE(sizes.contains(
        theme::recolor(QStringLiteral("<b>M</b>&nbsp;&nbsp;</td><td>1 de 2 peças <span "
                                      "style='color:#ff5c5c'>(1 com problema)</span>"))))
        << sizes.toStdString();
    // C has no size, so it gets a row of its own with a neutral swatch.
    EXPECT_TRUE(sizes.contains(theme::recolor(QStringLiteral(
        "<span style='color:#dbe3eb; font-size:16px'>■</span></td><td><b>sem tamanho</b>"))))
        << sizes.toStdString();

    // C now covers 1600 to 1800, clear of B, so one move ends the conflict of both pieces.
    doc.applyState(2, PieceState{1700, 300}); // the metrics signal rebuilds the lines
    EXPECT_EQ(label("stateLabel3")->text(), "Sem sobreposição, tudo dentro do tecido");
    EXPECT_EQ(label("stateLabel3")->property("role").toString(), "value");

    // A suppressed piece leaves the list and the next one becomes index 0, so choosing 0 three
    // times removes all three.
    for (int i = 0; i < 3; ++i) {
        doc.select(0);
        doc.suppressSelection();
    }
    EXPECT_EQ(label("sizesLabel")->text(), "Nenhuma peça.");
    EXPECT_EQ(label("suppressedLabel")->text(),
              "3 peça(s) suprimida(s), fora do encaixe e da saída.");
}

// Calls the table function directly with the Document; no panel is needed.
TEST_F(SidePanelTest, SizeSwatchesTakeTheSizeOrderModuloSixteenAndNamesAreEscaped)
{
    // The names are padded to two digits, "01" to "18", so that ordering them as text or as
    // numbers gives the same sequence.
    std::vector<MarkerPiece> pieces;
    for (int i = 1; i <= 18; ++i)
        pieces.push_back(
            rectangle(10, 10, 20.0 * i, 20, "P", "M",
                      QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')).toStdString()));
    // A size name with angle brackets would be taken for a tag if it entered the rich text as it
    // is.
    pieces.push_back(rectangle(10, 10, 500, 20, "P", "M", "<X>"));
    place(doc, pieces);
    // The colour check below rests on this index: 17 modulo 16 is 1, so the eighteenth size shares
    // the second colour.
    ASSERT_EQ(doc.sizeIndex("18"), 17);
    const QString text = side_panel::sizesTableText(doc);
    EXPECT_TRUE(text.contains(QStringLiteral("color:%1; font-size:16px'>■</span></td><td><b>18</b>")
                                  .arg(sizeColors[1].name())));
    EXPECT_TRUE(text.contains(QStringLiteral("<b>&lt;X&gt;</b>")));
}

// --- result card -------------------------------------------------------------------------------

LastNestInfo nestOf(double efficiency)
{
    // A complete nest where only the efficiency varies. The other figures need rounding when
    // shown: 12345.6 mm reads 12,346 m and 12.54 s reads 12,5 s.
    LastNestInfo n;
    n.valid = true;
    n.width = 1500;
    n.length = 12345.6;
    n.efficiency = efficiency;
    n.seconds = 12.54;
    n.placed = 100;
    n.total = 100;
    n.combinations = 1234567;
    return n;
}

TEST(SidePanelResult, AccentAndFigureAtTheThresholds)
{
    testing_support::glApp(); // the locale
    struct Case
    {
        double efficiency;
        const char* accent;
        const char* figure;
    };
    // The colour is decided on the exact value and the figure is rounded afterwards. So 0.8499
    // reads 85,0% but takes the colour of the band below, and 0.7499 does the same at 75,0%.
    for (const Case c : {Case{0.85, "#4cd97b", "85,0%"}, Case{0.8499, "#ffb547", "85,0%"},
                         Case{0.75, "#ffb547", "75,0%"}, Case{0.7499, "#ff5c5c", "75,0%"}}) {
        SCOPED_TRACE(c.efficiency);
        EXPECT_EQ(side_panel::efficiencyAccent(c.efficiency), c.accent);
        EXPECT_TRUE(
            side_panel::resultCardText(nestOf(c.efficiency), 0, 0, 0)
                .contains(QStringLiteral("<div style='color:%1; font-size:34px; "
                                         "font-weight:700'>%2</div>")
                              .arg(QString::fromLatin1(c.accent), QString::fromLatin1(c.figure))));
    }
}

TEST(SidePanelResult, CardLinesAndFooter)
{
    testing_support::glApp();
    // The beginning shared by most expected footers; checking it together with what follows fixes
    // the order of the parts.
    const QString footerStart =
        QStringLiteral("<div style='color:#8a94a0; margin-top:6px; font-size:11px'>12,5 s · ");
    struct Case
    {
        const char* what;
        // Alters a fresh copy of the standard nest, so the cases do not affect one another.
        std::function<void(LastNestInfo&)> change;
        int garments;
        std::vector<QString> present;
        // Texts that must not appear, which catches a line shown without cause.
        std::vector<QString> absent;
    };
    // Each case checks the lines its own change adds or removes. When a search time is known the
    // footer names both times, with 11.96 s shown as 12,0 s, and so no longer begins with the bare
    // duration.
    const std::vector<Case> cases = {
        {"the three cells",
         [](LastNestInfo&) {},
         0,
         {"<span style='color:#8a94a0; font-size:11px'>Comprimento</span><br><span "
          "style='color:#ffffff; font-size:16px; font-weight:600'>12,346&nbsp;m</span>",
          ">150,00&nbsp;cm</span>", ">100/100</span>",
          footerStart + "1234567 combinações testadas</div>"},
         {"Consumo", "não couberam", "motor interno"}},
        {"98 of 100 placed",
         [](LastNestInfo& n) { n.placed = 98; },
         0,
         {">98/100</span>", "<div style='color:#ff5c5c; margin-top:6px'>2 peça(s) não couberam na "
                            "largura (abaixo do tecido)</div>"},
         {}},
        {"garments in the grade",
         [](LastNestInfo&) {},
         3,
         {"<div style='color:#cfd8e0; margin-top:6px'>Consumo por roupa: <b>1,234&nbsp;m</b> · "
          "enfesto 3,702&nbsp;m</div>"},
         {}},
        {"external engine without message",
         [](LastNestInfo& n) {
             // For an external engine the same counter is worded as better markers found, not as
             // combinations tested.
             n.externalEngine = true;
             n.combinations = 37;
         },
         0,
         {footerStart + "motor Quenby · 37 riscos melhores achados</div>"},
         {"combinações testadas"}},
        {"internal engine with a message",
         [](LastNestInfo& n) { n.message = "memória insuficiente"; },
         0,
         {footerStart +
          "1234567 combinações testadas · motor interno (memória insuficiente)</div>"},
         {}},
        {"options in order",
         [](LastNestInfo& n) {
             // All the options at once, to fix their order. Millimetres become centimetres, a gap
             // of 2 reading 0,20 cm, and the gains appear as length saved, with a true minus sign
             // (U+2212) and not a hyphen.
             n.gap = 2;
             n.shrink = 1;
             n.compressionGain = 30;
             n.compactionGain = 12;
             n.stopped = true;
         },
         0,
         {"combinações testadas · espaçamento 0,20 cm · peças reduzidas 0,10 cm · otimização "
          "avançada \u22123,0 cm · compactação \u22121,2 cm · interrompido (melhor até "
          "então)</div>"},
         {}},
        {"the run's time and its search time",
         [](LastNestInfo& n) { n.searchSeconds = 11.96; },
         0,
         {"<div style='color:#8a94a0; margin-top:6px; font-size:11px'>duração 12,5 s · busca "
          "12,0 s · 1234567 combinações testadas</div>"},
         {footerStart}},
        {"gains of half a millimetre are not shown",
         [](LastNestInfo& n) {
             // The boundary value itself counts as too small to mention.
             n.compressionGain = 0.5;
             n.compactionGain = 0.5;
         },
         0,
         {},
         {"otimização", "compactação"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LastNestInfo n = nestOf(0.9);
        c.change(n);
        // The lengths per garment and per lay are passed in every case. With 0 garments they must
        // be ignored, which the first case checks by the absence of "Consumo".
        const QString text = side_panel::resultCardText(n, c.garments, 1234.4, 3702.2);
        for (const QString& s : c.present)
            EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\nin " << text.toStdString();
        for (const QString& s : c.absent)
            EXPECT_FALSE(text.contains(s)) << s.toStdString();
    }
    // A default LastNestInfo is not valid, so the card shows the prompt to start.
    EXPECT_EQ(side_panel::resultCardText(LastNestInfo{}, 0, 0, 0),
              "<span style='color:#8a94a0'>Defina a largura e clique em Encaixar.</span>");
}

// Loads a marker that carries the record of an earlier nest, and expects the card to show it
// without a nest being run.
TEST_F(SidePanelTest, MarkerReadWithALastNestShowsItOnTheCard)
{
    place(doc, {rectangle(100, 100, 100, 100, "A", "M", "M")});
    // Takes the JSON of a real Document and adds the record by hand, so the rest of the file has
    // the form the reader expects.
    QJsonObject root = QJsonDocument::fromJson(doc.toJson({})).object();
    root[QStringLiteral("ultimoEncaixe")] = QJsonObject{{"largura", 1600},
                                                        {"espacamento", 2},
                                                        {"comprimento", 2345.6},
                                                        {"aproveitamento", 0.812},
                                                        {"segundos", 3.5},
                                                        {"encaixadas", 1},
                                                        {"total", 1},
                                                        {"combinacoes", 4567}};
    // Built before the marker is read, so the card can change only by following the Document's
    // signals.
    makePanel();
    auto* card = label("nestCard");
    EXPECT_TRUE(card->text().contains(QStringLiteral("Defina a largura")));
    QString error;
    ASSERT_TRUE(doc.fromJson(QJsonDocument(root).toJson(), false, nullptr, &error))
        << error.toStdString();
    const QString text = card->text();
    for (const char* s :
         {">81,2%</div>", ">2,346&nbsp;m</span>", ">160,00&nbsp;cm</span>", ">1/1</span>",
          "3,5 s · 4567 combinações testadas · espaçamento 0,20 cm</div>"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\nin " << text.toStdString();
    // The record says nothing about these matters, and the card must not invent a line for them.
    for (const char* s : {"motor interno", "compactação", "reduzidas", "interrompido"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(s))) << s;
    // An efficiency of 0.812 lies between the two thresholds of 0.75 and 0.85, which gives the
    // middle accent.
    EXPECT_TRUE(card->styleSheet().contains(theme::recolor(QStringLiteral("#ffb547"))));
}

// The card keeps the last nest's figures, and says so when the marker as it lies now is no good:
// pieces off a narrower fabric, but not again the pieces the nest itself could not fit.
TEST_F(SidePanelTest, CardWarnsOfPiecesOffTheFabricNow)
{
    // Crosses two causes: a piece the nest could not place, and a fabric made narrower after the
    // nest. Each has a message of its own and neither may set off the other's.
    struct Case
    {
        const char* what;
        int placed;   // pieces the nest placed, of the 4
        double width; // typed after the nest
        const char* warning;
    };
    const Case cases[] = {
        {"as nested", 4, 1000, nullptr},
        {"a narrower fabric", 4, 700, "Atenção: 2 peças fora do tecido"},
        {"the piece the nest could not fit", 3, 1000, nullptr},
        {"that piece and a narrower fabric", 3, 700, "Atenção: 2 peças fora do tecido"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case may have left the fabric at 700, and the pieces are meant to be placed
        // on the full metre.
        doc.setFabricWidth(1000);
        std::vector<MarkerPiece> pieces = marker_testing::twoRowsOnAMetre();
        if (c.placed < 4)
            pieces.back().state.y = 1500; // parked beyond the far selvage
        // The state was changed directly and not through the Document, so the outline has to be
        // worked out again before the piece is placed.
        pieces.back().updateOutline();
        place(doc, pieces);
        // Taken before makePanel, because the panel's constructor sets the Document's width from
        // the stored settings, and the file should describe the marker as it was nested.
        QJsonObject root = QJsonDocument::fromJson(doc.toJson({})).object();
        root[QStringLiteral("ultimoEncaixe")] = QJsonObject{{"largura", 1000},
                                                            {"comprimento", 10000},
                                                            {"aproveitamento", 0.9801},
                                                            {"encaixadas", c.placed},
                                                            {"total", 4}};
        makePanel();
        QString error;
        ASSERT_TRUE(doc.fromJson(QJsonDocument(root).toJson(), false, nullptr, &error));
        // Changes the width after the nest; the card has to be rebuilt from the Document's signal,
        // with the nest's own figures left as they were.
        doc.setFabricWidth(c.width);
        const QString text = label("nestCard")->text();
        // The warning must appear exactly when the case names one, so a needless warning fails as
        // well.
        EXPECT_EQ(text.contains(QStringLiteral("Atenção")), c.warning != nullptr)
            << text.toStdString();
        if (c.warning) {
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.warning))) << text.toStdString();
        }
        // This line depends on the nest's own count, 3 of 4, whatever the width is now.
        EXPECT_EQ(text.contains(QStringLiteral("não couberam")), c.placed < 4);
    }
}

// --- live progress -----------------------------------------------------------------------------

TEST(SidePanelLive, RemainingTimeAndAccent)
{
    struct Case
    {
        double seconds;
        const char* text;
        const char* accent;
        const char* heading;
    };
    // Seconds are rounded up, so the clock does not show zero while time is left: 3725.2 becomes
    // 3726, or 1:02:06, and 0.04 becomes 00:01. Negative times show as zero. The last case is
    // capped at 1 000 000 000 seconds, which is 277777:46:40, so a huge value cannot overflow the
    // conversion.
    for (const Case c : {Case{3725.2, "1:02:06", "#3fc3ff", "TEMPO RESTANTE"},
                         Case{59.4, "01:00", "#3fc3ff", "TEMPO RESTANTE"},
                         Case{10.0, "00:10", "#ffb547", "TEMPO RESTANTE"},
                         Case{0.04, "00:01", "#ffb547", "FINALIZANDO…"},
                         Case{-3, "00:00", "#ffb547", "FINALIZANDO…"},
                         Case{1e30, "277777:46:40", "#3fc3ff", "TEMPO RESTANTE"}}) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(side_panel::remainingTimeText(c.seconds), c.text);
        EXPECT_EQ(side_panel::remainingAccent(c.seconds), c.accent);
        const QString card = side_panel::liveCardText(0, 0, c.seconds, 4);
        EXPECT_TRUE(card.contains(QStringLiteral("letter-spacing:1px'>%1</div>").arg(c.heading)));
        // The clock uses a fixed-width font, so its digits do not shift from tick to tick.
        EXPECT_TRUE(
            card.contains(QStringLiteral("<div style='color:%1; font-size:38px; font-weight:700; "
                                         "font-family:Consolas,\"Courier New\",monospace'>%2</div>")
                              .arg(QString::fromLatin1(c.accent), QString::fromLatin1(c.text))));
    }
}

TEST(SidePanelLive, CellsOfTheLiveCard)
{
    testing_support::glApp();
    // The best efficiency arrives per mille, so 812 reads 81,2%. The count is grouped with points
    // here, unlike in the footer of the result card.
    const QString card = side_panel::liveCardText(812, 1234567, 30, 6);
    EXPECT_TRUE(
        card.contains(QStringLiteral("<td style='padding:2px 16px 2px 0'><span "
                                     "style='color:#8a94a0; font-size:11px'>Melhor até "
                                     "agora</span><br><span style='color:#ffffff; "
                                     "font-size:16px; font-weight:600'>81,2%</span></td>")));
    EXPECT_TRUE(card.contains(QStringLiteral(">1.234.567</span>")));
    EXPECT_TRUE(card.contains(QStringLiteral("Núcleos</span><br><span style='color:#ffffff; "
                                             "font-size:16px; font-weight:600'>6</span>")));
    // A best of 0 means that no full layout exists yet, and the cell says so in words in place of
    // 0,0%.
    EXPECT_TRUE(
        side_panel::liveCardText(0, 0, 30, 6).contains(QStringLiteral(">montando…</span>")));
}

TEST_F(SidePanelTest, RunningLookDisablesTheSettingsAndShowsTheLiveCard)
{
    makePanel();
    // A single pass has a budget of 0 seconds, which is what the live card receives when the run
    // begins.
    field<QComboBox>("Otimizar por")->setCurrentIndex(0);
    auto* live = label("nestLiveCard");
    auto* result = label("nestCard");
    auto* bar = panel->findChild<QProgressBar*>(QStringLiteral("nestBar"));
    QPushButton* stop = button("Parar e ficar com o melhor");
    // When idle, the three widgets of a run are hidden.
    EXPECT_FALSE(live->isVisibleTo(panel.get()));
    EXPECT_FALSE(bar->isVisibleTo(panel.get()));
    EXPECT_FALSE(stop->isVisibleTo(panel.get()));

    // What shapes a run is locked while it lasts, including the button that would ask for another.
    const std::vector<QWidget*> disabled = {button("Encaixar automaticamente (N)"),
                                            field<QWidget>("Largura do tecido"),
                                            field<QWidget>("Espaçamento"),
                                            field<QWidget>("Otimizar por"),
                                            field<QWidget>("Processador"),
                                            field<QWidget>("Aproveitamento desejado"),
                                            field<QWidget>("Sentido do tecido"),
                                            field<QWidget>("Tolerância de giro"),
                                            field<QWidget>("Peças já encaixadas"),
                                            field<QWidget>("Reduzir peças no encaixe"),
                                            check("Compactar no fim"),
                                            check("Otimização avançada do risco")};
    // These stay usable during a run: the live view switch, the label height and the position of
    // the piece.
    const std::vector<QWidget*> enabled = {check("Mostrar o encaixe sendo montado"),
                                           field<QWidget>("Altura do texto"),
                                           field<QWidget>("X (centro)")};
    // Leaves a value behind as an earlier run would, to prove that a new run starts the bar from
    // 0.
    bar->setValue(500);
    panel->setRunning(true);
    for (QWidget* w : disabled)
        EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
    for (QWidget* w : enabled)
        EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(live->isVisibleTo(panel.get()));
    EXPECT_TRUE(bar->isVisibleTo(panel.get()));
    EXPECT_TRUE(stop->isVisibleTo(panel.get()));
    EXPECT_FALSE(result->isVisibleTo(panel.get()));
    EXPECT_EQ(bar->value(), 0);
    // One pass: no time left from the start.
    EXPECT_TRUE(live->text().contains(QStringLiteral("FINALIZANDO…")));
    EXPECT_TRUE(live->text().contains(QStringLiteral(">00:00</div>")));
    EXPECT_TRUE(live->text().contains(QStringLiteral(">montando…</span>")));
    EXPECT_TRUE(live->styleSheet().contains(theme::recolor(QStringLiteral("#ffb547"))));

    // One tick: 420 per mille goes to the bar as it is, and 25 seconds become 00:25.
    panel->showProgress(420, 812, 12, 25, 4);
    EXPECT_EQ(bar->value(), 420);
    EXPECT_TRUE(live->text().contains(QStringLiteral(">00:25</div>")));

    // Going idle must give back every locked control and swap the two cards again.
    panel->setRunning(false);
    for (QWidget* w : disabled)
        EXPECT_TRUE(w->isEnabled());
    EXPECT_FALSE(live->isVisibleTo(panel.get()));
    EXPECT_TRUE(result->isVisibleTo(panel.get()));
    EXPECT_TRUE(live->text().contains(QStringLiteral(">00:25</div>"))); // kept while hidden
}

// "Parar e ficar com o melhor" answers at once: the button says "Parando…" and waits, the live
// card says so and its countdown and progress bar stand still until the run's result is in.
TEST_F(SidePanelTest, StoppingShowsAtOnceAndTheCountdownStands)
{
    makePanel();
    field<QComboBox>("Otimizar por")->setCurrentIndex(2); // 30 s
    auto* live = label("nestLiveCard");
    QPushButton* stop = button("Parar e ficar com o melhor");
    // Called while idle, this must leave no trace; otherwise the next run could start out looking
    // stopped.
    panel->setStopping(); // not running: nothing to stop
    EXPECT_FALSE(panel->stopping());
    panel->setRunning(true);
    // 17.2 seconds round up to 00:18, the value that has to stand still from here on.
    panel->showProgress(420, 812, 12, 17.2, 4);
    panel->setStopping();
    EXPECT_TRUE(panel->stopping());
    EXPECT_EQ(stop->text(), QStringLiteral("Parando…"));
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_TRUE(live->text().contains(QStringLiteral("PARANDO…")));
    EXPECT_TRUE(live->text().contains(QStringLiteral(">00:18</div>")));
    auto* bar = panel->findChild<QProgressBar*>(QStringLiteral("nestBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->value(), 420);
    // A late tick after the stop request. The best efficiency may still improve, to 83,0%, but the
    // 12 seconds and the full bar it brings are ignored.
    panel->showProgress(1000, 830, 15, 12.0, 4);
    EXPECT_TRUE(live->text().contains(QStringLiteral(">00:18</div>")));
    EXPECT_TRUE(live->text().contains(QStringLiteral("83,0%")));
    EXPECT_EQ(bar->value(), 420);
    // The end of the run clears the stopping state, whether or not more ticks came.
    panel->setRunning(false);
    EXPECT_FALSE(panel->stopping());
    // A second run must get its button back, with the first wording and enabled, and a heading
    // that counts down again.
    panel->setRunning(true);
    EXPECT_EQ(stop->text(), QStringLiteral("Parar e ficar com o melhor"));
    EXPECT_TRUE(stop->isEnabled());
    EXPECT_TRUE(live->text().contains(QStringLiteral("TEMPO RESTANTE")));
}

// --- narrow panels -----------------------------------------------------------------------------

// The room a button's look leaves for its text.
int textRoom(QAbstractButton* b)
{
    // Asks the current style for the area it leaves for the contents, so padding and borders from
    // the style sheet are counted.
    QStyleOptionButton option;
    option.initFrom(b);
    option.text = b->text();
    // A check box loses room to its indicator and a push button to its frame, so they have
    // different content areas.
    const bool check = qobject_cast<QCheckBox*>(b) != nullptr;
    return b->style()
        ->subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents,
                         &option, b)
        .width();
}

// Resizes a live panel and measures every visible button's text against its room. The font may
// shrink to fit, but only so far, and it has to grow back when there is space.
TEST_F(SidePanelTest, ButtonTextsStayWholeFromTheNarrowestPanelToTheWidest)
{
    makePanel();
    // Lifts the 320 pixel minimum set by the constructor, without which the narrow widths could
    // not be reached.
    panel->setMinimumWidth(0);
    QPushButton* nest = button("Encaixar automaticamente (N)");
    const std::vector<QAbstractButton*> buttons = {
        nest, button("Parar e ficar com o melhor"), check("Compactar no fim"),
        check("Otimização avançada do risco"), check("Mostrar o encaixe sendo montado")};
    // The normal font size of the button, measured before the panel is shown or squeezed, as the
    // reference for what counts as shrunk.
    const double full = nest->fontInfo().pointSizeF();
    panel->show();
    // At a middle width either outcome is acceptable, because it depends on the font of the
    // machine.
    enum class Nest { Shrunk, Full, Either };
    struct Case
    {
        int width;
        bool running;
        Nest nest;
    };
    // The window's narrowest panel first (where the run button's text did not fit), wider,
    // back, and the stop button of a run.
    for (const Case c : {Case{260, false, Nest::Shrunk}, Case{300, false, Nest::Either},
                         Case{440, false, Nest::Full}, Case{260, false, Nest::Shrunk},
                         Case{260, true, Nest::Shrunk}}) {
        panel->setRunning(c.running);
        panel->resize(c.width, 900);
        // Lets the pending layout and resize events run, so that the measurements are of the new
        // width.
        QApplication::processEvents();
        for (QAbstractButton* b : buttons) {
            // A hidden button has no current layout to measure.
            if (!b->isVisibleTo(panel.get()))
                continue;
            EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()), textRoom(b))
                << c.width << " px: " << b->text().toStdString();
            // Two thirds of the normal size is the floor; a text made to fit by becoming tiny
            // fails here.
            EXPECT_GE(b->fontInfo().pointSizeF(), full * 2 / 3) << b->text().toStdString();
        }
        if (c.nest != Nest::Either) {
            EXPECT_EQ(nest->fontInfo().pointSizeF() < full, c.nest == Nest::Shrunk) << c.width;
        }
    }
    // The last case leaves a run showing, so this proves that the stop button was really measured
    // and not skipped as hidden.
    EXPECT_TRUE(buttons[1]->isVisibleTo(panel.get()));
}

// The nesting settings whose value can be a word ("usar todo o tempo", "sem inclinação", "não
// reduz") show it whole beside their label or, where the panel is too narrow, under it, and
// never reach past the other fields' right edge.
TEST_F(SidePanelTest, SettingWordsStayWholeFromTheNarrowestPanelToTheWidest)
{
    makePanel();
    panel->setMinimumWidth(0);
    panel->show();
    // Gives a right edge in the panel's coordinates, so that fields with different parents can be
    // compared.
    const auto right = [this](const QWidget* w) {
        return w->mapTo(panel.get(), QPoint(w->width(), 0)).x();
    };
    // Steps through 37 widths, since a text may be cut only in a narrow band where a row changes
    // from beside its label to under it.
    for (int width = 260; width <= 440; width += 5) {
        SCOPED_TRACE(width);
        panel->resize(width, 900);
        QApplication::processEvents();
        // The width field serves as the reference edge and is measured again at each width.
        const int edge = right(field<QWidget>(QStringLiteral("Largura do tecido")));
        for (const char* row :
             {"Aproveitamento desejado", "Tolerância de giro", "Reduzir peças no encaixe"}) {
            auto* spin = field<QAbstractSpinBox>(QString::fromUtf8(row));
            ASSERT_NE(spin, nullptr) << row;
            // An empty list means that nothing in the box is cut off.
            EXPECT_EQ(testing_support::cutTexts(spin), QStringList()) << row;
            EXPECT_LE(right(spin), edge) << row;
        }
    }
}

// --- pictures ----------------------------------------------------------------------------------

class SidePanelPictures : public SidePanelTest
{
  protected:
    // Takes a picture of the inner column and not of the scroll area, so the picture is not
    // limited to what the viewport shows.
    void shoot(const char* name)
    {
        panel->resize(380, 1500);
        panel->show();
        QApplication::processEvents();
        QWidget* inner = panel->findChild<QWidget*>(QStringLiteral("SidePanelInner"));
        // Gives the column the size its contents ask for before the picture is taken.
        inner->adjustSize();
        EXPECT_TRUE(testing_support::savePicture(*inner, QString::fromLatin1(name)));
    }
};

// Walks one panel through its four looks. What is checked is that the pictures are saved and the
// marker is read; judging them is left to the eye.
TEST_F(SidePanelPictures, SettingsResultAndLiveProgress)
{
    store("nest/width", 1000);
    // Two sizes and one piece without a size, so that the summary table has several kinds of row.
    place(doc, {rectangle(300, 200, 150, 100, "FRENTE", "CAMISA", "P"),
                rectangle(300, 200, 150, 300, "FRENTE", "CAMISA", "M"),
                rectangle(300, 200, 250, 400, "COSTAS", "CAMISA", "M"),
                rectangle(120, 80, 500, 900, "GOLA", "CAMISA", "")});
    makePanel();
    // A selected piece makes the card appear in the first picture in place of the hint.
    doc.select(2);
    shoot("side_panel_settings.png");

    QJsonObject root = QJsonDocument::fromJson(doc.toJson({})).object();
    // Three of four pieces placed brings the line about pieces that did not fit into the picture.
    root[QStringLiteral("ultimoEncaixe")] = QJsonObject{
        {"largura", 1000}, {"espacamento", 2}, {"comprimento", 620.5}, {"aproveitamento", 0.8312},
        {"segundos", 9.8}, {"encaixadas", 3},  {"total", 4},           {"combinacoes", 4567}};
    ASSERT_TRUE(doc.fromJson(QJsonDocument(root).toJson(), false, nullptr, nullptr));
    shoot("side_panel_result.png");

    panel->setRunning(true);
    // 125.3 seconds show as 02:06, long enough for the calm accent.
    panel->showProgress(380, 812, 1234567, 125.3, 8);
    shoot("side_panel_live.png");
    panel->setStopping();
    shoot("side_panel_stopping.png");
}

} // namespace
