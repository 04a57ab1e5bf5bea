/*
 * Drives the modal link editor as a user would and checks what a confirmed or cancelled dialog
 * leaves in the link. The fixture gives each test a fresh collar draft and an unstored link; run()
 * queues a callback, opens the editor and returns its answer. The callback finds widgets by object
 * name, form label or visible text, so renaming one of those in the dialog breaks the lookups
 * here. Checks inside the callback see the open dialog, while those after run() see the link it
 * left behind.
 */
#include "ui/pattern/seamlinks/seam_link_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <functional>

#include "core/units/testing/qt_printers.h"
#include "core/units/units.h"
#include "pattern/ops/seam_link.h"
#include "ui/foundation/theme.h"
#include "ui/pattern/model/seam_link_texts.h"
#include "ui/pattern/testing/collar_draft.h"
#include "ui/testing/dialog_driving.h"
#include "ui/testing/gui_app.h"
#include "ui/testing/widget_lookup.h"
#include "ui/testing/widget_pictures.h"

namespace {

using testing_support::withText;

// A missing widget is reported under its name, but null is still returned: gtest's ASSERT macros
// cannot be used in a function that returns a value.
template <typename T> T* named(QDialog* d, const char* name)
{
    T* w = d->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Found by its standard role, as the text differs between a new link ("Vincular") and a stored one
// ("Salvar").
QPushButton* okButton(QDialog* d)
{
    return d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
}

class SeamLinkEditor : public ::testing::Test
{
  protected:
    // guiApp() comes first: the theme needs qApp, and the application's set-up moves the settings
    // to a temporary store before they are cleared. The expected texts rely on centimetres and on
    // the comma of the Brazilian locale.
    void SetUp() override
    {
        testing_support::guiApp();
        testing_support::clearSettings();
        theme::apply(qApp, theme::Kind::Light);
        units::setCurrent(units::Unit::Cm);
        draft = testing_support::collarDraft();
        link = testing_support::collarLink();
    }

    // Runs the editor on `link`; `drive` works the dialog and ends it (or leaves it to be
    // cancelled).
    bool run(bool isNew, const std::function<void(QDialog*)>& drive)
    {
        // Queued before editLink, which blocks in its own event loop until the dialog ends; the
        // timer fires inside that loop. Locals that `drive` captures by reference stay alive,
        // since run() returns only afterwards.
        testing_support::answerNext<QDialog>([drive](QDialog* d) {
            drive(d);
            // Ok has already hidden a confirmed dialog, so it is not rejected. A `drive` that
            // returned early on a failed ASSERT leaves it visible, and without this the modal loop
            // would wait on.
            if (d->isVisible())
                d->reject();
        });
        return seamlinks::editLink(nullptr, draft, link, isNew);
    }

    pattern::Draft draft;
    pattern::SeamLink link;
};

TEST_F(SeamLinkEditor, ShowsTheCollarAndItsNecklines)
{
    // Filled while the dialog is open and compared once it has closed.
    QString intro, result;
    QStringList rows;
    const bool confirmed = run(true, [&](QDialog* d) {
        EXPECT_EQ(d->objectName(), QStringLiteral("janelaVinculo"));
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Vincular costura"));
        EXPECT_EQ(okButton(d)->text(), QStringLiteral("Vincular"));
        EXPECT_EQ(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->text(),
                  QStringLiteral("Cancelar"));
        intro = withText<QLabel>(d, QStringLiteral("<b>"), true)->text();
        result = testing_support::formField<QLabel>(d, QStringLiteral("Resultado"))->text();
        auto* origin = named<QListWidget>(d, "vinculoOrigem");
        for (int i = 0; i < origin->count(); ++i)
            rows << origin->item(i)->text();
        EXPECT_EQ(named<QDoubleSpinBox>(d, "vinculoFator")->value(), 1.0);
        // The fixture's corte of 0.5 appears as a percentage.
        EXPECT_EQ(withText<QSpinBox>(d, QStringLiteral("50 %")) != nullptr, true);
        EXPECT_TRUE(named<QRadioButton>(d, "vinculoAlongar")->isChecked());
        // The picture is for a person to look at; the test only requires that it could be saved.
        d->resize(1000, 640);
        EXPECT_TRUE(d->grab().save(testing_support::picturePath(
            QStringLiteral("editor_vinculo_gola.png"), QStringLiteral("ui/pattern/seamlinks"))));
        okButton(d)->click();
    });
    ASSERT_TRUE(confirmed);
    // The collar's bottom runs from x = 0 to x = 180 mm, hence 18,00 cm.
    const QString dest = seamlinks::describeSides(draft, "gola", {"a1"});
    // Described from a fresh collarLink(), because confirming has written to the fixture's link.
    // The literal checks stop before the lengths, which are those of curved necklines.
    const QString origin = seamlinks::describeOrigin(draft, testing_support::collarLink());
    EXPECT_EQ(dest, QString::fromUtf8("Gola (lado 1, 18,00 cm)"));
    EXPECT_TRUE(origin.startsWith(QString::fromUtf8("Frente (lado 4, ")));
    EXPECT_TRUE(origin.contains(QString::fromUtf8(" + Costas (lado 3, ")));
    EXPECT_TRUE(intro.startsWith(QStringLiteral("<b>%1</b> passa a acompanhar <b>%2</b>.")
                                     .arg(dest.toHtmlEscaped(), origin.toHtmlEscaped())));
    EXPECT_EQ(result, theme::recolor(seamlinks::resultLine(draft, testing_support::collarLink())));
    EXPECT_TRUE(result.contains(QString::fromUtf8("(agora: 18,00 cm)")));
    ASSERT_EQ(rows.size(), 2);
    // Each row's text ends with what its check box does: ticking it reverses that side.
    EXPECT_EQ(rows[1], seamlinks::describeSides(draft, "costas", {"a3"}) +
                           QString::fromUtf8(" — inverter sentido"));
    // A blank name becomes the link's description.
    EXPECT_EQ(link.nome, "Gola ← Frente + Costas");
}

TEST_F(SeamLinkEditor, StoredLinkIsSavedUnderItsTrimmedName)
{
    link.nome = "Gola";
    ASSERT_TRUE(run(false, [](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Vínculo de costura"));
        EXPECT_EQ(okButton(d)->text(), QStringLiteral("Salvar"));
        named<QLineEdit>(d, "vinculoNome")->setText(QStringLiteral("  Gola alta "));
        okButton(d)->click();
    }));
    EXPECT_EQ(link.nome, "Gola alta");
}

// The name field shows the name every place shows; the link stays named by its pieces unless a
// name of the user's own is typed, and a typed name cleared gives the name back to the pieces.
TEST_F(SeamLinkEditor, TheNameIsThePiecesUnlessOneIsTyped)
{
    const struct
    {
        const char* what;
        // `stored` and `byPieces` go into the link before the editor opens; `nome` and
        // `namedByPieces` are what confirming must leave. In the first case the stored name is out
        // of date, and the field must show the one worked out from the pieces now.
        const char* stored;
        bool byPieces;
        const char* shown; // in the field when the editor opens
        const char* typed; // nullptr: left as shown
        const char* nome;
        bool namedByPieces;
    } cases[] = {
        {"named by the pieces, left alone", "Gola ← Frente velha", true, "Gola ← Frente + Costas",
         nullptr, "Gola ← Frente + Costas", true},
        {"named by the pieces, a name typed", "Gola ← Frente + Costas", true,
         "Gola ← Frente + Costas", "Gola alta", "Gola alta", false},
        {"a typed name, left alone", "Gola da camisa", false, "Gola da camisa", nullptr,
         "Gola da camisa", false},
        {"a typed name cleared", "Gola da camisa", false, "Gola da camisa", "  ",
         "Gola ← Frente + Costas", true},
        {"the pieces' name typed", "Gola da camisa", false, "Gola da camisa",
         "Gola ← Frente + Costas", "Gola ← Frente + Costas", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts afresh, as the case before wrote its name and flag into the link.
        link = testing_support::collarLink();
        link.nome = c.stored;
        link.nome_automatico = c.byPieces;
        QString shown;
        ASSERT_TRUE(run(false, [&](QDialog* d) {
            QLineEdit* name = named<QLineEdit>(d, "vinculoNome");
            shown = name->text();
            if (c.typed)
                name->setText(QString::fromUtf8(c.typed));
            okButton(d)->click();
        }));
        EXPECT_EQ(shown, QString::fromUtf8(c.shown));
        EXPECT_EQ(link.nome, c.nome);
        EXPECT_EQ(link.nome_automatico, c.namedByPieces);
    }
}

TEST_F(SeamLinkEditor, HighFactorUnchecksNotchesOfNewLinksOnly)
{
    const struct
    {
        bool isNew;
        double opening, typed;
        bool checkedAtOpening, checkedAfter;
    } cases[] = {
        {true, 2, 2, true, true},    // opening never unchecks
        {true, 1, 1.5, true, false}, // raised to 1.5: unchecked
        {true, 1, 1.45, true, true}, // below 1.5: kept
        {false, 1, 3, true, true},   // a stored link keeps it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        link = testing_support::collarLink();
        link.fator = c.opening;
        link.piques = true;
        ASSERT_TRUE(run(c.isNew, [&](QDialog* d) {
            auto* notches = named<QCheckBox>(d, "vinculoPiques");
            EXPECT_EQ(notches->isChecked(), c.checkedAtOpening);
            // QDoubleSpinBox signals only a real change, so typing 2 over 2 in the first case sets
            // nothing off and the notches stay ticked.
            named<QDoubleSpinBox>(d, "vinculoFator")->setValue(c.typed);
            EXPECT_EQ(notches->isChecked(), c.checkedAfter);
            okButton(d)->click();
        }));
        EXPECT_EQ(link.piques, c.checkedAfter);
        EXPECT_DOUBLE_EQ(link.fator, c.typed);
    }
}

TEST_F(SeamLinkEditor, PresetsSetTheFactorAndGoBackToTheTitleRow)
{
    ASSERT_TRUE(run(true, [](QDialog* d) {
        auto* factor = named<QDoubleSpinBox>(d, "vinculoFator");
        QComboBox* presets = nullptr;
        // Recognised by its caption entry, the first item.
        for (QComboBox* c : d->findChildren<QComboBox*>())
            if (c->itemText(0) == QString::fromUtf8("— exemplos —"))
                presets = c;
        // Inside the lambda a failed ASSERT leaves only the lambda; run() then cancels the dialog
        // and the outer ASSERT_TRUE fails too.
        ASSERT_NE(presets, nullptr);
        ASSERT_EQ(presets->count(), 6);
        // A value other than the initial 1, so that choosing the caption would show if it reset
        // the factor.
        factor->setValue(1.2);
        emit presets->activated(0);
        EXPECT_DOUBLE_EQ(factor->value(), 1.2);
        // setCurrentIndex() does not emit activated(), which Qt keeps for a user's choice, so the
        // test emits it. Moving the index first makes the return to 0 visible.
        presets->setCurrentIndex(5);
        emit presets->activated(5);
        EXPECT_DOUBLE_EQ(factor->value(), 0.8);
        EXPECT_EQ(presets->currentIndex(), 0);
        okButton(d)->click();
    }));
    EXPECT_DOUBLE_EQ(link.fator, 0.8);
}

TEST_F(SeamLinkEditor, OrderButtonsReorderTheOriginAndReverseAllTwiceChangesNothing)
{
    link.origem[1].inverte = true;
    const std::vector<pattern::LinkSide> before = link.origem;
    // Reduces a side to its piece, side and direction, such as ("costas/a3", true), so that whole
    // orders compare at once.
    auto sides = [](const std::vector<pattern::LinkSide>& o) {
        std::vector<std::pair<std::string, bool>> s;
        for (const pattern::LinkSide& side : o)
            s.emplace_back(side.molde + "/" + side.lado, side.inverte);
        return s;
    };
    ASSERT_TRUE(run(true, [&](QDialog* d) {
        auto* origin = named<QListWidget>(d, "vinculoOrigem");
        auto* result = testing_support::formField<QLabel>(d, QStringLiteral("Resultado"));
        auto press = [d](const char* text) {
            withText<QPushButton>(d, QString::fromUtf8(text))->click();
        };
        origin->setCurrentRow(0);
        // Blanked so that any text found after the press must have been written by it.
        result->setText(QString());
        press("▲ Subir"); // already first: nothing moves, the result line is written again
        EXPECT_EQ(sides(link.origem), sides(before));
        EXPECT_FALSE(result->text().isEmpty());
        origin->setCurrentRow(1);
        // The last row cannot go down, so the order stays.
        press("▼ Descer");
        EXPECT_EQ(sides(link.origem), sides(before));
        press("▲ Subir");
        EXPECT_EQ(link.origem[0].molde, "costas");
        // The selection follows the moved side, so the next press moves that same side back.
        EXPECT_EQ(origin->currentRow(), 0);
        press("▼ Descer");
        EXPECT_EQ(sides(link.origem), sides(before));
        // Reverses the order and flips each direction: front false, back true becomes back false,
        // front true. A second press restores both.
        press("Inverter tudo");
        EXPECT_EQ(link.origem[0].molde, "costas");
        EXPECT_FALSE(link.origem[0].inverte);
        EXPECT_TRUE(link.origem[1].inverte);
        EXPECT_EQ(origin->item(1)->checkState(), Qt::Checked);
        press("Inverter tudo");
        EXPECT_EQ(sides(link.origem), sides(before));
        okButton(d)->click();
    }));
    EXPECT_EQ(sides(link.origem), sides(before));
}

TEST_F(SeamLinkEditor, ConfirmTakesEveryControl)
{
    // Without sizes the grading box is disabled, yet the link's true `gradua` must survive
    // confirming.
    draft.setSizes({}, "");
    // No control shows the id, so the editor has to carry it through.
    link.id = "v7";
    link.gradua = true;
    ASSERT_TRUE(run(false, [](QDialog* d) {
        using testing_support::formField;
        auto* grading = withText<QCheckBox>(d, QString::fromUtf8("Ajustar a gradação"), true);
        EXPECT_FALSE(grading->isEnabled()); // no sizes: disabled, its state kept
        EXPECT_TRUE(grading->isChecked());
        // Entered in millimetres and shown in the display unit: -5 becomes "− 0,50 cm", with a
        // true minus sign.
        named<QDoubleSpinBox>(d, "vinculoFolga")->setValue(-5);
        EXPECT_TRUE(formField<QLabel>(d, QStringLiteral("Resultado"))
                        ->text()
                        .contains(QString::fromUtf8(" \u2212 0,50 cm = <b>")));
        formField<QComboBox>(d, QStringLiteral("Ponta que anda"))->setCurrentIndex(1);
        auto* cut = formField<QSpinBox>(d, QStringLiteral("Corte para alongar"));
        // The box's minimum is 2 %, so 1 is raised to 2 and stored as 0.02. The curve mode chosen
        // next disables the box, but its value is still taken.
        cut->setValue(1);
        EXPECT_EQ(cut->value(), 2);
        named<QRadioButton>(d, "vinculoCurva")->setChecked(true);
        EXPECT_FALSE(cut->isEnabled());
        // Only disables the dependent notch box; its tick stays, so `piques_emendas` is still true
        // at the end.
        named<QCheckBox>(d, "vinculoPiques")->setChecked(false);
        EXPECT_FALSE(withText<QCheckBox>(d, QStringLiteral("e um pique"), true)->isEnabled());
        named<QListWidget>(d, "vinculoOrigem")->item(0)->setCheckState(Qt::Checked);
        withText<QCheckBox>(d, QString::fromUtf8("Ajustar sozinho quando a origem mudar"))
            ->setChecked(false);
        okButton(d)->click();
    }));
    EXPECT_EQ(link.id, "v7");
    EXPECT_DOUBLE_EQ(link.folga, -5);
    EXPECT_EQ(link.modo, pattern::LinkMode::Curva);
    EXPECT_FALSE(link.anda_fim);
    EXPECT_DOUBLE_EQ(link.corte, 0.02);
    EXPECT_FALSE(link.piques);
    EXPECT_TRUE(link.piques_emendas);
    EXPECT_TRUE(link.gradua);
    EXPECT_FALSE(link.ativo);
    EXPECT_TRUE(link.origem[0].inverte);
    EXPECT_FALSE(link.origem[1].inverte);
}

// The callback never closes the dialog, so run() rejects it. "Inverter tudo" has by then changed
// the link itself, which is why the order and direction must be restored, not merely left
// unwritten.
TEST_F(SeamLinkEditor, CancelLeavesTheLinkAsItWas)
{
    link.nome = "Gola";
    EXPECT_FALSE(run(true, [](QDialog* d) {
        named<QDoubleSpinBox>(d, "vinculoFator")->setValue(2);
        named<QLineEdit>(d, "vinculoNome")->setText(QStringLiteral("outro"));
        withText<QPushButton>(d, QStringLiteral("Inverter tudo"))->click();
    }));
    EXPECT_EQ(link.nome, "Gola");
    EXPECT_DOUBLE_EQ(link.fator, 1);
    ASSERT_EQ(link.origem.size(), 2u);
    EXPECT_EQ(link.origem[0].molde, "frente");
    EXPECT_FALSE(link.origem[0].inverte);
}

} // namespace
