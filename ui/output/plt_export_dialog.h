// The output options dialog "Saída para plotter e mesa de corte": the output format (HP-GL,
// HP-GL/2, ISO 6983, DXF-AAMA, ISO Faca), the plotter paper and its strips with a summary and a
// small drawing, what each piece carries per format, the calibration, the plot information
// block, the ISO 6983 profile and the ISO Faca options.
//
// It writes no output file. "Salvar arquivo…" stores the whole state in the output settings
// and closes as accepted; the caller then reads the records through the getters, which read
// the controls and change nothing. Cancel stores nothing. A dialog that is never shown may be
// built only to read pltOptions(). Lengths are millimetres. GUI thread only.
#pragma once

#include <QDialog>
#include <QImage>

#include <array>
#include <optional>

#include "io/export/output_options.h"
#include "io/export/output_settings.h"

struct PltInfoBlock;

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;

namespace units {
class LengthSpin;
}

class PltExportDialog : public QDialog
{
    Q_OBJECT

  public:
    // fabricWidthMm (positive) feeds the strip summary; defaultLabelMm is the label height of
    // the HP-GL formats where the settings hold none.
    PltExportDialog(double fabricWidthMm, double defaultLabelMm, QWidget* parent = nullptr);

    int outputFormat() const;      // kFormatHpgl .. kFormatIsoFaca (the out/format index)
    PltContents contents() const;  // for the current format: no grain nor labels for ISO
    PltOptions pltOptions() const; // HP-GL writers and strip planner; infoLines empty
    // pltOptions() in the plot format used last, HP-GL or HP-GL/2, with that format's contents,
    // whichever format the dialog shows: the plots of the batch queue, whose options are not
    // those of a cutter file written meanwhile.
    PltOptions lastPltOptions() const;
    IsoProfile isoProfile() const;   // ISO 6983 writer
    FacaOptions facaOptions() const; // ISO Faca writer
    QString facaExtension() const;   // "txt", "cut" or "iso"
    bool separateFiles() const;      // one file per paper strip
    bool markerInfoEnabled() const;  // information block on and an HP-GL format
    void saveSettings() const;       // every output setting, from the controls

    // The strip summary and information line as shown, and the strip drawing (tests).
    QString summaryText() const;
    QString infoLineText() const;
    QImage stripDrawing() const;

    // The size the dialog opens at on a screen whose available area is `available`: 780 pixels
    // wide (less on a narrow screen, 40 pixels inside it) and tall enough for wantedHeight,
    // never below 760 pixels nor above 90 % of the screen height.
    static QSize openingSize(const QRect& available, int wantedHeight);
    // The height at which the groups of every format fit without scrolling, at the given width
    // of the dialog: the tallest format's, so that the dialog opens at one size and place
    // whichever format it shows, and keeps them while the format changes.
    int wantedHeight(int width);

  private:
    void buildPaperGroup(const OutputSettings& s);
    void buildContentsGroup(double initialLabelMm);
    void buildCalibrationGroup(const OutputSettings& s);
    void buildInfoGroup(const PltInfoBlock& block);
    void buildIsoGroup(const IsoProfile& p);
    void buildDxfGroup();
    void buildFacaGroup(const OutputSettings& s);
    void formatChanged(int format);
    void showFormatParts(int format); // the groups, boxes and hints the format shows
    void showContents(const PltContents& c);
    PltContents contentsFor(int format) const;
    void enableLabelFields();
    void enableInfoGroup();
    void showIsoCodes(const IsoProfile& p); // every profile control but the extension
    void resetIsoProfile();
    void updateSummary();
    QImage drawStrips(const PltOptions& o) const;

    double fabricWidth_;
    int pltFormat_ = kFormatHpgl; // the plot format chosen last, as stored
    std::array<PltContents, kFormatCount> formatContents_;
    int shownFormat_ = -1;

    QComboBox* format_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
    QLabel* formatHint_ = nullptr;
    // Paper.
    QGroupBox* paperGroup_ = nullptr;
    QComboBox* paper_ = nullptr;
    units::LengthSpin* margin_ = nullptr;
    units::LengthSpin* overlap_ = nullptr;
    units::LengthSpin* marks_ = nullptr;
    QRadioButton* oneFile_ = nullptr;
    QRadioButton* fileEach_ = nullptr;
    QLabel* summary_ = nullptr;
    QLabel* drawing_ = nullptr;
    // Contents.
    QGroupBox* contentsGroup_ = nullptr;
    QCheckBox* contour_ = nullptr;
    QCheckBox* internals_ = nullptr;
    QCheckBox* grain_ = nullptr;
    QCheckBox* frame_ = nullptr;
    QCheckBox* labels_ = nullptr;
    QCheckBox* type_ = nullptr;
    QCheckBox* size_ = nullptr;
    QCheckBox* model_ = nullptr;
    QCheckBox* copy_ = nullptr;
    QLabel* labelHeightLabel_ = nullptr;
    units::LengthSpin* labelHeight_ = nullptr;
    QLabel* contentsHint_ = nullptr;
    // Calibration.
    QGroupBox* calibrationGroup_ = nullptr;
    QDoubleSpinBox* scaleX_ = nullptr;
    QDoubleSpinBox* scaleY_ = nullptr;
    // Information block.
    QGroupBox* infoGroup_ = nullptr;
    QCheckBox* infoOn_ = nullptr;
    QComboBox* infoPlace_ = nullptr;
    units::LengthSpin* infoText_ = nullptr;
    QLabel* infoLine_ = nullptr;
    // ISO 6983.
    QGroupBox* isoGroup_ = nullptr;
    QComboBox* isoExtension_ = nullptr;
    QLineEdit* isoDown_ = nullptr;
    QLineEdit* isoUp_ = nullptr;
    QLineEdit* isoRapid_ = nullptr;
    QLineEdit* isoFeed_ = nullptr;
    QDoubleSpinBox* isoFeedRate_ = nullptr;
    QSpinBox* isoDecimals_ = nullptr;
    QCheckBox* isoNumbers_ = nullptr;
    QCheckBox* isoComments_ = nullptr;
    QPlainTextEdit* isoHeader_ = nullptr;
    QPlainTextEdit* isoFooter_ = nullptr;
    // DXF-AAMA and ISO Faca.
    QGroupBox* dxfGroup_ = nullptr;
    QGroupBox* facaGroup_ = nullptr;
    QCheckBox* facaNotches_ = nullptr;
    units::LengthSpin* facaDepth_ = nullptr;
    QComboBox* facaExtension_ = nullptr;
    QCheckBox* facaFlip_ = nullptr;
};

// The paper width a text typed into the paper list stands for: "1,8", "1.8" and "1,8 m" are
// metres (1800 mm), "1800" and "1800 mm" millimetres; a number below 10 counts as metres.
// Empty when the text does not read as a number.
std::optional<double> parsePaperWidth(const QString& text);
