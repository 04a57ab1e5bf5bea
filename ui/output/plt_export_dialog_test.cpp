/*
 * Drives the export dialog through its real widgets, found by object name, and checks the option
 * structures, texts and picture it gives back. Settings are cleared before each fixture test, so a
 * dialog starts from defaults unless the test stores values first. A dialog takes its settings
 * when it is built, so tests of remembered values accept one dialog and construct another. The
 * later tests also show the dialog and measure it in every format, which needs the event loop to
 * run between a change and its check.
 */
#include "ui/output/plt_export_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>

#include "core/settings/settings_store.h"
#include "core/units/units.h"
#include "marker/print/print_options.h"
#include "ui/testing/gui_app.h"
#include "ui/testing/widget_pictures.h"

namespace {

// Label height handed to the dialog by its caller. It applies as long as no height is stored, and
// differs from the heights the tests set (9, 15 and 20), so the source of a value can be told.
constexpr double kLabelMm = 12;

class PltExportDialogTest : public ::testing::Test
{
  protected:
    // The application object has to exist before a widget is built, and settings left by an
    // earlier test would change what a new dialog shows.
    void SetUp() override
    {
        testing_support::guiApp();
        testing_support::clearSettings();
    }

    // Finds a widget by type and object name. The ASSERT macros need a function returning void, so
    // a missing widget is reported with EXPECT and its name, and null is returned.
    template <typename W> static W* child(const QWidget& d, const char* name)
    {
        W* w = d.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static void check(const QWidget& d, const char* name, bool on)
    {
        child<QCheckBox>(d, name)->setChecked(on);
    }
    // Selects by the format's data rather than its row, so the tests do not depend on the order of
    // the list.
    static void selectFormat(const QWidget& d, int format)
    {
        QComboBox* f = child<QComboBox>(d, "format");
        f->setCurrentIndex(f->findData(format));
    }
    // The width must be one of the listed entries, since findData() gives -1 for another and the
    // box would lose its selection. The other values have to lie within the spin boxes' ranges, or
    // Qt clamps them: overlap up to 200, marks from 100 to 5000.
    static void setPaper(const QWidget& d, double paper, double margin, double overlap,
                         double marks)
    {
        QComboBox* p = child<QComboBox>(d, "paper");
        p->setCurrentIndex(p->findData(paper));
        child<QDoubleSpinBox>(d, "margin")->setValue(margin);
        child<QDoubleSpinBox>(d, "overlap")->setValue(overlap);
        child<QDoubleSpinBox>(d, "marks")->setValue(marks);
    }
};

// The stored block's defaults are the plot writer's own.
TEST(PltInfoBlockDefaults, AreThoseOfThePlotWriter)
{
    EXPECT_EQ(PltInfoBlock{}.place, PltOptions{}.infoPlace);
    EXPECT_EQ(PltInfoBlock{}.textMm, PltOptions{}.infoTextMm);
}

TEST_F(PltExportDialogTest, TypedPaperWidthsReadAsMetresOrMillimetres)
{
    struct Case
    {
        const char* text;
        double paper;
    };
    // Both sides of the limit at 10 are covered: "9" counts as metres and gives 9000, "1800" is
    // already millimetres. "0" is accepted as a number and means unlimited paper.
    const Case cases[] = {
        {"1,8", 1800},    {"1.8", 1800}, {"1,8 m", 1800},  {"1800", 1800}, {"1800 mm", 1800},
        {"9", 9000},      {"0", 0},      {"letras", 1200}, // keeps the entry selected before
        {"1,20 m", 1200},                                  // the listed entry's own text
    };
    PltExportDialog d(1600, kLabelMm);
    QComboBox* paper = child<QComboBox>(d, "paper");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case starts again from 1200, so the result of an unreadable text shows that the
        // selected entry was kept and not the width of the case before.
        paper->setCurrentIndex(paper->findData(1200.0));
        // Changes the text alone; the selected index stays at 1200, as it does while a user is
        // typing.
        paper->setEditText(QString::fromUtf8(c.text));
        EXPECT_DOUBLE_EQ(d.pltOptions().paper, c.paper);
    }
    // Selecting an entry replaces the typed text, so the width must now come from the entry's
    // data.
    paper->setCurrentIndex(paper->findData(1800.0));
    EXPECT_EQ(paper->currentText(), "1,80 m");
    EXPECT_DOUBLE_EQ(d.pltOptions().paper, 1800);
}

TEST_F(PltExportDialogTest, StoredValuesOutsideTheListsAreAddedOrClamped)
{
    // 1600 is not among the listed widths, 7 lies above the known formats and "xyz" is no known
    // extension: three kinds of stored value the dialog has to cope with on opening.
    settings::setValue("plt/paper", 1600);
    settings::setValue("out/format", 7);
    settings::setValue("matriz/ext", "xyz");
    {
        PltExportDialog d(1600, kLabelMm);
        QComboBox* paper = child<QComboBox>(d, "paper");
        // The unlisted width sits in the last row because it is appended after the fixed ones.
        EXPECT_EQ(paper->currentIndex(), paper->count() - 1);
        EXPECT_EQ(paper->currentText(), "1,60 m");
        EXPECT_DOUBLE_EQ(d.pltOptions().paper, 1600);
        // A format number that is too high ends at ISO Faca, and the -3 below ends at HP-GL: the
        // nearest end of the range in both cases.
        EXPECT_EQ(d.outputFormat(), kFormatIsoFaca);
        EXPECT_EQ(d.facaExtension(), "txt");
    }
    // The first dialog is gone by now, and the new values are seen by the one constructed next.
    settings::setValue("plt/paper", 0);
    settings::setValue("out/format", -3);
    PltExportDialog d(1600, kLabelMm);
    EXPECT_EQ(child<QComboBox>(d, "paper")->currentText(), "Sem limite (uma faixa)");
    EXPECT_EQ(d.outputFormat(), kFormatHpgl);
}

TEST_F(PltExportDialogTest, ContentsAreRememberedPerFormat)
{
    // With cleared settings the dialog opens on a plot format, so these edits belong to that
    // format and must be found again after the visits to the cutters.
    PltExportDialog d(1600, kLabelMm);
    check(d, "grain", true);
    check(d, "labels", true);
    child<QDoubleSpinBox>(d, "labelHeight")->setValue(15);

    for (int cutter : {kFormatIso6983, kFormatIsoFaca}) {
        SCOPED_TRACE(cutter);
        selectFormat(d, cutter);
        // The labels and grain chosen for the plot must not leak into the cutter's contents, which
        // start from their own defaults.
        EXPECT_EQ(d.contents(), isoDefaultContents());
        check(d, "grain", true); // hidden, and still left out of a cutter file
        EXPECT_FALSE(d.contents().grain);
        EXPECT_EQ(d.contents().labelMm, 0);
        EXPECT_TRUE(child<QCheckBox>(d, "grain")->isHidden());
    }
    // Coming back brings the plot's own choices, including the height of 15, although the shared
    // check boxes served other formats in between.
    selectFormat(d, kFormatHpgl);
    EXPECT_TRUE(d.contents().grain);
    EXPECT_DOUBLE_EQ(d.contents().labelMm, 15);

    selectFormat(d, kFormatDxfAama);
    EXPECT_EQ(d.contents(), dxfDefaultContents());
    EXPECT_EQ(child<QLabel>(d, "contentsHint")->text(),
              "Sem contorno o software da mesa não reconhece as peças.");
    EXPECT_TRUE(child<QGroupBox>(d, "calibrationGroup")->isHidden());
    EXPECT_TRUE(child<QGroupBox>(d, "paperGroup")->isHidden());
    EXPECT_EQ(child<QGroupBox>(d, "contentsGroup")->title(), "O que vai no arquivo · DXF-AAMA");
}

// A label height of 0 in the contents means no labels. The switch gives 0 without touching the
// spin box, which is how the height of 20 returns when labels are switched on again.
TEST_F(PltExportDialogTest, LabelSwitchKeepsTheLastHeight)
{
    PltExportDialog d(1600, kLabelMm);
    EXPECT_DOUBLE_EQ(d.contents().labelMm, kLabelMm); // no stored height: the caller's
    child<QDoubleSpinBox>(d, "labelHeight")->setValue(20);
    check(d, "labels", false);
    EXPECT_EQ(d.contents().labelMm, 0);
    // The size is part of the label, so its box is of no use while labels are off.
    EXPECT_FALSE(child<QCheckBox>(d, "size")->isEnabled());
    check(d, "labels", true);
    EXPECT_DOUBLE_EQ(d.contents().labelMm, 20);
}

TEST_F(PltExportDialogTest, StripSummaryAndDrawing)
{
    PltExportDialog d(1600, kLabelMm);
    EXPECT_EQ(d.summaryText(),
              QString("Sem limite de papel: o risco sai numa faixa só, com %1 de largura.")
                  .arg(units::format(1600)));

    // Usable width is the paper less both margins: 2000 - 2 * 10 = 1980, enough for 1600 of fabric
    // in one strip.
    setPaper(d, 2000, 10, 20, 500);
    EXPECT_EQ(d.summaryText(), QString("Tecido de %1 cabe no papel (%2 úteis): uma faixa só.")
                                   .arg(units::format(1600), units::format(1980)));

    // Now 1000 - 20 = 980 is usable, less than the fabric. Two strips sharing 20 mm must cover
    // 1600, so each is (1600 + 20) / 2 = 810 wide, and the second starts at 790.
    setPaper(d, 1000, 10, 20, 500);
    EXPECT_EQ(d.summaryText(),
              QString("Tecido de %1 é maior que o papel útil (%2): <b>2 faixas</b> de %3, com %4 "
                      "de sobreposição e marcas de emenda numeradas a cada %5.")
                  .arg(units::format(1600), units::format(980), units::format(810),
                       units::format(20), units::format(500)));
    const QImage drawing = d.stripDrawing();
    ASSERT_EQ(drawing.size(), QSize(640, 120));
    // One dashed splice line at y = 10 + (790 + 10) / 16 = 60, with a cross at x = 40.
    auto reddish = [&](int x, int y) {
        const QColor c = drawing.pixelColor(x, y);
        return c.red() > c.green() + 40 && c.red() > c.blue() + 40;
    };
    // The arms of a cross reach from y = 55 to 65. Row 56 is clear of the dashed line at 60 and of
    // the second band, which starts at about 59.4, so red there can come only from a cross. The
    // next one is 90 pixels on, at 130.
    EXPECT_TRUE(reddish(40, 56));
    EXPECT_TRUE(reddish(130, 56));
    EXPECT_FALSE(reddish(85, 56)); // between two crosses
    EXPECT_FALSE(reddish(40, 30)); // inside the first strip
    // The picture is kept for looking at; the test compares nothing with it.
    drawing.save(testing_support::picturePath("plt_export_strips.png"));
}

TEST_F(PltExportDialogTest, InformationLineNamesTheItemsAndWarnsWhenThereIsNoRoom)
{
    PltExportDialog d(1600, kLabelMm);
    // The full list appears although the block is still switched off: the line names the chosen
    // items whatever the check box says.
    EXPECT_EQ(d.infoLineText(), "Sai: cliente, aproveitamento e peças, comprimento e largura, "
                                "consumo, modelo e grade, tecido, data…");
    setPaper(d, 1650, 20, 20, 500); // 1610 usable: no room for a block beside 1600 of fabric
    QComboBox* place = child<QComboBox>(d, "infoPlace");
    place->setCurrentIndex(place->findData(2));
    // Place 2 has no room on this paper, yet the warning is held back until the block is switched
    // on, as the next step shows.
    EXPECT_FALSE(d.infoLineText().contains("\n"));
    check(d, "infoOn", true);
    EXPECT_TRUE(d.infoLineText().endsWith(
        "\nO papel não tem sobra fora do tecido: as informações vão para o fim do risco."))
        << d.infoLineText().toStdString();
    EXPECT_TRUE(d.markerInfoEnabled());
    // The box stays ticked here; the format alone turns the block off.
    selectFormat(d, kFormatDxfAama);
    EXPECT_FALSE(d.markerInfoEnabled());

    // Clearing the flags through the shared key table keeps this in step with the table when an
    // item is added. The choice is saved to the settings, and a second dialog is built to read it.
    PrintOptions none;
    for (const PltInfoKey& k : pltInfoKeys)
        none.flagForKey(k.key) = false;
    savePltInfoOptions(none);
    PltExportDialog e(1600, kLabelMm);
    EXPECT_EQ(e.infoLineText(), "Nenhuma informação marcada.");
}

// The reset covers the cutter profile's own fields. The extension and the scale are put back into
// the expected profile by hand because they survive it; whatever else the test changed must equal
// the generic profile again.
TEST_F(PltExportDialogTest, ResetRestoresTheGenericProfileButKeepsTheExtension)
{
    PltExportDialog d(1600, kLabelMm);
    QComboBox* ext = child<QComboBox>(d, "isoExtension");
    ext->setCurrentIndex(ext->findData("nc"));
    child<QLineEdit>(d, "isoDown")->setText(" M14 ");
    child<QPlainTextEdit>(d, "isoHeader")->setPlainText("%\nG71");
    child<QSpinBox>(d, "isoDecimals")->setValue(4);
    child<QDoubleSpinBox>(d, "isoFeedRate")->setValue(3000);
    // The box takes percent and the profile holds a factor, so 100.2 is expected as 1.002.
    child<QDoubleSpinBox>(d, "scaleX")->setValue(100.2);
    EXPECT_EQ(d.isoProfile().down, "M14"); // trimmed
    EXPECT_DOUBLE_EQ(d.isoProfile().scaleX, 1.002);

    child<QPushButton>(d, "isoReset")->click();
    IsoProfile expected = genericIsoProfile();
    expected.extension = "nc";
    expected.scaleX = 1.002;
    EXPECT_EQ(d.isoProfile(), expected);
    // After the reset the feed rate shows words instead of a number, meaning that no feed rate is
    // written to the file.
    EXPECT_EQ(child<QDoubleSpinBox>(d, "isoFeedRate")->text(), "não escrever");
}

TEST_F(PltExportDialogTest, CancelStoresNothingAndSaveStoresEverything)
{
    settings::setValue("plt/font", 9); // an old key: read, never written
    // Taken after the old key is stored, so the comparison after Cancel covers the whole settings
    // file and would show a write to any key.
    const QByteArray before = testing_support::settingsFileBytes();
    // The order matters: the frame is switched off while the plot format is still shown, so it
    // must be stored with HP-GL's contents. The switch to ISO Faca follows, and that is the format
    // to be remembered.
    auto edit = [](PltExportDialog& d) {
        setPaper(d, 1300, 12, 30, 600);
        child<QRadioButton>(d, "fileEach")->setChecked(true);
        child<QDoubleSpinBox>(d, "scaleY")->setValue(99.5);
        check(d, "frame", false);
        selectFormat(d, kFormatIsoFaca);
        check(d, "facaFlip", true);
        child<QDoubleSpinBox>(d, "facaDepth")->setValue(4);
        check(d, "infoOn", true);
    };
    {
        // Runs the same edits as the accepted dialog below, so the button is the sole difference
        // between the two.
        PltExportDialog d(1600, kLabelMm);
        edit(d);
        d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
    EXPECT_EQ(testing_support::settingsFileBytes(), before);

    {
        PltExportDialog d(1600, kLabelMm);
        edit(d);
        d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    // Nothing is carried over in memory: a third dialog can know the values only from the
    // settings.
    PltExportDialog again(1600, kLabelMm);
    EXPECT_EQ(again.outputFormat(), kFormatIsoFaca);
    EXPECT_TRUE(again.separateFiles());
    EXPECT_TRUE(again.facaOptions().depth == 4 && !again.facaOptions().flipY);
    // Entered as 99.5 percent, returned as a factor.
    EXPECT_DOUBLE_EQ(again.facaOptions().scaleY, 0.995);
    EXPECT_FALSE(again.markerInfoEnabled()); // ISO Faca carries no block
    // The frame and label height are remembered per format, so HP-GL has to be shown before its
    // contents can be read.
    selectFormat(again, kFormatHpgl);
    const PltOptions back = again.pltOptions();
    EXPECT_DOUBLE_EQ(back.paper, 1300);
    EXPECT_DOUBLE_EQ(back.margin, 12);
    EXPECT_DOUBLE_EQ(back.overlap, 30);
    EXPECT_DOUBLE_EQ(back.marks, 600);
    EXPECT_FALSE(back.contents.frame);
    EXPECT_DOUBLE_EQ(back.contents.labelMm, 9); // from the old key, now stored per format
    EXPECT_EQ(settings::value("out/hpgl/labelMm").toDouble(), 9);
    EXPECT_EQ(settings::value("plt/font").toInt(), 9);
    // The block's switch is stored even though the accepted format carries no block, so it is
    // still on when a plot format is chosen again.
    EXPECT_TRUE(settings::value("pltInfo/on").toBool());
}

// A cutter file written after a plot leaves the plot options of the batch queue as they were:
// the last plot format with its contents (labels, grain, frame), not the cutter file's outline.
TEST_F(PltExportDialogTest, LastPlotOptionsOutliveACutterFile)
{
    const auto accept = [](PltExportDialog& d) {
        d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    };
    {
        // Accepting HP-GL/2 makes it the last plot format. Internals are switched off as a mark by
        // which its remembered contents can be recognised later.
        PltExportDialog d(1600, kLabelMm);
        selectFormat(d, kFormatHpgl2);
        check(d, "internals", false);
        accept(d);
    }
    {
        // The cutter file is now the last thing accepted, but it must leave the remembered plot
        // format and contents alone.
        PltExportDialog d(1600, kLabelMm);
        selectFormat(d, kFormatIsoFaca);
        accept(d);
    }
    // These dialogs are never accepted, so showing one format leaves nothing behind for the next
    // round. HP-GL/2 is in the list too, to check that the live and the remembered contents agree.
    for (const int shown : {kFormatIsoFaca, kFormatIso6983, kFormatDxfAama, kFormatHpgl2}) {
        SCOPED_TRACE(shown);
        PltExportDialog d(1600, kLabelMm);
        selectFormat(d, shown);
        const PltOptions o = d.lastPltOptions();
        EXPECT_TRUE(o.hpgl2);
        EXPECT_EQ(o.contents.labelMm, kLabelMm);
        EXPECT_TRUE(o.contents.grain && o.contents.frame && o.contents.contour);
        EXPECT_FALSE(o.contents.internals);
        // Paper does not depend on the format, so both ways of reading the options must give the
        // same width.
        EXPECT_EQ(o.paper, d.pltOptions().paper);
    }
    // Showing HP-GL, the options are HP-GL's as the boxes stand.
    PltExportDialog d(1600, kLabelMm);
    // A plot format on screen takes precedence over the remembered HP-GL/2. Internals are on here,
    // which shows that its contents are not mixed into HP-GL's.
    selectFormat(d, kFormatHpgl);
    check(d, "grain", false);
    EXPECT_FALSE(d.lastPltOptions().hpgl2);
    EXPECT_FALSE(d.lastPltOptions().contents.grain);
    EXPECT_TRUE(d.lastPltOptions().contents.internals);
}

TEST_F(PltExportDialogTest, OpensTallEnoughForItsContentsWithinTheScreen)
{
    struct Case
    {
        QRect available;
        int wanted;
        QSize size;
    };
    // The wanted height is raised to 760 at least and then limited to 90 % of the screen: 1400
    // becomes 1080 on a screen of 1200. On one of 600 the limit gives 540 and wins over the
    // minimum; the width of 780 also shrinks there.
    const Case cases[] = {
        {{0, 0, 1920, 1200}, 980, {780, 980}},   // room for everything
        {{0, 0, 1920, 1200}, 1400, {780, 1080}}, // 90 % of the screen at most
        {{0, 0, 1920, 1200}, 500, {780, 760}},   // never below the usual height
        {{0, 0, 700, 600}, 980, {660, 540}},     // a small screen
    };
    for (const Case& c : cases)
        EXPECT_EQ(PltExportDialog::openingSize(c.available, c.wanted), c.size);

    for (int format = 0; format < kFormatCount; ++format) {
        SCOPED_TRACE(format);
        // Stored before the dialog is built, so it opens on the format instead of being switched
        // to it.
        settings::setValue("out/format", format);
        PltExportDialog d(1600, kLabelMm);
        d.show();
        EXPECT_LE(d.width(), 780);
        // At the height it asks for, nothing of the format's groups is hidden below.
        d.resize(780, d.wantedHeight(780));
        // Resizing and layout work is partly delivered as events. Without this the scroll bar
        // could still hold its range from before the resize.
        QApplication::processEvents();
        // A maximum of 0 means the scroll area has nothing to scroll.
        EXPECT_EQ(d.findChild<QScrollArea*>()->verticalScrollBar()->maximum(), 0);
        EXPECT_TRUE(
            testing_support::savePicture(d, QString("plt_export_dialog_%1.png").arg(format)));
    }
}

// One size for every format: the dialog opens at the same size and place whichever format it
// opens on, keeps them while the format changes, and fits each format there without scrolling;
// the format list drops below its box, each entry where it was the last time.
TEST_F(PltExportDialogTest, KeepsOneSizeAndPlaceWhateverTheFormat)
{
    std::vector<int> heights;
    for (int opened = 0; opened < kFormatCount; ++opened) {
        SCOPED_TRACE(opened);
        settings::setValue("out/format", opened);
        PltExportDialog d(1600, kLabelMm);
        // The wanted height is asked for each format the dialog opens on; the last check of the
        // test needs them all to be equal.
        heights.push_back(d.wantedHeight(780));
        d.resize(780, heights.back());
        d.show();
        QApplication::processEvents();
        // Read after the events have run, when the window has settled; the formats shown below are
        // compared with this rectangle.
        const QRect place = d.geometry();
        for (int format = 0; format < kFormatCount; ++format) {
            SCOPED_TRACE(format);
            selectFormat(d, format);
            QApplication::processEvents();
            EXPECT_EQ(d.geometry(), place);
            EXPECT_EQ(d.findChild<QScrollArea*>()->verticalScrollBar()->maximum(), 0);
            // Pictures are saved in the first round alone, because the later rounds would write
            // the same file names again.
            if (opened == 0) {
                EXPECT_TRUE(testing_support::savePicture(
                    d, QString("plt_export_dialog_kept_%1.png").arg(format)));
            }
        }
        QComboBox* format = child<QComboBox>(d, "format");
        QStyleOptionComboBox option;
        option.initFrom(format);
        // With this style hint at 0 Qt opens the list under the box. Otherwise it lays the list
        // over the box with the current entry on top of it, and the rows would shift with the
        // selection.
        EXPECT_EQ(format->style()->styleHint(QStyle::SH_ComboBox_Popup, &option, format), 0);
    }
    // Counting the heights equal to the first one must give the number of formats, so a single
    // format that asks for another height fails the test.
    EXPECT_EQ(std::count(heights.begin(), heights.end(), heights.front()), kFormatCount);
}

} // namespace
