// The modal "Propriedades" dialog of one marker. On the left a tree of the marker's models,
// each with its size grade and its moulds; on the right the page of the selected node: the
// marker's own settings (name, fabric width and sense, spread margins and losses, stripes),
// a model's name, its garments per size and size names, the copies of every mould per garment
// in every size, and one mould's name, use, pair, turn, own gap, fabric, stripe matching and
// copies per size with a drawing of it.
//
// The dialog never changes the Document while it is open: it edits copies of the Document's
// grade, per-garment counts and mould properties, and collects renames of models, sizes and
// pieces in tables of its own, always by the names the Document has. After "OK" (result 1) or
// "Importar arquivos…" (result 2) the opener calls apply(), which hands the tables over and
// returns one line per change, and then reads the marker page through the getters and applies
// those values itself. Nothing is recorded for undo here; the Document clears its history when
// the set of pieces changes. Typed names are trimmed and upper-cased.
//
// Lengths are millimetres, shown in the display unit. GUI thread only.
#pragma once

#include <QDialog>
#include <QStringList>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "marker/document.h"

class MoldPreview;
class PieceMatrix;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QSpinBox;
class QStackedWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
namespace units {
class LengthSpin;
}

class PropertiesDialog : public QDialog
{
    Q_OBJECT

  public:
    // What the page being edited is.
    enum PageKind : int {
        NoPage = 0,
        MarkerPage = 1,
        ModelPage = 2,
        GradePage = 3,
        MoldsPage = 4,
        MoldPage = 5
    };
    // What a tree item stands for (item data KindRole).
    enum ItemKind : int {
        MarkerItem = 1,
        ModelItem = 2,
        GradeItem = 3,
        SizeItem = 4,
        MoldsItem = 5,
        MoldItem = 6
    };
    static constexpr int KindRole = Qt::UserRole + 1;
    static constexpr int ModelRole = Qt::UserRole + 2;
    static constexpr int PieceRole = Qt::UserRole + 3;
    static constexpr int SizeRole = Qt::UserRole + 4;
    // QDialog::exec after "Importar arquivos…".
    static constexpr int ImportResult = 2;

    using PieceRenames = std::map<std::pair<std::string, std::string>, std::string>;

    // markerName: the first text of "Nome" (the marker tab's title); sense: the side panel's
    // fabric sense 0..3 (another value selects the first entry). doc outlives the dialog.
    PropertiesDialog(Document* doc, const QString& markerName, int sense,
                     QWidget* parent = nullptr);

    // Makes a node current: 0 the marker; 1 the first model's grade; 3 its first mould (or its
    // moulds node without one); 4 the last model, expanded; anything else the first model's
    // moulds. A marker without models always shows the marker page.
    void showPage(int page);

    // Hands the working tables to doc (only when they differ from what the dialog started
    // with), then renames pieces, sizes and models; one line of text per change.
    QStringList apply(Document* doc);

    // The marker page, read after exec.
    double fabricWidth() const; // mm
    int sense() const;
    MarkerMargins margins() const;
    // Only the repeats of the chosen stripe kind; zeros for the others.
    StripeRepeat stripes() const;
    QString markerName() const; // trimmed
    const QStringList& filesToImport() const { return filesToImport_; }

    // What "Importar arquivos…" does with the chosen files: nothing for none; otherwise the
    // folder of the first goes to "lastDir", the page is committed and the dialog closes with
    // ImportResult.
    void importFiles(const QStringList& files);

    // The working tables.
    const GarmentGrade& grade() const { return grade_; }
    const CopiesPerGarment& copiesPerGarment() const { return copies_; }
    const PropertiesMap& moldProperties() const { return props_; }
    const std::map<std::string, std::string>& modelRenames() const { return modelRenames_; }
    const std::map<std::string, std::string>& sizeRenames() const { return sizeRenames_; }
    const PieceRenames& pieceRenames() const { return pieceRenames_; }

    // Stores the edits of the page being edited into the working tables.
    void commitPage();

  private:
    // --- marker page and tree (properties_dialog.cpp) ---
    QWidget* buildMarkerPage();
    void updateStripeRows();
    void matchAllMolds();
    void buildTree();
    void showItemPage(QTreeWidgetItem* item);
    // Rewrites the size items of model's grade node from the working grade
    // (properties_pages.cpp, as the next one).
    void refreshGradeItems(const std::string& model);
    // Check mark or cross, the piece name and its fabric when not 1, in green or red.
    void updateMoldItem(QTreeWidgetItem* item, const std::string& piece, bool used);
    // Whether the working tables mean anything else to the marker than they did at the start.
    bool tablesChanged() const;

    // A units::LengthSpin for the suffix " mm", else a number box; range 0..maximum.
    static QDoubleSpinBox* lengthField(QWidget* parent, double value, double maximum,
                                       const QString& suffix, int decimals);

    // --- model, grade, moulds and mould pages (properties_pages.cpp) ---
    QWidget* buildModelPage();
    QWidget* buildGradePage();
    QWidget* buildMoldsPage();
    QWidget* buildMoldPage();
    void showModelPage(const std::string& model);
    void showGradePage(const std::string& model);
    void showMoldsPage(const std::string& model);
    void showMoldPage(const std::string& model, const std::string& piece);
    void commitModelPage();
    void commitGradePage();
    void commitMoldsPage();
    void commitMoldPage();
    void onPairToggled(bool on);
    // The sizes of (model, piece) in the counts table, or of the model when piece is null, in
    // garment-size order.
    std::vector<std::string> sizesOf(const std::string& model, const std::string* piece) const;

    Document* doc_;
    QStringList filesToImport_;
    GarmentGrade grade_;
    CopiesPerGarment copies_;
    PropertiesMap props_;
    // The tables as the dialog started with them, to tell whether apply has anything to do.
    GarmentGrade startGrade_;
    CopiesPerGarment startCopies_;
    PropertiesMap startProps_;
    std::map<std::string, std::string> modelRenames_;
    std::map<std::string, std::string> sizeRenames_;
    PieceRenames pieceRenames_;
    int currentPage_ = NoPage;
    std::string currentModel_;
    std::string currentPiece_;
    QTreeWidgetItem* currentItem_ = nullptr;
    bool loading_ = false;

    QTreeWidget* tree_ = nullptr;
    QStackedWidget* stack_ = nullptr;

    // Marker page.
    QLineEdit* nameEdit_ = nullptr;
    QDoubleSpinBox* widthField_ = nullptr;
    QComboBox* senseCombo_ = nullptr;
    QDoubleSpinBox* startField_ = nullptr;
    QDoubleSpinBox* endField_ = nullptr;
    QDoubleSpinBox* topSelvageField_ = nullptr;
    QDoubleSpinBox* bottomSelvageField_ = nullptr;
    QDoubleSpinBox* lossField_ = nullptr;
    QComboBox* stripeKind_ = nullptr;
    QDoubleSpinBox* widthRepeatField_ = nullptr;
    QDoubleSpinBox* widthStartField_ = nullptr;
    QDoubleSpinBox* lengthRepeatField_ = nullptr;
    QDoubleSpinBox* lengthStartField_ = nullptr;
    std::vector<QWidget*> widthRow_;
    std::vector<QWidget*> lengthRow_;
    QWidget* matchAllButton_ = nullptr;

    // Model page.
    QLineEdit* modelNameEdit_ = nullptr;
    QLabel* modelInfo_ = nullptr;

    // Grade page.
    QLabel* gradeTitle_ = nullptr;
    QTableWidget* gradeTable_ = nullptr;
    QSpinBox* gradeQuantity_ = nullptr;

    // Moulds page.
    QLabel* moldsTitle_ = nullptr;
    PieceMatrix* matrix_ = nullptr;

    // Mould page.
    QLabel* moldTitle_ = nullptr;
    QLineEdit* moldNameEdit_ = nullptr;
    QCheckBox* useCheck_ = nullptr;
    QSpinBox* modelQuantity_ = nullptr;
    QCheckBox* pairCheck_ = nullptr;
    QComboBox* turnCombo_ = nullptr;
    units::LengthSpin* ownGapField_ = nullptr;
    QComboBox* fabricCombo_ = nullptr;
    QCheckBox* matchCheck_ = nullptr;
    QLabel* noteLabel_ = nullptr;
    QTableWidget* sizesTable_ = nullptr;
    MoldPreview* preview_ = nullptr;
};
