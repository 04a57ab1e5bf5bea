// The page's widgets, the form and its two modes, the drawings and the preview of the pages.
#include "techsheet/window/sheet_view.h"

#include "cloud/onedrive.h"
#include "cloud/window/widget_interaction.h"
#include "core/settings/settings_store.h"
#include "marker/document.h"
#include "marker/figures.h"
#include "pattern/model_fields.h"
#include "techsheet/sheet_pages.h"
#include "ui/foundation/localize.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace techsheet {
namespace {

// The sheet's pages one under the other, A4 portrait, on a grey desk.
class Pages : public QWidget
{
  public:
    // The sheet is borrowed and read again at each paint. The owner may assign new content to the
    // same object, but must then call fitWidth, because the page count can change.
    explicit Pages(const TechSheet* sheet) : sheet_(sheet) {}

    // Width max(340, w); the height of every page (max(w − 40, 300) wide) with 20 px between.
    void fitWidth(int w)
    {
        // With w = 800 and two pages, a page is 760 wide and about 1074.9 high, so the widget
        // becomes 800 by 2209. The two lower limits agree: at 340 the page is 300 wide with 20 px
        // on either side.
        const int n = pageCount(*sheet_);
        const double a = std::max(w - 40, 300);
        setFixedWidth(std::max(340, w));
        setFixedHeight(static_cast<int>(n * (a * 297 / 210 + 20) + 20));
    }

  protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(205, 210, 218));
        // Repeats the arithmetic of fitWidth from the widget's own width, so both places must
        // change together or the last page would no longer fit the height.
        const double a = std::max(width() - 40, 300);
        const double h = a * 297 / 210;
        const int n = pageCount(*sheet_);
        for (int i = 0; i < n; ++i) {
            // The test below skips pages outside the repainted strip. It extends the page by 4 and
            // 5 px so that the shadow, shifted by 3 and 4, is also redrawn when only its edge is
            // exposed.
            const QRectF page((width() - a) / 2, 20 + i * (h + 20), a, h);
            if (!event->rect().intersects(page.toAlignedRect().adjusted(0, 0, 4, 5)))
                continue;
            p.fillRect(page.translated(3, 4), QColor(0, 0, 0, 40));
            p.fillRect(page, Qt::white);
            // Ten millimetres of an A4 sheet 210 mm wide, scaled to the page on screen: about 36
            // px when the page is 760 px wide.
            const double margin = a / 210 * 10;
            const QRectF content = page.adjusted(margin, margin, -margin, -margin);
            // Whatever drawPage changes in the painter must not reach the desk, shadow and paper
            // of the next page.
            p.save();
            drawPage(p, content, *sheet_, i);
            p.restore();
        }
    }

  private:
    const TechSheet* sheet_;
};

// The preview's scroll area: the pages follow its width.
class Scroll : public QScrollArea
{
  public:
    explicit Scroll(QWidget* parent) : QScrollArea(parent) {}
    void setPages(Pages* pages) { pages_ = pages; }

  protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QScrollArea::resizeEvent(event);
        // Resize events can arrive before setPages has run, hence the test. The viewport's width
        // leaves out a visible vertical scroll bar, so the pages are not cut at the right.
        if (pages_)
            pages_->fitWidth(viewport()->width());
    }

  private:
    Pages* pages_ = nullptr;
};

std::string utf8(const QString& text)
{
    return text.toStdString();
}

} // namespace

// Builds the form on the left and the commands, file bar and pages on the right, then runs a first
// refresh. The form's fields stay blank until fillForm runs.
View::View(SheetSource* source, QWidget* parent)
    : QWidget(parent), source_(source), ui_(std::make_unique<cloud::WidgetInteraction>(this))
{
    // The file and print dialogs sit behind replaceable callables. chooseDrawing goes through
    // askOpenPath, so it can be driven without a modal dialog.
    askOpenPath = [](QWidget* p, const QString& title, const QString& folder,
                     const QString& filter) {
        return QFileDialog::getOpenFileName(p, title, folder, filter);
    };
    askSavePath = [](QWidget* p, const QString& title, const QString& suggestion,
                     const QString& filter) {
        return QFileDialog::getSaveFileName(p, title, suggestion, filter);
    };
    askPrinter = [](QWidget* p, QPrinter& printer) {
        QPrintDialog dialog(&printer, p);
        dialog.setWindowTitle(tr("Imprimir ficha técnica"));
        return dialog.exec() == QDialog::Accepted;
    };
    // Each start() begins the 900 ms again, so text typed without a longer pause is committed
    // once, after the last key.
    commitTimer_.setSingleShot(true);
    commitTimer_.setInterval(900);
    connect(&commitTimer_, &QTimer::timeout, this, &View::commitForm);

    auto* page = new QHBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    // Left: the form.
    auto* left = new QScrollArea(this);
    left->setFixedWidth(360);
    left->setWidgetResizable(true);
    left->setFrameShape(QFrame::NoFrame);
    left->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* form = new QWidget(left);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(12, 12, 12, 12);
    auto* data = new QGroupBox(tr("Dados do modelo"), form);
    auto* fields = new QFormLayout(data);
    // The field table is walked twice: single-line fields go here, and multi-line ones get a group
    // each below the drawings. Both passes register their editor by key, and fillForm and
    // commitForm loop over those maps, so a new table entry needs no further code here.
    for (const pattern::ModelField& f : pattern::kModelFields) {
        if (f.multiLine)
            continue;
        auto* edit = new QLineEdit(data);
        fields->addRow(tr(f.label), edit);
        lineEdits_[f.key] = edit;
        // Fires on Enter or when the field loses focus, so single-line fields need no timer.
        connect(edit, &QLineEdit::editingFinished, this, &View::commitForm);
    }
    column->addWidget(data);
    auto* drawings = new QGroupBox(tr("Desenho técnico"), form);
    auto* grid = new QGridLayout(drawings);
    addDrawingSlot(grid, 0, true);
    addDrawingSlot(grid, 1, false);
    auto* note = new QLabel(tr("Desenho ou foto da peça pronta (PNG ou JPG), feito em qualquer "
                               "programa. Fica guardado com a ficha."),
                            drawings);
    note->setWordWrap(true);
    note->setProperty("role", QStringLiteral("hint"));
    grid->addWidget(note, 3, 0, 1, 2);
    column->addWidget(drawings);
    for (const pattern::ModelField& f : pattern::kModelFields)
        if (f.multiLine)
            addTextGroup(column, tr(f.label), f.key, tr(f.example));
    column->addStretch();
    left->setWidget(form);
    page->addWidget(left);

    // Right: the commands, the file bar and the pages.
    auto* right = new QWidget(this);
    auto* rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    rightColumn->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(12, 8, 12, 8);
    bar->setSpacing(6); // the page column around it lays out without gaps
    auto* hint = new QLabel(tr("A ficha é montada da modelagem aberta. Logo e nome da empresa vêm "
                               "do cabeçalho da janela Impressão do Encaixe."),
                            right);
    hint->setWordWrap(true);
    hint->setProperty("role", QStringLiteral("hint"));
    bar->addWidget(hint, 1);
    // Buttons appear in the order of the calls; the hint's stretch of 1 pushes them to the right
    // edge.
    const auto command = [&](const QString& text, const QString& tip, void (View::*run)()) {
        auto* b = new QPushButton(text, right);
        b->setToolTip(tip);
        connect(b, &QPushButton::clicked, this, run);
        bar->addWidget(b);
    };
    command(tr("Abrir ficha…"),
            tr("Abre uma ficha técnica salva (.fch) para ver, mudar os textos e imprimir de novo."),
            &View::chooseAndOpen);
    command(tr("Salvar ficha…"),
            tr("Guarda esta ficha num arquivo (.fch) com os moldes, as medidas, os textos e as "
               "imagens. Depois dá para abrir de novo mesmo com outra modelagem aberta."),
            &View::saveAs);
    bar->addSpacing(10);
    command(tr("Imprimir…"), QString(), &View::print);
    command(tr("Salvar PDF…"), QString(), &View::exportPdf);
    rightColumn->addLayout(bar);

    fileBar_ = new QWidget(right);
    fileBar_->setObjectName(QStringLiteral("FichaArquivo"));
    fileBar_->setAttribute(Qt::WA_StyledBackground);
    fileBar_->setStyleSheet(QStringLiteral(
        "#FichaArquivo{background:#7e3ff2;} #FichaArquivo QLabel{color:white;font-weight:600;}"));
    auto* fileRow = new QHBoxLayout(fileBar_);
    fileRow->setContentsMargins(12, 6, 12, 6);
    fileLabel_ = new QLabel(fileBar_);
    fileRow->addWidget(fileLabel_, 1);
    auto* back = new QPushButton(tr("Voltar para a modelagem aberta"), fileBar_);
    connect(back, &QPushButton::clicked, this, &View::backToPattern);
    fileRow->addWidget(back);
    fileBar_->hide();
    rightColumn->addWidget(fileBar_);

    // This label and the scroll area below share the same space: refresh shows the label when the
    // sheet has no moulds and the pages otherwise.
    emptyLabel_ = new QLabel(
        tr("Abra ou desenhe uma modelagem com moldes para montar a ficha técnica."), right);
    emptyLabel_->setAlignment(Qt::AlignCenter);
    emptyLabel_->setWordWrap(true);
    rightColumn->addWidget(emptyLabel_);

    auto* scroll = new Scroll(right);
    scroll->setFrameShape(QFrame::NoFrame);
    // Pages fixes its own size from the width it is given, so the scroll area must not resize it.
    scroll->setWidgetResizable(false);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setAlignment(Qt::AlignHCenter);
    // Pages keeps the address of sheet_, which remains valid because refresh assigns into that
    // member instead of replacing the object.
    auto* pages = new Pages(&sheet_);
    scroll->setWidget(pages);
    scroll->setPages(pages);
    scroll_ = scroll;
    pages_ = pages;
    rightColumn->addWidget(scroll_, 1);
    page->addWidget(right, 1);

    // Must come last: refresh touches the file bar, both labels, the thumbnails and the pages,
    // which all have to exist by then.
    refresh();
}

// Defined here because widget_interaction.h is included in this file, so the object owned by ui_
// is a complete type where it is deleted.
View::~View() = default;

// Fills rows 0 to 2 of one grid column with thumbnail, choose button and remove button; the hint
// occupies row 3 across both columns. The widgets are stored by side so that updateDrawingSlots
// can find them.
void View::addDrawingSlot(QGridLayout* grid, int column, bool front)
{
    auto* thumb = new QLabel(grid->parentWidget());
    thumb->setFixedSize(140, 140);
    thumb->setAlignment(Qt::AlignCenter);
    thumb->setStyleSheet(
        QStringLiteral("QLabel{border:1px solid #c8ccd4;background:#ffffff;color:#888888}"));
    grid->addWidget(thumb, 0, column);
    auto* choose = new QPushButton(front ? tr("Frente…") : tr("Costas…"), grid->parentWidget());
    connect(choose, &QPushButton::clicked, this, [this, front] { chooseDrawing(front); });
    grid->addWidget(choose, 1, column);
    auto* remove = new QPushButton(tr("Remover"), grid->parentWidget());
    connect(remove, &QPushButton::clicked, this, [this, front] { removeDrawing(front); });
    grid->addWidget(remove, 2, column);
    (front ? frontThumb_ : backThumb_) = thumb;
    (front ? frontRemove_ : backRemove_) = remove;
}

void View::addTextGroup(QVBoxLayout* layout, const QString& title, const std::string& key,
                        const QString& placeholder)
{
    auto* group = new QGroupBox(title, layout->parentWidget());
    auto* inner = new QVBoxLayout(group);
    auto* edit = new QPlainTextEdit(group);
    edit->setMinimumHeight(90);
    edit->setPlaceholderText(placeholder);
    inner->addWidget(edit);
    layout->addWidget(group);
    textEdits_[key] = edit;
    // A plain text edit has no editingFinished signal, so each change restarts the commit timer.
    // setPlainText emits the same signal, and without the filling_ test loading the form would
    // schedule a commit of its own.
    connect(edit, &QPlainTextEdit::textChanged, this, [this] {
        if (!filling_)
            commitTimer_.start();
    });
}

// Gives null for an unknown key and also for the key of a multi-line field, which is found through
// textEdit.
QLineEdit* View::lineEdit(const std::string& key) const
{
    const auto it = lineEdits_.find(key);
    return it == lineEdits_.end() ? nullptr : it->second;
}

QPlainTextEdit* View::textEdit(const std::string& key) const
{
    const auto it = textEdits_.find(key);
    return it == textEdits_.end() ? nullptr : it->second;
}

// Only remembers the document and its title. The sheet's marker block changes at the next refresh
// while no file is open.
void View::setMarker(Document* document, const QString& tabTitle)
{
    marker_ = document;
    markerTitle_ = tabTitle;
}

void View::rebuildFromCurrent()
{
    // If the user declines to leave an opened file, the path stays and the two calls below reload
    // that file's fields. If they agree, the path has to be cleared first, because currentFields
    // and refresh choose their source by it.
    if (!openedPath_.isEmpty() && confirmLeave())
        openedPath_.clear();
    fillForm();
    refresh();
}

// An empty openedPath_ means the open pattern supplies the data; otherwise the sheet in memory
// does. The result is a copy, so callers edit it freely and hand it back through storeFields.
std::map<std::string, std::string> View::currentFields() const
{
    if (!openedPath_.isEmpty())
        return sheet_.dados;
    return source_ ? source_->modelInfo() : std::map<std::string, std::string>{};
}

void View::fillForm()
{
    // Held for the whole fill, because the text edits emit textChanged synchronously while they
    // are being set.
    filling_ = true;
    const std::map<std::string, std::string> fields = currentFields();
    const auto valueOf = [&fields](const std::string& key) {
        const auto it = fields.find(key);
        return it == fields.end() ? QString() : QString::fromStdString(it->second);
    };
    for (const auto& [key, edit] : lineEdits_) {
        const QString text = valueOf(key);
        // Setting equal text again would still reset the cursor and the undo history, so unchanged
        // fields are left alone. A key without a value empties its field.
        if (edit->text() != text) {
            edit->setText(text);
            edit->setCursorPosition(0); // a long value shows its start
        }
    }
    for (const auto& [key, edit] : textEdits_) {
        const QString text = valueOf(key);
        if (edit->toPlainText() != text)
            edit->setPlainText(text);
    }
    filling_ = false;
}

void View::commitForm()
{
    if (filling_)
        return;
    // All editors are read below, so text still waiting for the timer is included and a second
    // commit is unnecessary.
    commitTimer_.stop();
    // Starting from the stored fields keeps the entries that have no editor in the form, such as
    // the two drawings; a map built from the editors alone would drop them.
    std::map<std::string, std::string> fields = currentFields();
    const auto put = [&fields](const std::string& key, const QString& text) {
        // Values are stored without outer blanks, and a field left with blanks only loses its key.
        // So "  Ana " is stored as "Ana", while "   " removes the entry.
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty())
            fields.erase(key);
        else
            fields[key] = utf8(trimmed);
    };
    for (const auto& [key, edit] : lineEdits_)
        put(key, edit->text());
    for (const auto& [key, edit] : textEdits_)
        put(key, edit->toPlainText());
    storeFields(std::move(fields));
    refresh();
}

// Writes to whichever source currentFields reads from. In pattern mode the sheet itself is
// untouched, so callers follow with refresh to bring the new values to the pages; without a source
// the values are dropped.
void View::storeFields(std::map<std::string, std::string> fields)
{
    if (openedPath_.isEmpty()) {
        if (source_)
            source_->setModelInfo(std::move(fields));
        return;
    }
    // Compared before the move below empties the argument. Committing an unchanged form therefore
    // does not mark the file as altered.
    if (fields != sheet_.dados)
        modified_ = true;
    sheet_.dados = std::move(fields);
}

// Brings sheet_, the thumbnails and the pages up to date. In pattern mode the sheet is rebuilt
// from the source and the marker; with a file open its content is kept and only the drawings and
// widgets are derived again.
void View::refresh()
{
    if (openedPath_.isEmpty()) {
        // Starting from an empty sheet clears the previous marker block, which would otherwise
        // remain after the marker was emptied.
        sheet_ = TechSheet{};
        if (source_) {
            sheet_.dados = source_->modelInfo();
            sheet_.tamanhos = source_->sizes();
            sheet_.base = source_->baseSize();
            sheet_.moldes = source_->sheetPieces();
            sheet_.modelagem = source_->currentFile();
        }
        const Document* marker = marker_.data();
        // A marker without pieces or without used length has no consumption to report, so
        // hasMarker keeps its default from the fresh sheet.
        if (marker && !marker->pieces().empty() && marker->usedLength() > 0) {
            sheet_.hasMarker = true;
            sheet_.nome = markerTitle_;
            sheet_.largura = marker->fabricWidth();
            sheet_.comprimento = marker->usedLength();
            sheet_.aproveitamento = marker->efficiency();
            sheet_.pecas = marker->madeGarmentCount();
            sheet_.porPeca = sheet_.pecas >= 1 ? marker->consumptionPerGarment() : 0;
            sheet_.aviso = marker_figures::fabricWarning(*marker);
        }
        // The pattern's own data stays whole; only the pages' copy is cut.
        (void)cutLongTexts(sheet_);
    }
    // The drawings travel as encoded text among the model fields and are decoded here in both
    // modes. A missing key gives a null image, which the slots show as empty.
    const auto drawing = [this](const char* key) {
        const auto it = sheet_.dados.find(key);
        return it == sheet_.dados.end() ? QImage() : imageFromField(it->second);
    };
    sheet_.frontDrawing = drawing("ficha_frente");
    sheet_.backDrawing = drawing("ficha_costas");

    fileBar_->setVisible(!openedPath_.isEmpty());
    // The two-argument arg() replaces both places in one pass, so a file name that itself contains
    // "%2" is not altered.
    fileLabel_->setText(tr("Ficha aberta do arquivo %1%2")
                            .arg(QFileInfo(openedPath_).fileName(),
                                 modified_ ? tr(" (alterada, não salva)") : QString()));
    const bool empty = sheet_.moldes.empty();
    emptyLabel_->setVisible(empty);
    scroll_->setVisible(!empty);
    updateDrawingSlots();
    // The page count may have changed with the data, so the height is computed again. The update()
    // that follows is needed because an unchanged size alone would not repaint. The cast holds
    // because the constructor stores a Pages object in pages_.
    static_cast<Pages*>(pages_)->fitWidth(scroll_->viewport()->width());
    pages_->update();
}

void View::backToPattern()
{
    if (!confirmLeave())
        return;
    // Cleared before the form is filled, so that currentFields already reads from the pattern.
    openedPath_.clear();
    fillForm();
    refresh();
}

// Stores the chosen picture as text in the model fields, so it follows the same path as the form's
// values. Cancelling the dialog or picking an unreadable image leaves the present drawing as it
// is.
void View::chooseDrawing(bool front)
{
    const QString start =
        settings::value(QStringLiteral("ficha/imgDir"), QDir::homePath()).toString();
    const QString path =
        askOpenPath(this, front ? tr("Desenho da frente") : tr("Desenho das costas"), start,
                    tr("Imagens (*.png *.jpg *.jpeg *.bmp)"));
    if (path.isEmpty())
        return;
    // Remembered before the image is read, so the next dialog starts in this folder even when the
    // file turns out to be unreadable.
    settings::setValue(QStringLiteral("ficha/imgDir"), QFileInfo(path).absolutePath());
    QImageReader reader(path);
    // Applies the orientation stored in a photo's metadata; otherwise pictures taken with a turned
    // camera would appear on their side.
    reader.setAutoTransform(true);
    // Detects the format from the bytes, so a JPEG named .png still loads.
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        localize::warning(this, tr("Desenho técnico"), tr("Não consegui abrir esta imagem."));
        return;
    }
    std::map<std::string, std::string> fields = currentFields();
    fields[front ? "ficha_frente" : "ficha_costas"] = encodeImage(image);
    storeFields(std::move(fields));
    refresh();
}

// Erasing a key that is not there changes nothing, and storeFields then sees equal maps and does
// not mark an opened file as altered.
void View::removeDrawing(bool front)
{
    std::map<std::string, std::string> fields = currentFields();
    fields.erase(front ? "ficha_frente" : "ficha_costas");
    storeFields(std::move(fields));
    refresh();
}

void View::updateDrawingSlots()
{
    const auto show = [](QLabel* slot, QPushButton* remove, const QImage& image,
                         const QString& empty) {
        if (image.isNull()) {
            slot->setPixmap(QPixmap());
            slot->setText(empty);
        } else {
            slot->setText(QString());
            // Scaled into 134 by 134, which leaves 3 px on each side inside the 140 px slot. A 400
            // by 200 picture becomes 134 by 67.
            slot->setPixmap(QPixmap::fromImage(image.scaled(
                slot->size() - QSize(6, 6), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        }
        remove->setEnabled(!image.isNull());
    };
    show(frontThumb_, frontRemove_, sheet_.frontDrawing, tr("Frente\n(sem imagem)"));
    show(backThumb_, backRemove_, sheet_.backDrawing, tr("Costas\n(sem imagem)"));
}

cloud::OneDrive& View::cloudClient() const
{
    // The member cloud, when set, takes precedence over the shared instance. Before "::" the
    // language looks up only namespaces and types, so the second "cloud" names the namespace
    // despite the member of the same name.
    return cloud ? *cloud : cloud::OneDrive::instance();
}

} // namespace techsheet
