// "Digitalizar moldes da foto": the modal dialog in which a photograph of paper pattern pieces
// becomes pattern pieces. A photo comes from a file, the camera (CameraDialog) or a watched
// folder; the dialog at once looks for the digitizing board, straightens the photo and sets
// its scale (digitize::detectBoard); "Achar moldes" finds every piece with its notches
// (digitize::vectorize), the magic wand picks one piece at a time and the right button takes
// one away (digitize::pickPieceAt, digitize::removePieceAt). The "?" over the board list shows
// each board drawn with its measures and what its photo must show (board_guide_dialog.h); the
// items of the board list tell the same in their tooltips. The preview shows the outlines
// over the photo, numbered in the order the pieces go to the draft. When the dialog is
// accepted ("Trazer para a modelagem") the caller takes patternPieces(): millimetres, y up,
// one pattern::PieceOutline per outline, for the draft's import of traced outlines.
//
// Settings (group digitalizar/): "quadro", "precisaoMm", "perimetroMin" and "piques" are read
// at construction and written only when the dialog is accepted; "tipoQuadro", "lisoLargura"
// and "lisoAltura" when their controls change; "pasta" (start folder of "Abrir foto…") and
// "pastaVigiada" (the watched folder) when a file or folder is chosen.
//
// The engine runs synchronously on the GUI thread. While detect() runs, its progress lets the
// event loop run; until it returns the dialog is busy: input to its window is dropped, the
// preview's clicks, wandAt and removeAt do nothing, and a poll of the watched folder is held
// back and run once detect() has returned, so nothing changes the result the engine works on.
//
// The camera hand-off and the watched folder are in digitize_dialog_sources.cpp.
#pragma once

#include <QDialog>
#include <QHash>
#include <QImage>
#include <QPointF>
#include <QSet>
#include <QString>

#include <vector>

#include "digitize/records.h"
#include "pattern/piece_outline.h"

class PhotoPreview;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QFileSystemWatcher;
class QFormLayout;
class QLabel;
class QPushButton;
class QTimer;
class QToolButton;

class DigitizeDialog : public QDialog
{
    Q_OBJECT

  public:
    explicit DigitizeDialog(QWidget* parent = nullptr);
    ~DigitizeDialog() override;

    // Runs the dialog modally over `parent`: the pieces it brought when accepted, none when
    // cancelled. What the pattern page is handed to digitize a photo with.
    static std::vector<pattern::PieceOutline> askPieces(QWidget* parent);

    // Takes a photo (kept as RGB888) named `name` ("Molde" when empty), shows the name in the
    // caption and searches the board.
    void setPhoto(const QImage& image, const QString& name);
    // Reads a photo file, upright by its orientation tag; false (with the reason in the
    // caption, everything else kept) when it cannot be read.
    bool loadPhoto(const QString& path);
    // Searches the board on the photo again with the current options; the pieces are gone.
    void findBoard();
    // Finds every piece on the current photo under a progress dialog.
    void detect();
    // The magic wand at a point in pixels of the straightened photo: the index of the piece
    // found or replaced, -1 when none was found, no photo is loaded or detect() is running.
    int wandAt(QPointF point);
    // Removes the piece under a point; true when one was removed.
    bool removeAt(QPointF point);

    digitize::Options options() const;
    double pixelsPerCm() const { return result_.pxPerCm; }
    int notchCount() const;
    const digitize::Result& digitizeResult() const { return result_; }
    // One record per outline, in the order of the numbers in the preview.
    std::vector<pattern::PieceOutline> patternPieces() const;
    // While detect() runs.
    bool isBusy() const { return busy_; }

    // ---- camera and watched folder (digitize_dialog_sources.cpp) ----
    // Runs the camera dialog and digitizes the captured frame.
    void takeFromCamera();
    // Asks for the folder to watch; false when the folder dialog is cancelled.
    bool chooseWatchedFolder();
    // Watches a folder: every photo saved there later opens here and is digitized; photos
    // already in it never open. Always true.
    bool watchFolder(const QString& folder);
    void stopWatching();
    // Looks once at the watched folder: the newest photo not yet taken opens once two looks
    // saw it with the same size above 0.
    void pollWatchedFolder();
    QString watchedFolder() const { return watchedFolder_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildControls();
    void connectControls();
    void openPhoto();
    void saveAndAccept();
    void scaleFromResolution(double pxPerCm);
    void scaleFromWidth(double widthCm);
    void plainBoardEdited();
    void updateBoardControls();
    // The tooltips of the board list's items: what each board looks like, for the panel size
    // typed.
    void updateBoardTips();
    void setWandMode(bool on);
    void onPreviewClick(QPointF point, Qt::MouseButton button, QPoint globalPos);
    void piecesChanged();
    void refreshSummary();
    void showScale();
    void rememberCapture(const QString& path);

    QImage photo_;
    QString photoName_;
    digitize::Result result_;
    bool wandMissed_ = false;
    bool syncingScale_ = false;
    bool busy_ = false;
    bool pollHeldBack_ = false;
    int photoSerial_ = 0; // counts photos and board searches, so a stale menu does nothing

    QString watchedFolder_;
    QFileSystemWatcher* folderWatcher_ = nullptr;
    QTimer* pollTimer_ = nullptr;
    QSet<QString> knownFiles_;
    QHash<QString, qint64> pendingSizes_;

    QPushButton* openButton_ = nullptr;
    QPushButton* cameraButton_ = nullptr;
    QPushButton* watchButton_ = nullptr;
    QLabel* caption_ = nullptr;
    PhotoPreview* preview_ = nullptr;
    QCheckBox* useBoard_ = nullptr;
    QComboBox* boardType_ = nullptr;
    QToolButton* boardHelp_ = nullptr;
    QFormLayout* scaleForm_ = nullptr;
    QWidget* plainRow_ = nullptr;
    QDoubleSpinBox* plainWidth_ = nullptr;
    QDoubleSpinBox* plainHeight_ = nullptr;
    QDoubleSpinBox* resolution_ = nullptr;
    QDoubleSpinBox* photoWidth_ = nullptr;
    QLabel* scaleHint_ = nullptr;
    QDoubleSpinBox* precision_ = nullptr;
    QDoubleSpinBox* minPerimeter_ = nullptr;
    QCheckBox* findNotches_ = nullptr;
    QPushButton* detectButton_ = nullptr;
    QPushButton* wandButton_ = nullptr;
    QLabel* status_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
    QPushButton* acceptButton_ = nullptr;
};
