/*
 * Checks by pixels that the indicators can be seen in each theme, and by numbers that the theme's
 * contrast helpers behave. The first test applies a theme, builds a Panel, grabs it as an image
 * and looks for the strongest contrast inside the rectangles that the style itself reports for the
 * indicators. The second calls contrastRatio and readableOn directly and needs no widgets.
 */
#include "ui/foundation/themed_style.h"

#include "ui/testing/gui_app.h"
#include "ui/foundation/theme.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyleOptionButton>
#include <QStyleOptionSpinBox>
#include <QVBoxLayout>

namespace {

using theme::Kind;

// The largest contrast between a pixel of `area` in `image` and `ground`.
double strongestContrast(const QImage& image, const QRect& area, const QColor& ground)
{
    // 1 is the ratio of a colour with itself, so an area wholly outside the image yields 1 and
    // fails the thresholds below.
    double best = 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.rect().contains(x, y))
                best = std::max(best, theme::contrastRatio(image.pixelColor(x, y), ground));
    return best;
}

// The controls are created without a parent; adding them to the layout makes them children of
// widget, which deletes them. They are direct children, so their pos() is already in panel
// coordinates.
struct Panel
{
    QWidget widget;
    QCheckBox* unticked = new QCheckBox(QStringLiteral("Linhas internas"));
    QCheckBox* ticked = new QCheckBox(QStringLiteral("Contorno do molde"));
    QRadioButton* radio = new QRadioButton(QStringLiteral("Um arquivo por faixa"));
    QSpinBox* spin = new QSpinBox;
    QDoubleSpinBox* doubleSpin = new QDoubleSpinBox;

    Panel()
    {
        auto* layout = new QVBoxLayout(&widget);
        for (QWidget* w :
             std::initializer_list<QWidget*>{unticked, ticked, radio, spin, doubleSpin})
            layout->addWidget(w);
        ticked->setChecked(true);
        widget.resize(320, 200);
        // Showing the panel activates the layout, which settles the positions that the rectangle
        // helpers read.
        widget.show();
    }
};

// Where the widget w draws its check indicator, in the coordinates of the panel.
QRect indicatorOf(QAbstractButton* w, QStyle::SubElement element)
{
    QStyleOptionButton option;
    option.initFrom(w);
    return w->style()->subElementRect(element, &option, w).translated(w->pos());
}

// Builds the option by hand, with both buttons and the frame present, then moves the rectangle
// from the spin box's coordinates to the panel's.
QRect upButtonOf(QAbstractSpinBox* w)
{
    QStyleOptionSpinBox option;
    option.initFrom(w);
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame |
                         QStyle::SC_SpinBoxEditField;
    option.frame = true;
    return w->style()
        ->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, w)
        .translated(w->pos());
}

} // namespace

// Fusion draws an unticked box and the spin arrows from the window colour, which in the dark
// themes all but vanishes; the themed style draws them from the palette in every theme.
TEST(ThemedStyle, IndicatorsStandOutInEveryTheme)
{
    QApplication& app = testing_support::guiApp();
    for (Kind kind : {Kind::Light, Kind::Dark, Kind::Navy}) {
        SCOPED_TRACE(theme::kindKey(kind).toStdString());
        theme::apply(&app, kind);
        // Built after the theme is applied and anew in each round, so no widget carries over from
        // the previous theme.
        Panel panel;
        const QImage image = panel.widget.grab().toImage();
        // Kept for viewing by eye; the result of save is not checked, so a failed write does not
        // fail the test.
        image.save(
            QString::fromLocal8Bit(qgetenv("TALVORA_BUILD_DIR")) +
            QStringLiteral("/ui/foundation/themed-indicators-%1.png").arg(theme::kindKey(kind)));
        const QColor ground = theme::palette()[theme::WindowBg];
        EXPECT_GE(strongestContrast(
                      image, indicatorOf(panel.unticked, QStyle::SE_CheckBoxIndicator), ground),
                  2.5);
        EXPECT_GE(strongestContrast(image, indicatorOf(panel.ticked, QStyle::SE_CheckBoxIndicator),
                                    ground),
                  2.5);
        EXPECT_GE(strongestContrast(
                      image, indicatorOf(panel.radio, QStyle::SE_RadioButtonIndicator), ground),
                  2.5);
        // The arrows are measured against the field colour, not the window ground, and with a
        // stricter limit than the indicators.
        const QColor field = theme::palette()[theme::FieldBg];
        for (QAbstractSpinBox* spin : {static_cast<QAbstractSpinBox*>(panel.spin),
                                       static_cast<QAbstractSpinBox*>(panel.doubleSpin)})
            EXPECT_GE(strongestContrast(image, upButtonOf(spin), field), 4.0);
    }
    // The theme belongs to the whole application, so the light one is put back for tests that run
    // later in the same process.
    theme::apply(&app, Kind::Light);
}

TEST(ThemeContrast, ReadableShadesKeepTheirHue)
{
    const QColor white(Qt::white);
    const QColor paleYellow(255, 236, 140); // a size colour
    // Confirms the premise: the colour is too faint on white, so readableOn has to change it.
    EXPECT_LT(theme::contrastRatio(paleYellow, white), 1.5);
    const QColor onWhite = theme::readableOn(paleYellow, white);
    EXPECT_GE(theme::contrastRatio(onWhite, white), 4.5);
    // Hue runs from 0 to 1, so 0.02 allows a shift of about 7 degrees.
    EXPECT_NEAR(onWhite.hslHueF(), paleYellow.hslHueF(), 0.02);
    // Already readable: unchanged; on a dark ground the colour is made lighter, not darker.
    const QColor dark(0x15, 0x17, 0x1a);
    EXPECT_EQ(theme::readableOn(paleYellow, dark), paleYellow);
    // This blue has a lightness of about 0.31, (40 + 120) / 2 / 255.
    const QColor navyText = theme::readableOn(QColor(40, 60, 120), dark);
    EXPECT_GT(navyText.lightnessF(), QColor(40, 60, 120).lightnessF());
    // The upper end of the scale: (1 + 0.05) / (0 + 0.05) = 21.
    EXPECT_DOUBLE_EQ(theme::contrastRatio(Qt::black, Qt::white), 21.0);
}
