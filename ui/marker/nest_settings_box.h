// The settings of an automatic nest in the marker page's side panel ("Encaixe automático"): the
// fabric width, gap, time budget, threads, target, sense of the fabric, tilt, the pieces already
// placed, shrink, compaction, compression and live view, and the button that asks for a run.
//
// The box places its rows in the side panel's own column (a layout level more would take the
// column one more pass of the event loop to follow a row that grows), its widgets children of
// the panel. It gives the run's settings (settings, request) and takes them (setSettings); it asks
// for a run (nestRequested) and starts nothing itself. It reads its fields from the settings store
// ("nest/...") once, at construction, and writes them all at every change of one; "Peças já
// encaixadas" and "Reduzir peças no encaixe" are not stored. A width that comes from the marker
// (showFabricWidth) is shown but not stored. Lengths are millimetres, shown in the display unit.
// GUI thread only.
#pragma once

#include <QObject>
#include <QString>

#include <vector>

#include "core/nest/run_records.h"
#include "ui/marker/nest_request.h"
#include "ui/marker/side_panel_texts.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QPushButton;
class QVBoxLayout;
class QWidget;
namespace units {
class LengthSpin;
}

class NestSettingsBox : public QObject
{
    Q_OBJECT

  public:
    // The heading, the form and the button, added to `column`; the widgets are children of
    // `parent`, which owns the box.
    NestSettingsBox(QVBoxLayout* column, QWidget* parent);

    // Width, gap, time budget, threads, target, tilt, compact, shrink and compress from the
    // fields, seed 1; no stripe repeat.
    core::nest::Settings settings() const;
    // Shows every field of `s` that the box has (seed and stripe repeat aside), each stored like
    // a user change but the shrink: a time budget no entry of "Otimizar por" carries leaves the
    // entry as it is, threads select the entry settings would give for them, the rest is held
    // to its field's range. A field that already shows its value does not change.
    void setSettings(const core::nest::Settings& s);

    // 0 both directions, 1 one direction, 2 per size, 3 per bundle.
    int sense() const;
    // "Sentido duplo", "Sentido único", "Sentido por tamanho", "Sentido por pacote".
    QString senseText() const;
    // 0 every piece nested again, 1 fixed pieces stay, 2 only those on the fabric.
    int pinnedMode() const;
    bool liveView() const;
    // The run the fields set: settings, sense, pinnedMode and liveView, asking about deleted
    // pieces.
    NestRequest request() const;

    // Select the entry carrying the value (stored like a user change); no match, no change.
    void setSense(int value);
    void setPinnedMode(int value);

    // The marker's width, shown without being stored; a difference up to 0.5 mm is left as the
    // field shows it.
    void showFabricWidth(double mm);
    // While a nest runs the fields and the button are disabled, but "Mostrar o encaixe sendo
    // montado".
    void setRunning(bool running);

  signals:
    // The width changed, by the user or through setSettings.
    void fabricWidthChanged(double mm);
    // The button: the run as the fields set it (request).
    void nestRequested(const NestRequest& request);

  private:
    // The rows of the form, in this order, their widgets children of `parent`.
    void addFabricRows(QFormLayout* form, QWidget* parent);
    void addRunRows(QFormLayout* form, QWidget* parent);
    void addPieceRows(QFormLayout* form, QWidget* parent);
    void addChecks(QFormLayout* form, QWidget* parent);
    void saveSettings() const;

    std::vector<side_panel::CoreEntry> cores_;

    units::LengthSpin* widthSpin_ = nullptr;
    units::LengthSpin* gapSpin_ = nullptr;
    QComboBox* timeCombo_ = nullptr;
    QComboBox* coresCombo_ = nullptr;
    QDoubleSpinBox* targetSpin_ = nullptr;
    QComboBox* senseCombo_ = nullptr;
    QDoubleSpinBox* tiltSpin_ = nullptr;
    QComboBox* pinnedCombo_ = nullptr;
    units::LengthSpin* shrinkSpin_ = nullptr;
    QCheckBox* compactCheck_ = nullptr;
    QCheckBox* compressCheck_ = nullptr;
    QCheckBox* liveCheck_ = nullptr;
    QPushButton* nestButton_ = nullptr;
};
