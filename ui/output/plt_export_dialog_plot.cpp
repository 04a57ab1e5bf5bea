// The groups of the plot formats (HP-GL, HP-GL/2): the plotter paper with its strip summary
// and drawing, and the information block; and the options the plot writers take.
#include "ui/output/plt_export_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

#include "core/units/units.h"
#include "io/export/plt_strips.h"
#include "marker/print/print_options.h"
#include "ui/foundation/length_spin.h"
#include "ui/foundation/theme.h"
#include "ui/output/internal/dialog_parts.h"
#include "ui/output/plt_info_dialog.h"

using namespace output_dialog;

namespace {

// Widths offered in the list, in millimetres. Each is stored as item data beside its metre text,
// so a selected entry is read back as a number without parsing what is shown.
const double kPaperWidths[] = {900, 1000, 1200, 1300, 1550, 1650, 1800, 1850, 2000, 2200};

// Formats millimetres as metres with two decimals in the current locale, so 1550 reads "1,55 m"
// where the decimal sign is a comma. The text is rounded to the centimetre; the exact width has to
// travel as the item's data.
QString paperEntry(double mm)
{
    return QStringLiteral("%1 m").arg(QLocale().toString(mm / 1000, 'f', 2));
}

} // namespace

// Reads a width typed by hand, in metres or millimetres, and returns millimetres. Unit letters are
// dropped, not interpreted: the size of the number decides the unit. Text that is no number gives
// nullopt, which pltOptions() takes as "keep the selected entry".
std::optional<double> parsePaperWidth(const QString& text)
{
    QString t = text;
    t.remove(QStringLiteral("mm"));
    t.remove(QLatin1Char('m'));
    // The comma becomes a point and the C locale does the parsing, so "1,8" and "1.8" give the
    // same width whatever the user's locale is.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    t = t.trimmed();
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    // Below 10 the number is taken as metres, from 10 up as millimetres: "1,8" becomes 1800, "9"
    // becomes 9000, while "1800 mm" stays 1800. Zero stays zero, the value for unlimited paper.
    return v < 10 ? v * 1000 : v;
}

// Builds the paper controls from the stored settings. updateSummary() writes to summary_ and
// drawing_ and reads the spin boxes through pltOptions(), so this group and the information group
// must exist before it first runs.
void PltExportDialog::buildPaperGroup(const OutputSettings& s)
{
    paperGroup_ = new QGroupBox(QStringLiteral("Papel do plotter"));
    auto* form = new QFormLayout(paperGroup_);
    paper_ = new QComboBox;
    paper_->setEditable(true);
    // Typed text must not become a list entry: Qt would insert it without data, and pltOptions()
    // takes the width of a listed entry from its data.
    paper_->setInsertPolicy(QComboBox::NoInsert);
    // Width 0 stands for unlimited paper throughout: here, in the stored setting and in the
    // options given to the strip planner.
    paper_->addItem(QStringLiteral("Sem limite (uma faixa)"), 0.0);
    for (double w : kPaperWidths)
        paper_->addItem(paperEntry(w), w);
    // A stored width that is not in the list, such as 1600, is appended as an entry of its own.
    // This has to come before the selection below, which looks the entry up by its data.
    if (s.paper > 0 && paper_->findData(s.paper) < 0)
        paper_->addItem(paperEntry(s.paper), s.paper);
    selectData(paper_, s.paper > 0 ? s.paper : 0.0);
    paper_->setToolTip(QStringLiteral(
        "Largura do rolo de papel (boca da plota). Digite outro valor em mm se precisar."));
    form->addRow(QStringLiteral("Largura do papel"), paper_);
    margin_ = lengthSpin(0, 100, s.margin);
    margin_->setToolTip(QStringLiteral("Faixa de cada lado que o plotter não alcança."));
    form->addRow(QStringLiteral("Margem de cada lado"), margin_);
    overlap_ = lengthSpin(0, 200, s.overlap);
    overlap_->setToolTip(
        QStringLiteral("Quanto uma faixa repete da outra na emenda (onde ficam as marcas)."));
    form->addRow(QStringLiteral("Sobreposição na emenda"), overlap_);
    marks_ = lengthSpin(100, 5000, s.marks);
    form->addRow(QStringLiteral("Marca de emenda a cada"), marks_);
    oneFile_ = new QRadioButton(QStringLiteral("Um arquivo: faixas uma depois da outra no rolo"));
    fileEach_ =
        new QRadioButton(QStringLiteral("Um arquivo por faixa (_faixa1.plt, _faixa2.plt…)"));
    // The group makes the two buttons exclusive, which is why separateFiles() can answer from
    // fileEach_ alone. It is a child of the group box and is deleted with it.
    auto* files = new QButtonGroup(paperGroup_);
    files->addButton(oneFile_);
    files->addButton(fileEach_);
    (s.separateFiles ? fileEach_ : oneFile_)->setChecked(true);
    form->addRow(oneFile_);
    form->addRow(fileEach_);
    summary_ = new QLabel;
    summary_->setWordWrap(true);
    // The summary marks the strip count with a bold tag, so the label must treat its text as rich
    // text.
    summary_->setTextFormat(Qt::RichText);
    summary_->setProperty("role", QStringLiteral("value"));
    form->addRow(summary_);
    drawing_ = new QLabel;
    drawing_->setMinimumHeight(80);
    form->addRow(drawing_);

    // The tests find these widgets by name with findChild(), so a name changed here has to change
    // there too.
    setNames({{paperGroup_, "paperGroup"},
              {paper_, "paper"},
              {margin_, "margin"},
              {overlap_, "overlap"},
              {marks_, "marks"},
              {oneFile_, "oneFile"},
              {fileEach_, "fileEach"}});
}

// Builds the controls of the information block. Which items the block holds is not part of this
// group's fields: they are kept in separate stored options, edited through the button and read
// again by updateSummary().
void PltExportDialog::buildInfoGroup(const PltInfoBlock& block)
{
    infoGroup_ = new QGroupBox(QStringLiteral("Informações do risco no PLT"));
    auto* grid = new QGridLayout(infoGroup_);
    infoOn_ =
        new QCheckBox(QStringLiteral("Escrever aproveitamento, peças, cliente, modelo… no risco"));
    infoOn_->setChecked(block.on);
    grid->addWidget(infoOn_, 0, 0, 1, 4);
    infoPlace_ = new QComboBox;
    // The item data, not the position in the list, is what pltOptions() hands over as infoPlace.
    // Entries may be reordered, but their numbers have to stay with their meaning.
    infoPlace_->addItem(QStringLiteral("No início do risco"), 0);
    infoPlace_->addItem(QStringLiteral("No fim do risco"), 1);
    infoPlace_->addItem(QStringLiteral("Na parte superior (fora da ourela)"), 2);
    infoPlace_->addItem(QStringLiteral("Na parte inferior (fora da ourela)"), 3);
    selectData(infoPlace_, block.place);
    infoText_ = lengthSpin(2, 50, block.textMm);
    grid->addWidget(new QLabel(QStringLiteral("Posição")), 1, 0);
    grid->addWidget(infoPlace_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Altura da letra")), 1, 2);
    grid->addWidget(infoText_, 1, 3);
    auto* choose = new QPushButton(QStringLiteral("Escolher informações…"));
    choose->setObjectName(QStringLiteral("chooseInfo"));
    grid->addWidget(choose, 2, 0, 1, 2);
    infoLine_ = hintLabel();
    grid->addWidget(infoLine_, 3, 0, 1, 4);
    // updateSummary() loads the chosen items afresh, so the line below the button follows the
    // choice once the inner dialog has closed.
    connect(choose, &QPushButton::clicked, this, [this] {
        editPltInfoOptions(this);
        updateSummary();
    });

    setNames({{infoGroup_, "infoGroup"},
              {infoOn_, "infoOn"},
              {infoPlace_, "infoPlace"},
              {infoText_, "infoText"}});
}

// Enables or greys the block's controls with its check box. The box itself is left out, otherwise
// switching the block off would also lock the means to switch it on again.
void PltExportDialog::enableInfoGroup()
{
    const bool on = infoOn_->isChecked();
    // Direct children are enough, because Qt passes the disabled state on to the inner parts of a
    // combo or spin box.
    for (QWidget* w : infoGroup_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != infoOn_)
            w->setEnabled(on);
}

// Collects the plot options from the widgets as they stand, saved or not. The contents are those
// of the format now shown, even a cutter format; lastPltOptions() is the variant that corrects
// this.
PltOptions PltExportDialog::pltOptions() const
{
    PltOptions o;
    double w = paper_->currentData().toDouble();
    const QString typed = paper_->currentText().trimmed();
    // Text that matches a listed entry is not parsed, because it may be rounded: a stored 1234
    // shows as "1,23 m" and would come back as 1230. Other text replaces the width if it can be
    // read; "letras" leaves the selected entry's width in place.
    if (!typed.isEmpty() && paper_->findText(typed, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
        if (const std::optional<double> parsed = parsePaperWidth(typed))
            w = *parsed;
    o.paper = w;
    o.margin = margin_->value();
    o.overlap = overlap_->value();
    o.marks = marks_->value();
    o.contents = contents();
    // The boxes hold percent and the writer takes a factor: 100.2 becomes 1.002.
    o.scaleX = scaleX_->value() / 100;
    o.scaleY = scaleY_->value() / 100;
    o.hpgl2 = outputFormat() == kFormatHpgl2;
    o.infoPlace = infoPlace_->currentData().toInt();
    o.infoTextMm = infoText_->value();
    return o;
}

// Gives the options of the last plot format even while a cutter format is shown. Paper, margin,
// overlap, scale and block come from the shared widgets. Contents and language depend on the
// format, so with a cutter format on screen they are taken from pltFormat_ and its remembered
// contents.
PltOptions PltExportDialog::lastPltOptions() const
{
    PltOptions o = pltOptions();
    const int shown = outputFormat();
    const bool plot = isPlot(shown);
    const int format = plot ? shown : pltFormat_;
    o.contents = plot ? contents() : formatContents_[static_cast<size_t>(format)];
    o.hpgl2 = format == kFormatHpgl2;
    return o;
}

bool PltExportDialog::separateFiles() const
{
    return fileEach_->isChecked();
}

// The check box keeps its state when the format changes, so the format is tested as well: a ticked
// box means nothing for a format that is not a plot.
bool PltExportDialog::markerInfoEnabled() const
{
    return infoOn_->isChecked() && isPlot(outputFormat());
}

QString PltExportDialog::summaryText() const
{
    return summary_->text();
}

QString PltExportDialog::infoLineText() const
{
    return infoLine_->text();
}

QImage PltExportDialog::stripDrawing() const
{
    return drawing_->pixmap().toImage();
}

// Recomputes the information line, the strip summary and the drawing from the current widgets and
// the stored item choice. It has to run after a change to any of these, since the three labels
// hold plain copies.
void PltExportDialog::updateSummary()
{
    const PltOptions o = pltOptions();

    const PrintOptions info = loadPltInfoOptions();
    QStringList names;
    const std::pair<bool, const char*> items[] = {
        {info.client, "cliente"},
        {info.utilization, "aproveitamento e peças"},
        {info.lengthWidth, "comprimento e largura"},
        {info.consumption, "consumo"},
        {info.gradeLine, "modelo e grade"},
        {info.fabric, "tecido"},
        {info.date, "data"},
    };
    for (const auto& [on, name] : items)
        if (on)
            names << tr8(name);
    QString line = names.isEmpty()
                       ? QStringLiteral("Nenhuma informação marcada.")
                       : QStringLiteral("Sai: %1…").arg(names.join(QStringLiteral(", ")));
    // The block's room is judged with one line per chosen item: the real lines come from the
    // marker when the file is written, and without any lines the block would take no room.
    PltOptions withBlock = o;
    for (const QString& name : names)
        withBlock.infoLines.push_back(name.toStdString());
    // The planner returns the place the block will really get. A result other than the requested
    // one means there is no room beside the fabric: paper of 1650 with margins of 20 leaves 1610,
    // just 10 more than fabric of 1600.
    if (infoOn_->isChecked() && core::plt::infoPlace(fabricWidth_, withBlock) != o.infoPlace)
        line += QStringLiteral(
            "\nO papel não tem sobra fora do tecido: as informações vão para o fim do risco.");
    infoLine_->setText(line);

    const core::plt::StripPlan plan = core::plt::planStrips(fabricWidth_, o);
    QString text;
    // Unlimited paper is handled first because it has no usable width to quote, although its plan
    // may also be a single strip.
    if (o.paper <= 0)
        text = QStringLiteral("Sem limite de papel: o risco sai numa faixa só, com %1 de largura.")
                   .arg(units::format(fabricWidth_));
    else if (plan.single)
        text = QStringLiteral("Tecido de %1 cabe no papel (%2 úteis): uma faixa só.")
                   .arg(units::format(fabricWidth_), units::format(plan.usable));
    else
        text = QStringLiteral("Tecido de %1 é maior que o papel útil (%2): <b>%3 faixas</b> de %4, "
                              "com %5 de sobreposição e marcas de emenda numeradas a cada %6.")
                   .arg(units::format(fabricWidth_), units::format(plan.usable))
                   .arg(plan.strips.size())
                   .arg(units::format(plan.strips.front().second - plan.strips.front().first),
                        units::format(o.overlap), units::format(o.marks));
    summary_->setText(text);
    drawing_->setPixmap(QPixmap::fromImage(drawStrips(o)));
}

// Draws the fabric with its width running downwards and the strips as translucent bands, so an
// overlap shows as a darker or mixed stripe. The strips come from the same planner as the summary,
// which keeps picture and text in agreement.
QImage PltExportDialog::drawStrips(const PltOptions& o) const
{
    const theme::Palette& pal = theme::palette();
    QImage image(640, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(pal[1]);
    // Written as a negation so that NaN is caught along with zero and negative widths; the scale
    // below divides by this value.
    if (!(fabricWidth_ > 0))
        return image;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Pixels per millimetre across the fabric. For 1600 mm it is 0.0625, so the whole width fills
    // the 100 pixels between the 10-pixel borders.
    const double s = 100 / fabricWidth_;
    const QRectF fabric(10, 10, 620, 100);
    p.setPen(QPen(pal[12], 1));
    p.setBrush(pal[4]);
    p.drawRect(fabric);
    const QColor fills[] = {QColor(56, 199, 255, 70), QColor(255, 176, 32, 70),
                            QColor(115, 217, 115, 70), QColor(184, 153, 255, 70)};
    const core::plt::StripPlan plan = core::plt::planStrips(fabricWidth_, o);
    for (size_t i = 0; i < plan.strips.size(); ++i) {
        const auto [start, end] = plan.strips[i];
        const QRectF band(10, 10 + start * s, 620, (end - start) * s);
        p.setPen(Qt::NoPen);
        p.setBrush(fills[i % 4]);
        p.drawRect(band);
        p.setPen(pal[13]);
        p.drawText(band.adjusted(8, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Faixa %1").arg(i + 1));
        if (i == 0)
            continue;
        // The splice lies in the middle of the overlap. With a strip starting at 790 and an
        // overlap of 20, it is at 800 mm, which is y = 10 + 800 * 0.0625 = 60. The first strip has
        // no neighbour before it and gets none.
        const double y = 10 + (start + o.overlap * 0.5) * s;
        QPen splice(QColor(255, 92, 92), 1, Qt::DashLine);
        p.setPen(splice);
        p.drawLine(QPointF(fabric.left(), y), QPointF(fabric.right(), y));
        p.setPen(QPen(QColor(255, 92, 92), 1));
        // The crosses only suggest the splice marks: they stand at a fixed 90 pixels, from 40 to
        // 580, and do not follow the mark spacing set in the dialog.
        for (double x = 40; x < fabric.right(); x += 90) {
            p.drawLine(QPointF(x - 5, y), QPointF(x + 5, y));
            p.drawLine(QPointF(x, y - 5), QPointF(x, y + 5));
        }
    }
    return image;
}
