// The print window "Impressão" of a marker: the sheet orientation, what the drawing shows, the
// label height, the fabric name and weight, the header (company name and logo, program logo)
// and the lines of the consumption report; then a print preview of the A4 page or the page
// saved as PDF. Every choice lives in the print/ settings, written before a preview, before a
// PDF and whenever the dialog closes, however it closes.
//
// The document is not owned and must outlive the dialog. GUI thread only.
#pragma once

#include <QDialog>

#include <array>

#include "marker/print/print_options.h"

class Document;
class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace units {
class LengthSpin;
}

class MarkerPrintDialog : public QDialog
{
    Q_OBJECT

  public:
    MarkerPrintDialog(Document* document, PrintJobInfo info, QWidget* parent = nullptr);
    ~MarkerPrintDialog() override;

    // The options as the widgets show them; texts trimmed, the logo path as chosen.
    PrintOptions options() const;
    void saveSettings();

    void chooseLogo();
    void removeLogo();
    void refreshLogoPreview();
    void preview();
    void savePdf();

    // The logo steps after the file chooser: remembers the folder in print/logoDir, reads the
    // image (EXIF orientation applied), stores it as the company logo and points the dialog at
    // it. Empty on success, else the message to show (the logo then stays as it was).
    QString useLogoFile(const QString& path);

    QString logoPath() const { return logoPath_; }

  private:
    Document* document_;
    PrintJobInfo info_;
    QString logoPath_;

    QRadioButton* landscape_ = nullptr;
    QRadioButton* portrait_ = nullptr;
    QCheckBox* modelName_ = nullptr;
    QCheckBox* pieceName_ = nullptr;
    QCheckBox* pieceSize_ = nullptr;
    QCheckBox* grain_ = nullptr;
    QCheckBox* internals_ = nullptr;
    QCheckBox* colors_ = nullptr;
    QCheckBox* filled_ = nullptr;
    units::LengthSpin* textMm_ = nullptr;
    QLineEdit* fabricName_ = nullptr;
    QDoubleSpinBox* weight_ = nullptr;
    QLineEdit* companyName_ = nullptr;
    QLabel* logoPreview_ = nullptr;
    QPushButton* removeLogo_ = nullptr;
    QCheckBox* ourLogo_ = nullptr;
    // The report flags in pltInfoKeys order of their keys, and the three texts.
    std::array<QCheckBox*, 13> report_{};
    QLineEdit* clientText_ = nullptr;
    QLineEdit* descriptionText_ = nullptr;
    QLineEdit* observationText_ = nullptr;
};
