// The window in which the user turns loaded pattern files into marker pieces. It shows what was
// read (files, formats, sizes, units, a preview), lets the user correct how the files are read
// (unit, grain rule, noise threshold, pair option, Y flip), name the sizes and pieces of a graded
// plotter file, choose how many garments of each model and size to cut and how many copies of
// each piece go into a garment, and says where the pieces go (a new marker tab, or replacing or
// extending this tab's marker). Every change reads the files again with the new options and
// updates all views at once.
//
// Used once: the caller executes it and, when it was accepted, reads openMode, fabricWidth,
// pieceCopies, appendToCurrent, statusText and markerPieces before destroying it. On acceptance
// the typed size names are remembered per file set ("sizeNames/<files>") and per number of
// sizes ("sizeNamesByCount/<n>"); nothing is stored when it is cancelled. It can be accepted
// when the import makes a copy or brings a mould: the moulds of a file whose quantities are all
// 0 go into the marker at 0, and the footer says so.
//
// The static members are the import's headless steps (loading, interpreting, reporting, the
// marker pieces), which live in libraries without widgets; they are here so that every caller
// of the import finds them in one place. GUI thread only.
#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <map>
#include <string>
#include <vector>

#include "workflow/import_pieces/marker_pieces.h"

class PatternPreview;
class PieceMatrix;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class QTabWidget;
namespace units {
class LengthSpin;
}

class ImportDialog : public QDialog
{
    Q_OBJECT

  public:
    // files: loaded records, moved in; fabricWidth: the current marker's, mm.
    ImportDialog(std::vector<core::importer::LoadedDxf> files, double fabricWidth,
                 bool currentMarkerHasPieces, QWidget* parent = nullptr);
    // Loads the paths on the calling thread first.
    ImportDialog(const QList<QString>& paths, double fabricWidth, bool currentMarkerHasPieces,
                 QWidget* parent = nullptr);

    double fabricWidth() const; // mm
    // Where the pieces go, the values of the "Onde abrir" choice.
    enum OpenMode : int {
        NewTab = 0,      // a new marker tab
        ReplaceTab = 1,  // replace this tab's marker
        AppendToTab = 2, // append to it
    };
    // An OpenMode.
    int openMode() const;
    // Selects the entry of that mode; an unknown mode changes nothing.
    void setOpenMode(int mode);
    bool appendToCurrent() const;
    // One status line per file.
    QString statusText() const;
    // The molds, grade, copies per garment and properties of the chosen import.
    MoldImport markerPieces() const;
    // The piece copies of the chosen import.
    std::vector<MarkerPiece> pieceCopies() const;
    // The reading options as the controls set them.
    core::importer::ImportOptions options() const;

    // The files with a detected grade, base names in capitals, sorted and joined with "+";
    // empty when no file has one. Keys the remembered size names.
    static QString sizeNamesKey(const std::vector<core::importer::LoadedDxf>& files);

    // Headless steps (see workflow/import_pieces/marker_pieces.h and the import loader).
    static std::vector<core::importer::LoadedDxf> loadFiles(const QList<QString>& paths);
    // loadFiles on a worker task behind a busy indicator under `parent`. GUI thread only.
    static std::vector<core::importer::LoadedDxf> loadFilesAsync(const QList<QString>& paths,
                                                                 QWidget* parent);
    static void interpretFiles(std::vector<core::importer::LoadedDxf>& files,
                               const core::importer::ImportOptions& options);
    static QString statusLines(const std::vector<core::importer::LoadedDxf>& files);
    static QString importReport(const std::vector<core::importer::LoadedDxf>& files);
    static std::string pieceKey(const std::string& model, const std::string& piece,
                                const std::string& size);
    static std::string modelName(const core::importer::LoadedDxf& file,
                                 const core::importer::ImportedPiece& piece);
    static std::string displayName(const core::importer::LoadedDxf& file,
                                   const core::importer::ImportedPiece& piece);
    static MoldImport buildMarkerPieces(const std::vector<core::importer::LoadedDxf>& files,
                                        const std::map<std::string, int>& grade, bool pairs,
                                        const std::map<std::string, int>& perPiece);
    static std::vector<MarkerPiece>
    listPieceCopies(const std::vector<core::importer::LoadedDxf>& files,
                    const std::map<std::string, int>& grade, bool pairs,
                    const std::map<std::string, int>& perPiece);

  private:
    void buildLayout(double fabricWidth, bool currentMarkerHasPieces);
    QWidget* buildLeftColumn(double fabricWidth, bool currentMarkerHasPieces);
    QWidget* buildTabs();
    void connectControls();
    void refresh();
    void fillFilesTable();
    void fillGradeTable();
    void refreshNames();
    void rebuildSuggestions(int n);
    void fillPieceNames();
    void fillPieceMatrix();
    void updateSizeSummary();
    void updateFooter();
    void renamePiece(QTableWidgetItem* item);
    void takeMatrixQuantities();
    void saveSizeNames();
    // The non-empty sizes of all readable files in garment-size order.
    std::vector<std::string> sizeOrder() const;
    // Position of a size in sizeOrder(); -1 for the empty size.
    int sizeColourIndex(const std::string& size) const;
    int largestGradeCount() const;

    std::vector<core::importer::LoadedDxf> files_;
    std::map<std::string, int> gradeMap_;
    std::map<std::string, int> perPiece_;
    int suggestionCount_ = -1;
    int savedGradeCount_ = 0;

    units::LengthSpin* width_ = nullptr;
    QLabel* widthHint_ = nullptr;
    QTableWidget* gradeTable_ = nullptr;
    QLabel* sizeNamesLabel_ = nullptr;
    QLineEdit* sizeNames_ = nullptr;
    QComboBox* suggestions_ = nullptr;
    QLabel* pieceNamesLabel_ = nullptr;
    QTableWidget* pieceNames_ = nullptr;
    QComboBox* unit_ = nullptr;
    QComboBox* grain_ = nullptr;
    units::LengthSpin* noise_ = nullptr;
    QCheckBox* pairs_ = nullptr;
    QCheckBox* flipY_ = nullptr;
    QComboBox* openMode_ = nullptr;
    QLabel* sizeSummary_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    PatternPreview* preview_ = nullptr;
    PieceMatrix* matrix_ = nullptr;
    QTableWidget* filesTable_ = nullptr;
    QPlainTextEdit* report_ = nullptr;
    QLabel* footer_ = nullptr;
    QPushButton* importButton_ = nullptr;
};
