// Sending the pattern page's pieces to a marker ("Enviar moldes para o Encaixe"): the window's
// half of workflow/send_to_marker. It asks how many garments of each size go into the marker
// (the grade dialog, which starts from the counts remembered per size and stores the ones given),
// where the pieces go when the current marker already holds something (update the model that
// is there or add to that marker, or a new marker tab named after the model), and hands the
// moulds and numbered copies to the marker document, which first drops whatever it held of the
// same model: sending a model again updates it, and the pieces of other models stay put.
//
// Outcomes go to the status bar (statusMessage): a nesting run in progress and an empty grade
// are refused there; a draft without pieces gets an information box. The marker page is shown
// and its canvas fitted after a send.
//
// GUI thread only. A child of the window.
#pragma once

#include <QDialog>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <string>
#include <vector>

class DraftWorkspace;
class MarkerTabs;
class QSpinBox;
class QWidget;

// "Grade para o Encaixe": one spin box (0..999 garments) per size, in the given order, each
// starting at its value in `start` (1 when missing); OK and Cancelar.
class GradeDialog : public QDialog
{
    Q_OBJECT

  public:
    GradeDialog(const std::vector<std::string>& sizes, const std::map<std::string, int>& start,
                QWidget* parent);

    // Every size with its spin box's value.
    std::map<std::string, int> grade() const;
    // The spin box of a size; null for a size the dialog does not show.
    QSpinBox* spinBox(const std::string& size) const;

  private:
    std::vector<std::pair<std::string, QSpinBox*>> spins_;
};

class SendToMarkerCommands : public QObject
{
    Q_OBJECT

  public:
    SendToMarkerCommands(MarkerTabs* tabs, DraftWorkspace* workspace, std::function<bool()> busy,
                         std::function<void(int)> setMode, QWidget* window);

    // The pieces of the current draft (with selectedOnly only the selected ones) into a marker.
    // placement: 0 asks when the current marker holds pieces (an empty one is used as it is),
    // 1 the current marker (a new tab when there is none), 2 always a new tab. grade: garments
    // per size instead of the dialog (nothing is remembered then); a draft without sizes sends
    // one garment of its base size without asking. Returns the number of piece copies added,
    // 0 when nothing was sent.
    int sendPiecesToMarker(bool selectedOnly, int placement,
                           const std::map<std::string, int>* grade);

  signals:
    void statusMessage(const QString& text, int ms);

  private:
    // The grade for the draft's sizes; false when the dialog was cancelled.
    bool chooseGrade(const std::vector<std::string>& sizes,
                     const std::map<std::string, int>* given, std::map<std::string, int>& grade);
    // 1 (this marker), 2 (a new one) or 0 (cancelled) for a current marker that holds pieces.
    int askPlacement(const std::string& model);

    MarkerTabs* tabs_;
    DraftWorkspace* workspace_;
    std::function<bool()> busy_;
    std::function<void(int)> setMode_;
    QWidget* window_;
};
