/*
 * Builds the dialog that turns a photo into numbered outlines, and keeps its controls in step with
 * the one shared result. Every photo ends in setPhoto, which replaces the photo and lets findBoard
 * make a fresh result; detect, wandAt and removeAt then change that result in place, and
 * piecesChanged brings the preview, the summary and the accept button up to date. The scale can be
 * corrected through two linked boxes, guarded by a flag against answering each other. A busy flag
 * keeps other work off the result while detect lets events run.
 */
#include "digitize/window/digitize_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/settings/settings_store.h"
#include "digitize/board.h"
#include "digitize/board_guide.h"
#include "digitize/notches.h"
#include "digitize/vectorize.h"
#include "digitize/wand.h"
#include "digitize/window/board_guide_dialog.h"
#include "digitize/window/photo_preview.h"
#include "ui/foundation/localize.h"

namespace {

// The stored names under which choices survive between runs. Renaming one makes the dialog fall
// back to its default for users who already have a saved value.
const QString kUseBoardKey = QStringLiteral("digitalizar/quadro");
const QString kBoardTypeKey = QStringLiteral("digitalizar/tipoQuadro");
const QString kPlainWidthKey = QStringLiteral("digitalizar/lisoLargura");
const QString kPlainHeightKey = QStringLiteral("digitalizar/lisoAltura");
const QString kPrecisionKey = QStringLiteral("digitalizar/precisaoMm");
const QString kMinPerimeterKey = QStringLiteral("digitalizar/perimetroMin");
const QString kNotchesKey = QStringLiteral("digitalizar/piques");
const QString kFolderKey = QStringLiteral("digitalizar/pasta");

constexpr int kSemicircleBoard = 1; // board type that has no plain-panel size

const QString kWandOnSheet =
    QStringLiteral("QPushButton{background:#2E86DE;color:white;font-weight:bold;}");

// The application's wait cursor for as long as it lives.
struct WaitCursor
{
    // Qt keeps override cursors on a stack, so each construction pushes one and each destruction
    // pops one. Nested waits therefore unwind in order, also on an early return or an exception.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time for a single push.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Makes a box owned by `parent`. The caller sets the value afterwards, so a stored setting outside
// the range is clamped to the nearest limit and rounded to `decimals`.
QDoubleSpinBox* spinBox(QWidget* parent, double minimum, double maximum, int decimals,
                        const QString& suffix)
{
    auto* spin = new QDoubleSpinBox(parent);
    spin->setRange(minimum, maximum);
    spin->setDecimals(decimals);
    spin->setSuffix(suffix);
    return spin;
}

} // namespace

// The order matters: the controls are filled from the settings before any signal is connected, so
// loading them neither writes settings nor starts a search. Since no handler ran, the two updates
// at the end bring the enabled states and texts in line by hand.
DigitizeDialog::DigitizeDialog(QWidget* parent) : QDialog(parent)
{
    buildControls();
    connectControls();
    updateBoardControls();
    refreshSummary();
}

DigitizeDialog::~DigitizeDialog() = default;

// Creates the widgets and layouts and fills them with stored values or defaults. It must run once
// and first, because connectControls and the update methods use these pointers without checking
// them.
void DigitizeDialog::buildControls()
{
    setWindowTitle(tr("Digitalizar moldes da foto"));
    resize(1100, 680);
    auto* root = new QVBoxLayout(this);

    // The caption is the dialog's first label: the self tests write a path into it.
    caption_ = new QLabel(tr("Nenhuma foto."), this);
    caption_->setProperty("role", QStringLiteral("hint"));
    openButton_ = new QPushButton(tr("Abrir foto…"), this);
    cameraButton_ = new QPushButton(tr("Câmera…"), this);
    cameraButton_->setObjectName(QStringLiteral("botaoCamera"));
    cameraButton_->setToolTip(tr("Tira a foto direto da webcam (ex.: Logitech 4K) ou da câmera "
                                 "fotográfica ligada como webcam"));
    watchButton_ = new QPushButton(tr("Vigiar pasta…"), this);
    watchButton_->setCheckable(true);
    watchButton_->setToolTip(tr("Abre sozinho cada foto nova gravada numa pasta: programa da "
                                "câmera fotográfica (EOS Utility, NX Tether, Imaging Edge…), "
                                "OneDrive do celular ou cartão Wi-Fi"));
    auto* top = new QHBoxLayout;
    top->addWidget(openButton_);
    top->addWidget(cameraButton_);
    top->addWidget(watchButton_);
    top->addWidget(caption_, 1);
    root->addLayout(top);

    auto* middle = new QHBoxLayout;
    preview_ = new PhotoPreview(this);
    // The preview is given the addresses of result_ and its image just once. Later searches assign
    // into the same member and only ask for a repaint, so result_ must stay where it is and not
    // become a replaceable pointer.
    preview_->setImage(&result_.image);
    preview_->setResult(&result_);
    middle->addWidget(preview_, 1);
    auto* side = new QWidget(this);
    side->setFixedWidth(340);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    middle->addWidget(side);
    root->addLayout(middle, 1);

    auto* scale = new QGroupBox(tr("Escala"), side);
    scaleForm_ = new QFormLayout(scale);
    useBoard_ = new QCheckBox(tr("Foto no quadro (endireitar e calibrar)"), scale);
    useBoard_->setChecked(settings::value(kUseBoardKey, true).toBool());
    // The board help sits at the end of this row, so that the board list keeps the width of
    // its longest item.
    boardHelp_ = new QToolButton(scale);
    boardHelp_->setObjectName(QStringLiteral("botaoQuadroAjuda"));
    boardHelp_->setText(QStringLiteral("?"));
    boardHelp_->setToolTip(tr("Como é cada quadro: o tamanho, os semicírculos, quanto do fundo "
                              "a foto precisa mostrar e onde vão os moldes"));
    auto* boardRow = new QHBoxLayout;
    boardRow->setContentsMargins(0, 0, 0, 0);
    boardRow->addWidget(useBoard_, 1);
    boardRow->addWidget(boardHelp_);
    scaleForm_->addRow(boardRow);
    boardType_ = new QComboBox(scale);
    // The item data (0, 1, 2) is what is saved and what goes into the options. updateBoardTips
    // addresses the same items by row, so a new or moved item needs both kept in step.
    boardType_->addItem(tr("Automático"), 0);
    boardType_->addItem(tr("Com semicírculos"), 1);
    boardType_->addItem(tr("Liso (só o painel preto)"), 2);
    boardType_->setToolTip(tr("Automático: procura a faixa de semicírculos e, se não achar, a "
                              "borda do painel preto. No quadro liso a foto precisa mostrar um "
                              "pouco da parede ou da mesa em volta."));
    // findData gives -1 for a stored type that is not in the list; max turns that into row 0, the
    // automatic choice.
    boardType_->setCurrentIndex(
        std::max(0, boardType_->findData(settings::value(kBoardTypeKey, 0).toInt())));
    scaleForm_->addRow(tr("Quadro"), boardType_);
    plainRow_ = new QWidget(scale);
    auto* plain = new QHBoxLayout(plainRow_);
    plain->setContentsMargins(0, 0, 0, 0);
    plain->setSpacing(3); // room for "141,0 cm" in each box of the narrow panel
    plainWidth_ = spinBox(plainRow_, 10, 1000, 1, QStringLiteral(" cm"));
    plainWidth_->setToolTip(tr("Medida de fora a fora do painel preto liso"));
    plainWidth_->setValue(settings::value(kPlainWidthKey, 141.0).toDouble());
    plainHeight_ = spinBox(plainRow_, 10, 1000, 1, QStringLiteral(" cm"));
    plainHeight_->setValue(settings::value(kPlainHeightKey, 83.5).toDouble());
    plain->addWidget(plainWidth_, 1);
    plain->addWidget(new QLabel(QStringLiteral("×"), plainRow_));
    plain->addWidget(plainHeight_, 1);
    scaleForm_->addRow(tr("Quadro liso"), plainRow_);
    resolution_ = spinBox(scale, 1, 500, 2, QStringLiteral(" px/cm"));
    // No scale is known yet, so this box and the photo width rest at their lowest values.
    // refreshSummary keeps both disabled until there is a picture, and showScale fills them after
    // the search.
    resolution_->setValue(resolution_->minimum());
    scaleForm_->addRow(tr("Resolução"), resolution_);
    photoWidth_ = spinBox(scale, 1, 10000, 1, QStringLiteral(" cm"));
    photoWidth_->setToolTip(tr("Largura real que a foto mostra (para quem fotografou sem o "
                               "quadro)"));
    photoWidth_->setValue(photoWidth_->minimum());
    scaleForm_->addRow(tr("Largura da foto"), photoWidth_);
    sideLayout->addWidget(scale);
    // Has to come after the two panel size boxes are made, since the tips are written from their
    // values.
    updateBoardTips();

    scaleHint_ = new QLabel(side);
    scaleHint_->setWordWrap(true);
    scaleHint_->setProperty("role", QStringLiteral("hint"));
    sideLayout->addWidget(scaleHint_);

    auto* contour = new QGroupBox(tr("Contorno"), side);
    auto* contourForm = new QFormLayout(contour);
    precision_ = spinBox(contour, 0.3, 10, 1, QStringLiteral(" mm"));
    precision_->setToolTip(tr("Quanto o contorno pode se afastar da borda do papel. Menor = "
                              "mais pontos, mais fiel."));
    precision_->setValue(settings::value(kPrecisionKey, 1.8).toDouble());
    contourForm->addRow(tr("Precisão"), precision_);
    minPerimeter_ = spinBox(contour, 5, 1000, 0, QStringLiteral(" cm"));
    minPerimeter_->setToolTip(tr("Contornos menores que isso são ignorados (sujeira, recortes)"));
    minPerimeter_->setValue(settings::value(kMinPerimeterKey, 30.0).toDouble());
    contourForm->addRow(tr("Molde a partir de"), minPerimeter_);
    findNotches_ = new QCheckBox(tr("Achar os piques"), contour);
    findNotches_->setChecked(settings::value(kNotchesKey, true).toBool());
    contourForm->addRow(findNotches_);
    sideLayout->addWidget(contour);

    detectButton_ = new QPushButton(tr("Achar moldes"), side);
    detectButton_->setObjectName(QStringLiteral("PrimaryButton"));
    sideLayout->addWidget(detectButton_);
    wandButton_ = new QPushButton(tr("Clicar no molde (varinha)"), side);
    wandButton_->setObjectName(QStringLiteral("botaoVarinha"));
    wandButton_->setCheckable(true);
    wandButton_->setToolTip(tr("Ligue e clique DENTRO de um molde na foto: o contorno dele é "
                               "achado a partir da cor do papel no ponto clicado. Clicar num "
                               "molde que já tem contorno troca o contorno. Botão direito num "
                               "molde: tirar o molde."));
    sideLayout->addWidget(wandButton_);
    status_ = new QLabel(side);
    status_->setWordWrap(true);
    status_->setTextFormat(Qt::RichText);
    // Reserves three text lines plus 6 px, so that the label keeps its height while the summary
    // changes between one and three lines.
    status_->setMinimumHeight(3 * status_->fontMetrics().lineSpacing() + 6);
    sideLayout->addWidget(status_);
    sideLayout->addStretch(1);

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    localize::buttons(buttons_);
    acceptButton_ =
        buttons_->addButton(tr("Trazer para a modelagem"), QDialogButtonBox::AcceptRole);
    // Nothing to bring yet; piecesChanged enables it as soon as there is an outline.
    acceptButton_->setEnabled(false);
    root->addWidget(buttons_);
}

// Connects the controls to their handlers. Precision, smallest perimeter and notches have no
// connection: changing them leaves the present outlines alone and counts from the next detect or
// wand click.
void DigitizeDialog::connectControls()
{
    // Goes through saveAndAccept instead of straight to accept, so that the settings are written
    // before the dialog closes.
    connect(buttons_, &QDialogButtonBox::accepted, this, &DigitizeDialog::saveAndAccept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(openButton_, &QPushButton::clicked, this, &DigitizeDialog::openPhoto);
    connect(cameraButton_, &QPushButton::clicked, this, &DigitizeDialog::takeFromCamera);
    connect(watchButton_, &QPushButton::toggled, this, [this](bool on) {
        if (!on)
            stopWatching();
        else if (!chooseWatchedFolder()) {
            // The folder choice was cancelled, so the button goes back up. Unblocked, this would
            // emit toggled again and run stopWatching for a watch that this click never started.
            const QSignalBlocker block(watchButton_);
            watchButton_->setChecked(false);
        }
    });
    connect(detectButton_, &QPushButton::clicked, this, &DigitizeDialog::detect);
    connect(wandButton_, &QPushButton::toggled, this, &DigitizeDialog::setWandMode);
    preview_->setClickHandler([this](QPointF point, Qt::MouseButton button, QPoint globalPos) {
        onPreviewClick(point, button, globalPos);
    });
    // Switching the board use changes how the photo is straightened, so a loaded photo is searched
    // again, and the outlines found so far are lost with the old result.
    connect(useBoard_, &QCheckBox::toggled, this, [this] {
        if (!photo_.isNull())
            findBoard();
        updateBoardControls();
    });
    connect(boardType_, &QComboBox::currentIndexChanged, this, [this] {
        settings::setValue(kBoardTypeKey, boardType_->currentData().toInt());
        updateBoardControls();
        if (!photo_.isNull())
            findBoard();
    });
    // The options are read at the moment of the click, so the guide gets the panel size typed just
    // now.
    connect(boardHelp_, &QToolButton::clicked, this, [this] { openBoardGuide(this, options()); });
    connect(plainWidth_, &QDoubleSpinBox::editingFinished, this, &DigitizeDialog::plainBoardEdited);
    connect(plainHeight_, &QDoubleSpinBox::editingFinished, this,
            &DigitizeDialog::plainBoardEdited);
    connect(resolution_, &QDoubleSpinBox::valueChanged, this, &DigitizeDialog::scaleFromResolution);
    connect(photoWidth_, &QDoubleSpinBox::valueChanged, this, &DigitizeDialog::scaleFromWidth);
}

// A snapshot of the controls, taken anew for each engine call. Lengths go out in centimetres.
digitize::Options DigitizeDialog::options() const
{
    digitize::Options o;
    o.useBoard = useBoard_->isChecked();
    o.boardType = boardType_->currentData().toInt();
    o.plainWidthCm = plainWidth_->value();
    o.plainHeightCm = plainHeight_->value();
    // The box is in millimetres: 1.8 mm becomes 0.18 cm.
    o.precisionCm = precision_->value() / 10.0;
    o.minPerimeterCm = minPerimeter_->value();
    o.findNotches = findNotches_->isChecked();
    return o;
}

// Adds up the sizes of the notch lists: lists of 2, 0 and 3 notches give 5.
int DigitizeDialog::notchCount() const
{
    int count = 0;
    for (const auto& notches : result_.notches)
        count += static_cast<int>(notches.size());
    return count;
}

std::vector<pattern::PieceOutline> DigitizeDialog::askPieces(QWidget* parent)
{
    // Lives on the stack, so the pieces are built and returned by value before the dialog and its
    // result go away.
    DigitizeDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.patternPieces();
}

std::vector<pattern::PieceOutline> DigitizeDialog::patternPieces() const
{
    return digitize::toPatternPieces(result_, photoName_);
}

void DigitizeDialog::openPhoto()
{
    const QString path = QFileDialog::getOpenFileName(
        this, tr("Foto dos moldes"), settings::value(kFolderKey, QDir::homePath()).toString(),
        tr("Imagens (*.jpg *.jpeg *.png *.bmp *.tif *.tiff)"));
    if (path.isEmpty())
        return;
    // Remembered before the photo is read, so the next file dialog starts in this folder even when
    // the file turns out to be unreadable.
    settings::setValue(kFolderKey, QFileInfo(path).absolutePath());
    loadPhoto(path);
}

// Returns false without touching the caption while detect runs. A failed read leaves before
// setPhoto, so the earlier photo, its pieces and its scale stay in place.
bool DigitizeDialog::loadPhoto(const QString& path)
{
    if (busy_)
        return false;
    QImageReader reader(path);
    reader.setAutoTransform(true); // a photo shot with the camera turned comes out upright
    const QImage image = reader.read();
    if (image.isNull()) {
        caption_->setText(
            tr("Não deu para abrir %1: %2").arg(QFileInfo(path).fileName(), reader.errorString()));
        return false;
    }
    setPhoto(image, QFileInfo(path).completeBaseName());
    // Must follow setPhoto, which puts the bare name in the caption; the full path then replaces
    // it.
    caption_->setText(QDir::toNativeSeparators(path));
    return true;
}

void DigitizeDialog::setPhoto(const QImage& image, const QString& name)
{
    if (busy_)
        return;
    // The engine's input has one fixed pixel format, whatever the file or the camera delivered.
    photo_ = image.convertToFormat(QImage::Format_RGB888);
    photoName_ = name.isEmpty() ? tr("Molde") : name;
    // Callers that know where the photo came from say so after this.
    caption_->setText(photoName_);
    findBoard();
}

void DigitizeDialog::findBoard()
{
    if (busy_)
        return;
    // Raised before the result is replaced, so a context menu still open over the old pieces can
    // tell that they are gone.
    ++photoSerial_;
    {
        const WaitCursor wait;
        // Assigns a whole new result: straightened image, scale and outlines are replaced
        // together. The search starts from photo_, not from the image straightened earlier, so
        // repeated searches do not pile up resampling.
        result_ = digitize::detectBoard(photo_, options());
    }
    showScale();
    // The old pieces went with the old result, so accepting has to wait for detect or the wand.
    acceptButton_->setEnabled(false);
    refreshSummary();
    preview_->update();
}

// Copies the scale of a new result into both boxes. The flag makes their valueChanged handlers
// return at once; otherwise the values rounded for display would be written back into result_.
void DigitizeDialog::showScale()
{
    syncingScale_ = true;
    resolution_->setValue(result_.pxPerCm);
    // Guards the division: without an image or a positive scale there is no width to show. An
    // image 2820 px wide at 20 px/cm gives 141 cm.
    if (!result_.image.isNull() && result_.pxPerCm > 0)
        photoWidth_->setValue(result_.image.width() / result_.pxPerCm);
    syncingScale_ = false;
}

// Runs the engine on result_ in place, on this thread, while the progress callback lets events
// through. Everything that could touch result_ meanwhile is held off by busy_ or by the event
// filter.
void DigitizeDialog::detect()
{
    if (result_.image.isNull() || busy_)
        return;
    ++photoSerial_;
    // Busy until the engine is done with result_, whatever way detect leaves.
    struct Busy
    {
        DigitizeDialog* dialog;
        explicit Busy(DigitizeDialog* d) : dialog(d)
        {
            dialog->busy_ = true;
            // A filter on the application sees events for the objects of the GUI thread, so the
            // child widgets are covered without a filter on each one.
            qApp->installEventFilter(dialog);
        }
        ~Busy()
        {
            qApp->removeEventFilter(dialog);
            dialog->busy_ = false;
        }
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;
    };
    {
        // Declared first and so destroyed last: the cursor is restored and the progress window is
        // gone before input is let in again.
        const Busy busy(this);
        QProgressDialog progress(tr("Achando os moldes na foto…"), QString(), 0, 100, this);
        progress.setWindowTitle(windowTitle());
        // The engine is given no way to stop halfway, so no cancel button is offered.
        progress.setCancelButton(nullptr);
        progress.setWindowModality(Qt::WindowModal);
        // Short runs stay without a window; it appears only when the work is expected to take
        // longer than 300 ms.
        progress.setMinimumDuration(300);
        const WaitCursor wait;
        digitize::vectorize(result_, options(), [&progress](int percent) {
            progress.setValue(percent);
            // Keeps the windows painting during the run. It also means that timers and other
            // handlers can run inside vectorize, which is why busy_ is needed.
            QCoreApplication::processEvents();
        });
    }
    piecesChanged();
    if (pollHeldBack_) {
        // Cleared before the poll is queued, so one held-back poll leads to one extra look. The
        // zero timer fires from the event loop, after detect has returned.
        pollHeldBack_ = false;
        QTimer::singleShot(0, this, &DigitizeDialog::pollWatchedFolder);
    }
}

bool DigitizeDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Only installed while detect runs: input to this window waits for the engine.
    if (busy_ && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this) {
        // Only user input is swallowed; painting, timers and layout events pass, so the window
        // keeps redrawing. The progress dialog is a window of its own and does not match the test
        // above.
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The user typed a resolution: stores it and derives the photo width. The box has a minimum of 1,
// so the division cannot meet zero.
void DigitizeDialog::scaleFromResolution(double pxPerCm)
{
    if (syncingScale_)
        return;
    // Setting the width below emits valueChanged, which would call scaleFromWidth. With 1000 px at
    // 30 px/cm the width shows as 33.3 cm, and without the flag 1000 / 33.3 would turn the typed
    // 30 into 30.03.
    syncingScale_ = true;
    result_.pxPerCm = pxPerCm;
    if (!result_.image.isNull())
        photoWidth_->setValue(result_.image.width() / pxPerCm);
    syncingScale_ = false;
    refreshSummary();
}

// The reverse of scaleFromResolution: the real width typed by the user sets the scale. result_
// keeps the exact quotient, while the resolution box shows it rounded to two decimals.
void DigitizeDialog::scaleFromWidth(double widthCm)
{
    if (syncingScale_ || result_.image.isNull() || widthCm <= 0)
        return;
    syncingScale_ = true;
    result_.pxPerCm = result_.image.width() / widthCm;
    resolution_->setValue(result_.pxPerCm);
    syncingScale_ = false;
    refreshSummary();
}

void DigitizeDialog::updateBoardTips()
{
    digitize::Options o;
    o.plainWidthCm = plainWidth_->value();
    o.plainHeightCm = plainHeight_->value();
    // The automatic item repeats the tooltip of the list itself; the other two are written for the
    // panel size now in the boxes.
    boardType_->setItemData(0, boardType_->toolTip(), Qt::ToolTipRole);
    boardType_->setItemData(1, digitize::boardTip(digitize::BoardKind::Semicircle, o),
                            Qt::ToolTipRole);
    boardType_->setItemData(2, digitize::boardTip(digitize::BoardKind::Plain, o), Qt::ToolTipRole);
}

// Connected to editingFinished rather than valueChanged, so typing 141 does not start searches for
// 1 and 14 on the way.
void DigitizeDialog::plainBoardEdited()
{
    settings::setValues(
        {{kPlainWidthKey, plainWidth_->value()}, {kPlainHeightKey, plainHeight_->value()}});
    updateBoardTips();
    // The board with semicircles does not depend on the panel size, and a needless search would
    // throw the pieces away. Automatic does search again, since it can fall back to the plain
    // panel.
    if (!photo_.isNull() && boardType_->currentData().toInt() != kSemicircleBoard)
        findBoard();
}

// Enables the board list only while a board is used, and the panel size only when, in addition,
// the type is automatic or plain.
void DigitizeDialog::updateBoardControls()
{
    const bool board = useBoard_->isChecked();
    boardType_->setEnabled(board);
    const bool plain = board && boardType_->currentData().toInt() != kSemicircleBoard;
    plainRow_->setEnabled(plain);
    // The label belongs to the form, not to plainRow_, so disabling the row does not grey it.
    if (QWidget* label = scaleForm_->labelForField(plainRow_))
        label->setEnabled(plain);
}

// Only changes how the mode looks; the click handler reads the button's checked state itself. The
// summary is refreshed because it carries the wand's hint.
void DigitizeDialog::setWandMode(bool on)
{
    preview_->setCursor(on ? Qt::CrossCursor : Qt::ArrowCursor);
    wandButton_->setText(on ? tr("✔ Varinha ligada: clique no molde")
                            : tr("Clicar no molde (varinha)"));
    wandButton_->setStyleSheet(on ? kWandOnSheet : QString());
    refreshSummary();
}

// The engine adds or replaces the outline in result_ and answers with its index. A miss is
// negative and shows up as the red hint in the summary.
int DigitizeDialog::wandAt(QPointF point)
{
    if (busy_ || result_.image.isNull())
        return -1;
    int index = -1;
    {
        const WaitCursor wait;
        index = digitize::pickPieceAt(result_, point, options());
    }
    // Set before piecesChanged, whose summary chooses between the hint and the miss message by it.
    wandMissed_ = index < 0;
    piecesChanged();
    return index;
}

// A negative index means that no piece lay under the point. Removing the last piece disables the
// accept button through piecesChanged.
bool DigitizeDialog::removeAt(QPointF point)
{
    if (busy_)
        return false;
    const int index = digitize::removePieceAt(result_, point);
    piecesChanged();
    return index >= 0;
}

// The right button offers removal whether or not the wand is on; the left button acts only with
// the wand on.
void DigitizeDialog::onPreviewClick(QPointF point, Qt::MouseButton button, QPoint globalPos)
{
    if (busy_)
        return;
    if (button == Qt::RightButton) {
        // Checked first so that no menu opens over the bare background.
        const bool onPiece = std::any_of(
            result_.outlines.begin(), result_.outlines.end(),
            [point](const QPolygonF& o) { return o.containsPoint(point, Qt::OddEvenFill); });
        if (!onPiece)
            return;
        QMenu menu(this);
        QAction* take = menu.addAction(tr("Tirar este molde"));
        const int serial = photoSerial_;
        // The menu runs the event loop: a photo that opened meanwhile has other pieces.
        if (menu.exec(globalPos) == take && serial == photoSerial_)
            removeAt(point);
    } else if (button == Qt::LeftButton && wandButton_->isChecked()) {
        wandAt(point);
    }
}

// To be called after each change of the outlines in result_, so that the accept button, texts and
// picture agree with it. An empty list cannot be accepted.
void DigitizeDialog::piecesChanged()
{
    acceptButton_->setEnabled(!result_.outlines.empty());
    refreshSummary();
    preview_->update();
}

// Rebuilds the texts and enabled states from result_ and the wand button alone, so it can be
// called at any time and in any order.
void DigitizeDialog::refreshSummary()
{
    const bool hasPhoto = !result_.image.isNull();
    // The casts give the braced list a single element type; the buttons and boxes are of different
    // classes.
    for (QWidget* w : {static_cast<QWidget*>(detectButton_), static_cast<QWidget*>(wandButton_),
                       static_cast<QWidget*>(resolution_), static_cast<QWidget*>(photoWidth_)})
        w->setEnabled(hasPhoto);
    if (!hasPhoto) {
        scaleHint_->clear();
        status_->clear();
        return;
    }
    // With a board found, the engine's own message is shown; otherwise the scale is only an
    // estimate and the user is asked for a real measure.
    scaleHint_->setText(result_.boardFound
                            ? result_.message
                            : tr("Quadro não achado. Escala estimada: informe a largura real da "
                                 "foto (ou os px/cm) antes de trazer."));
    // This part and the wand part each begin with a line break and stay empty when they do not
    // apply, so they can be appended to the main sentence as they are.
    QString dropped;
    if (result_.dropped >= 1)
        dropped = tr("<br><span style='color:#C0392B'><b>%1 molde(s) ficaram de fora</b> porque "
                     "passam da borda da área útil (estão em cima da faixa de semicírculos ou "
                     "fora do quadro). Afaste-os da faixa e fotografe de novo.</span>")
                      .arg(result_.dropped);
    QString wand;
    if (wandButton_->isChecked())
        wand = wandMissed_
                   ? tr("<br><span style='color:#C0392B'>Não deu para separar o molde do fundo "
                        "nesse ponto: clique mais no meio do papel, longe de alfinetes e da "
                        "escrita.</span>")
                   : tr("<br><b>Varinha ligada:</b> clique dentro de um molde para achar o "
                        "contorno dele.");
    // Three cases: outlines present gives the counts; no outlines and none dropped gives the first
    // instructions; no outlines but, say, 2 dropped says that no whole piece lies in the useful
    // area, followed by the red warning with the 2.
    QString text;
    if (!result_.outlines.empty())
        text = tr("%1 molde(s) e %2 pique(s). Os números na foto são a ordem em que entram na "
                  "modelagem.")
                   .arg(result_.outlines.size())
                   .arg(notchCount()) +
               dropped + wand;
    else if (result_.dropped < 1)
        text = tr("Clique em Achar moldes ou use a varinha.") + wand;
    else
        text = tr("Nenhum molde inteiro na área útil.") + dropped + wand;
    status_->setText(text);
}

// The one place where these four settings are written, so cancelling leaves them as they were. The
// board type and the panel size are saved by their own handlers.
void DigitizeDialog::saveAndAccept()
{
    settings::setValues({{kUseBoardKey, useBoard_->isChecked()},
                         {kPrecisionKey, precision_->value()},
                         {kMinPerimeterKey, minPerimeter_->value()},
                         {kNotchesKey, findNotches_->isChecked()}});
    accept();
}
