// The "Ficha técnica" page: a form of the garment's data on the left ("Dados do modelo", the
// front and back drawings, three long texts) and the sheet's A4 pages on the right.
//
// Two modes:
// - following the open pattern (no opened file, the start): every refresh builds the sheet from
//   the pattern page's current draft (its model data, sizes, pieces) and from the marker the
//   window gave with setMarker; form edits go back into the draft's model data as one undo step
//   each (SheetSource::setModelInfo), so they travel with the pattern file;
// - showing an opened .fch file: the form edits the loaded sheet's fields and sets the modified
//   mark; a purple bar names the file, "Voltar para a modelagem aberta" returns to the pattern.
// Leaving an opened file (another open, going back, entering the page anew) asks to save,
// discard or cancel when it has unsaved changes.
//
// Line edits commit when editing finishes, the long texts 900 ms after their last change.
// Saving writes through a temporary file; a file saved inside the cloud folder is uploaded.
//
// Settings: "ficha/imgDir" (drawings), "ficha/fileDir" (.fch files), "ficha/pdfDir" (PDF), all
// defaulting to the home folder. Messages: boxes titled "Ficha técnica" or "Desenho técnico".
// GUI thread only; the page is made once with the window and lives as long as it.
#pragma once

#include "techsheet/sheet_source.h"
#include "techsheet/tech_sheet.h"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>

class Document;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace cloud {
class OneDrive;
class WidgetInteraction;
} // namespace cloud

namespace techsheet {

class View : public QWidget
{
    Q_OBJECT

  public:
    // source: the pattern-making page (null while the window has none: the sheet then follows
    // an empty pattern and only opened files show moulds).
    explicit View(SheetSource* source, QWidget* parent = nullptr);
    ~View() override;

    // How files and the printer are asked for: Qt's dialogs until the window or a test puts
    // others in (an empty path, or false, is a cancelled dialog).
    std::function<QString(QWidget* parent, const QString& title, const QString& folder,
                          const QString& filter)>
        askOpenPath;
    std::function<QString(QWidget* parent, const QString& title, const QString& suggestion,
                          const QString& filter)>
        askSavePath;
    std::function<bool(QWidget* parent, QPrinter& printer)> askPrinter;
    // The cloud client saves are handed to; the process-wide one when null.
    cloud::OneDrive* cloud = nullptr;

    // The marker of the consumption block and its tab title; a document destroyed later reads
    // as none.
    void setMarker(Document* document, const QString& tabTitle);
    // Entering the page: leaves an opened file (asking when it has changes), then fills the form
    // and rebuilds the sheet.
    void rebuildFromCurrent();

    void fillForm();
    void commitForm();
    void storeFields(std::map<std::string, std::string> fields);
    void refresh();
    void backToPattern();
    void chooseDrawing(bool front);
    void removeDrawing(bool front);

    // Files, print and PDF.
    bool confirmLeave();
    void chooseAndOpen();
    bool openPath(const QString& path);
    // Texts too long for the pages are cut, said in a note, and the sheet counts as modified.
    bool loadFile(const QString& path);
    void saveAs();
    bool saveToPath(const QString& path);
    bool writeFile(const QString& path);
    QString suggestedName() const;
    void print();
    void exportPdf();

    const TechSheet& sheet() const { return sheet_; }
    const QString& openedPath() const { return openedPath_; }
    bool isModified() const { return modified_; }

    // The widgets, for the window's pictures and the tests.
    QLineEdit* lineEdit(const std::string& key) const;
    QPlainTextEdit* textEdit(const std::string& key) const;
    QWidget* fileBar() const { return fileBar_; }
    QLabel* fileLabel() const { return fileLabel_; }
    QLabel* emptyLabel() const { return emptyLabel_; }
    QScrollArea* preview() const { return scroll_; }
    QWidget* pagesWidget() const { return pages_; }
    QLabel* drawingSlot(bool front) const { return front ? frontThumb_ : backThumb_; }
    QPushButton* removeButton(bool front) const { return front ? frontRemove_ : backRemove_; }
    const QTimer& commitTimer() const { return commitTimer_; }

  private:
    std::map<std::string, std::string> currentFields() const;
    void addDrawingSlot(QGridLayout* grid, int column, bool front);
    void addTextGroup(QVBoxLayout* layout, const QString& title, const std::string& key,
                      const QString& placeholder);
    void updateDrawingSlots();
    // The name of proposed files: the reference, else the pattern file's base name, else
    // "modelo".
    QString nameStem() const;
    cloud::OneDrive& cloudClient() const;

    SheetSource* source_;
    QPointer<Document> marker_;
    QString markerTitle_;
    TechSheet sheet_;
    std::map<std::string, QLineEdit*> lineEdits_;
    std::map<std::string, QPlainTextEdit*> textEdits_;
    QString openedPath_;
    bool modified_ = false;
    bool filling_ = false;
    QTimer commitTimer_;
    QWidget* fileBar_ = nullptr;
    QLabel* fileLabel_ = nullptr;
    QLabel* emptyLabel_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* pages_ = nullptr;
    QLabel* frontThumb_ = nullptr;
    QLabel* backThumb_ = nullptr;
    QPushButton* frontRemove_ = nullptr;
    QPushButton* backRemove_ = nullptr;
    std::unique_ptr<cloud::WidgetInteraction> ui_;
};

} // namespace techsheet
