// The marker document: one marker ("encaixe"), or one fabric page of a marker tab. It holds the
// piece copies laid on a strip of fabric with their positions and orientations, the copies
// taken out of the marker ("suprimidas"), the molds with the cutting grade and per-piece
// properties, the fabric width, spread margins and stripe repeat, the selection, one conflict
// flag per piece over a spatial grid, the record of the last automatic nest and an unlimited
// undo stack.
//
// Coordinates are millimetres in the plane of the fabric: x runs along the length from the
// start of the marker (0), y across the width from one selvage (0) to the other
// (fabricWidth). Pieces parked off the fabric lie in rows beyond the far selvage
// (y > fabricWidth). Angles are degrees, counter-clockwise.
//
// Changes and undo. Every change of a piece's position or orientation is one undo command
// (SetPieceStateCommand, or SetPieceStatesCommand for several pieces at once), or part of one
// macro, named by its Portuguese undo text; undo and redo
// restore positions, flags and conflicts exactly. Structural changes (pieces added, removed,
// suppressed, restored, renamed, the grade applied, a file read) end in resetPieces, which
// clears the undo history and the selection. Changes of the fabric width, margins, stripes,
// magnet and shrink are not recorded for undo, except that an automatic nest's undo step also
// holds the last-nest record and the shrink it set: undoing it gives the marker back as it
// was, and the same file bytes.
//
// Signals, in the order they are declared:
//   piecesReset()          after every structural change (resetPieces), and from applyGrade
//                          when nothing had to change;
//   pieceChanged(i)        a piece's state changed (applyState), or a neighbour's conflict flag
//                          changed after a move;
//   selectionChanged(i)    the selection changed; i is the new current piece (-1 for none);
//   magnetChanged(on)      the move tool's magnet was switched;
//   metricsChanged()       length, efficiency or counts may have changed;
//   fabricChanged()        the fabric width or the stripe repeat changed;
//   nestApplied()          an automatic nest was applied, or a file brought a last-nest record.
// Signals are emitted synchronously from the operation that causes them, after the document is
// consistent again.
//
// Threads: a document lives on the user-interface thread and every operation runs there (or on
// the one thread that owns a document of its own, as the batch queue does). It is not
// thread-safe; even the queries write scratch buffers and the grid's visit stamps. Nesting
// workers receive copies of what they need and never touch the document.
//
// Invariants kept by every operation: pieces[k].index == k; conflictFlags has one entry per
// piece; the grid holds exactly the pieces under their current bounds; the selection is
// ascending, distinct and in range; the current piece is -1 (with an empty selection) or a
// member of the selection.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUndoStack>

#include <compare>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/geometry/geom.h"
#include "core/geometry/spatial_grid.h"
#include "core/geometry/vec2.h"
#include "core/nest/run_records.h"
#include "marker/file_bounds.h"
#include "marker/piece/marker_piece.h"

// One pattern piece of one model and size, from which copies are made.
struct Mold
{
    std::string model;
    std::string piece;
    std::string size;
    std::vector<core::Vec2> contour;                // own coordinates, mm
    std::vector<std::vector<core::Vec2>> internals; // internal lines, own coordinates
    // The kind of each internal line, by index; a line without an entry is of unknown kind.
    std::vector<core::LineKind> internalKinds{};

    // Appends an internal line of the given kind (see MarkerPiece::addInternal).
    void addInternal(std::vector<core::Vec2> line, core::LineKind kind)
    {
        core::addLine(internals, internalKinds, std::move(line), kind);
    }
};

// Per-piece properties of a model, keyed by (model, piece).
struct MoldProperties
{
    bool use = true;          // the piece is cut
    bool pair = false;        // copies alternate between normal and mirrored
    bool allow180 = true;     // may be turned half a turn
    double spacing = -1;      // own gap in mm; negative means the nest's gap
    int32_t fabric = 0;       // fabric number; 0 or less: the piece name decides
    bool matchStripe = false; // the piece must sit on the stripe grid
    friend bool operator==(const MoldProperties&, const MoldProperties&) = default;
};

// Spread margins and loss.
struct MarkerMargins
{
    double start = 0;         // mm of fabric before the marker
    double end = 0;           // mm after it
    double topSelvage = 0;    // mm
    double bottomSelvage = 0; // mm
    double lossPercent = 0;   // percentage added to the spread
    friend bool operator==(const MarkerMargins&, const MarkerMargins&) = default;
};

// The fabric to spread for a marker of usedLength mm: (used length + start + end margins) x
// (1 + loss / 100), the selvages left out; 0 without a used length. Every place that gives a
// spread or a consumption per garment computes it here, for the marker on screen
// (Document::spreadLength) and for a layout it was compared with alike.
double spreadLengthFor(double usedLength, const MarkerMargins& margins);
// The spread length per garment, margins and losses included; 0 without garments or without a
// used length.
double consumptionPerGarmentFor(double usedLength, const MarkerMargins& margins, int garments);

// Stripe or check repeat of the fabric; a repeat of 0.5 mm or less counts as none.
struct StripeRepeat
{
    double repeatLength = 0;      // mm, along the length
    double repeatWidth = 0;       // mm, across the width
    double repeatStartLength = 0; // mm, origin of the repeat
    double repeatStartWidth = 0;  // mm
    friend bool operator==(const StripeRepeat&, const StripeRepeat&) = default;
};

// Summary of the last automatic nest, shown by the side panel.
struct LastNestInfo
{
    bool valid = false;
    double width = 0;
    double gap = 0;
    double length = 0;
    double efficiency = 0; // fraction 0..1
    double seconds = 0;
    double searchSeconds = 0; // of the seconds, those spent searching; 0: not known (a file's)
    double compactionGain = 0;
    double compressionGain = 0;
    double shrink = 0;
    bool externalEngine = false; // the layout came from talvora-motor
    std::string message;
    int32_t placed = 0;
    int32_t total = 0;
    int32_t combinations = 0;
    bool stopped = false;
    friend bool operator==(const LastNestInfo&, const LastNestInfo&) = default;
};

// One requested change of a piece's state.
struct StateChange
{
    PieceState after;
    PieceState before;
    int32_t index = -1;
};

// Key of the per-garment counts: compares model, then piece, then size.
struct PieceSizeKey
{
    std::string model;
    std::string piece;
    std::string size;
    friend auto operator<=>(const PieceSizeKey&, const PieceSizeKey&) = default;
};

// Key of the per-piece properties: compares model, then piece.
struct PieceKey
{
    std::string model;
    std::string piece;
    friend auto operator<=>(const PieceKey&, const PieceKey&) = default;
};

using GarmentGrade = std::map<std::string, std::map<std::string, int>>; // model -> size -> garments
using CopiesPerGarment = std::map<PieceSizeKey, int>;
using PropertiesMap = std::map<PieceKey, MoldProperties>;

// One requested count of copies.
struct PieceTarget
{
    std::string model;
    std::string piece;
    std::string size;
    int32_t count = 0;
};

// One row of Document::pieceCounts.
struct PieceCount
{
    std::string model;
    std::string piece;
    std::string size;
    int32_t onMarker = 0;        // copies in pieces
    int32_t suppressedCount = 0; // copies in suppressed
};

// One row of Document::sizeStats.
struct SizeStat
{
    std::string size; // empty for pieces without a size
    int32_t count = 0;
    int32_t withoutConflict = 0;
};

namespace marker_layout {
class ParkingRows;
} // namespace marker_layout

class Document : public QObject
{
    Q_OBJECT

  public:
    // Upper bound of pieces and suppressed copies together in a marker file.
    static constexpr int kMaxFilePieces = marker_bounds::kMaxPieces;
    // Largest |coordinate| a marker file keeps (positions and outlines, mm).
    static constexpr double kMaxFileCoordinate = marker_bounds::kCoordinate.hi;

    explicit Document(QObject* parent = nullptr);
    ~Document() override;

    // --- read access ---------------------------------------------------------------------
    const std::vector<MarkerPiece>& pieces() const { return pieces_; }
    const std::vector<MarkerPiece>& suppressed() const { return suppressed_; }
    const std::vector<Mold>& molds() const { return molds_; }
    const GarmentGrade& garments() const { return garments_; }
    const CopiesPerGarment& copiesPerGarment() const { return copiesPerGarment_; }
    const PropertiesMap& properties() const { return properties_; }
    const core::geom::SpatialGrid& grid() const { return grid_; }
    const std::vector<unsigned char>& conflictFlags() const { return conflictFlags_; }
    int32_t conflictCount() const { return conflictCount_; }
    double totalArea() const { return totalArea_; } // mm², every placed piece
    double fabricWidth() const { return fabricWidth_; }
    double lengthBound() const { return lengthBound_; } // x limit of slides, mm
    int32_t currentPiece() const { return currentPiece_; }
    const std::vector<int32_t>& selection() const { return selection_; }
    bool magnet() const { return magnet_; }
    QUndoStack* undoStack() { return &undoStack_; }
    const QUndoStack* undoStack() const { return &undoStack_; }
    double lastSlideMs() const { return lastSlideMs_; }
    double worstSlideMs() const { return worstSlideMs_; }
    const std::vector<std::string>& sizeOrder() const { return sizeOrder_; }
    const LastNestInfo& lastNest() const { return lastNest_; }
    const MarkerMargins& margins() const { return margins_; }
    const StripeRepeat& stripes() const { return stripes_; }
    double shrink() const { return shrink_; } // mm outlines shrink by for contact tests

    // The piece with index i, null when out of range.
    const MarkerPiece* piece(int i) const;
    // conflictFlags[i]; false out of range.
    bool hasConflict(int i) const;
    // p lies on the fabric (liesOnFabric) and its conflict flag is clear.
    bool isPieceOk(const MarkerPiece& p) const;
    // p's bounds lie on the fabric: within the width band and not before the marker's start
    // (0.01 mm tolerance). The marker's figures count only such pieces.
    bool liesOnFabric(const MarkerPiece& p) const;

    // --- states, conflicts and undo ----------------------------------------------------------
    // Applies a state without undo: outline, grid, the conflicts around the old and new place,
    // then pieceChanged(i) and metricsChanged(). Out-of-range i does nothing. The undo commands
    // and the move tool's live preview use it.
    void applyState(int i, const PieceState& s);
    // Applies the states in their order as applyState does, with one metricsChanged() after the
    // last (none when nothing was in range): the marker's figures are worked out once for a
    // whole layout, not once per piece.
    void applyStates(const std::vector<std::pair<int, PieceState>>& states);
    // Records one change as an undo command and applies `after`; nothing when before equals
    // after (a NaN coordinate never does) or i is out of range. The comparison is between the
    // two given states, so a tool that already showed `after` passes the state from before.
    void setPieceState(int i, const PieceState& before, const PieceState& after,
                       const QString& text);
    // Several changes: one command for one change; for two or more, one command that applies
    // all of them with applyStates (pushed even when none of them changes anything).
    void setPieceStates(const std::vector<StateChange>& changes, const QString& text);
    // Whether piece i leaves the fabric (bounds beyond -0.01 in x or y, or
    // beyond fabricWidth + 0.01 in y) or overlaps another piece, outlines shrunk by `shrink`
    // first when it is above 0. Touching is not overlapping. False out of range.
    bool computeConflict(int i);
    // Updates the flags of piece i and of every piece near its old and new bounds; emits
    // pieceChanged for each neighbour whose flag changed (not for i). Times itself into
    // lastSlideMs / worstSlideMs. Out-of-range i does nothing.
    void refreshConflicts(int i, const core::geom::Bounds& oldBounds);
    // Rebuild after a structural change: prepares shapes, orders the sizes, forgets the last
    // nest, rebuilds grid, area and flags, clears the undo history and the selection, then
    // emits piecesReset(), selectionChanged(-1), metricsChanged().
    void resetPieces();
    // pieces[k].index = k.
    void renumber();
    // Clamped to 100..5000 mm (NaN is ignored); when it changes by 1e-9 or more, every flag is
    // recomputed and fabricChanged(), metricsChanged() are emitted. Not recorded for undo.
    void setFabricWidth(double w);
    void setMagnet(bool on);
    // Emits metricsChanged() when any value differs.
    void setMargins(const MarkerMargins& m);
    // Always emits fabricChanged().
    void setStripeRepeat(const StripeRepeat& r);

    // --- selection and editing ---------------------------------------------------------------
    // Piece i becomes the current piece and the whole selection; an invalid index clears both.
    void select(int i);
    // Invalid indices dropped, sorted, distinct; a current piece outside the list becomes its
    // largest element (or -1). Emits selectionChanged(current) when anything differs.
    void setSelection(std::vector<int> indices, int current);
    void selectAll();
    // Adds piece i (making it current) or removes it (the largest remaining becomes current
    // when i was current).
    void toggleSelection(int i);
    bool isSelected(int i) const;
    // The topmost (largest index) piece whose outline contains p, -1 when none.
    int pieceAt(core::Vec2 p);

    // Each records one undo step (a macro for several pieces) under its Portuguese text and
    // acts on the selection only; unchanged pieces make no command.
    void moveSelection(core::Vec2 d); // "Mover"
    void mirrorSelection();           // "Espelhar"
    void rotateSelection180();        // "Girar 180°"
    // "Fixar peça" / "Soltar peça"; pieces whose flag already has the value are skipped.
    void setFixed(const std::vector<int>& indices, bool fixed);
    // The current piece slides in the direction until contact, at most 5000 mm ("Encostar").
    void pushCurrentPiece(core::Vec2 direction);
    // The listed pieces go to the parking row after the pieces already parked, released
    // ("Tirar do encaixe"). Returns the number of valid indices.
    int removeFromMarker(const std::vector<int>& indices);
    // Every piece that is not fixed goes to a parking row from x = 0 ("Tirar do tecido as não
    // fixadas"). Returns the number of pieces that moved.
    int removeUnfixedFromFabric();
    // Where piece i would stop sliding along `direction` (normalised here) within maxDistance
    // (at most 5000 mm), the walls x = 0, x = lengthBound, y = 0, y = fabricWidth and contact
    // with other pieces (to 0.01 mm, never into an overlap). A piece already overlapping a
    // neighbour stays. With a reach below 5000 a slide that touches nothing does not move.
    // Changes nothing but the timing members; (0, 0) for an invalid i.
    core::Vec2 slideUntilContact(int i, core::Vec2 direction, double maxDistance);
    // Whether piece i moved by offset overlaps one of the candidates (i itself skipped).
    bool collidesAt(int i, core::Vec2 offset, const std::vector<int>& candidates) const;
    int fixedCount() const;

    // --- counts and metrics --------------------------------------------------------------
    // Replaces the grade, the per-garment counts and the properties and brings the piece list
    // to the counts they ask for. Returns the number of copies added, revived or taken out;
    // when that is 0 it emits piecesReset() and metricsChanged() (and keeps the undo history).
    int applyGrade(const GarmentGrade& g, const CopiesPerGarment& c, const PropertiesMap& p);
    // Brings each (model, piece, size) to its count: revives suppressed copies first, then
    // clones the first placed copy (or a mold), laid in columns after the end of the marker;
    // extra copies go to suppressed from the last one back. New copies of a paired piece are
    // mirrored so that normal and mirrored copies stay as even as the count allows. Returns the
    // number of copies changed.
    int syncPieceCounts(const std::vector<PieceTarget>& targets);
    // One row per (model, piece, size) of pieces and suppressed, in key order.
    std::vector<PieceCount> pieceCounts() const;
    // One row per size with placed copies in sizeOrder, then the row of pieces without a size.
    std::vector<SizeStat> sizeStats() const;
    // Position in sizeOrder; -1 for the empty name or an unknown size.
    int sizeIndex(const std::string& size) const;
    // Largest max x of the pieces lying on the fabric (liesOnFabric); 0 when none. A piece
    // partly or wholly off the fabric is not cut with the marker and counts in no figure.
    double usedLength() const;
    // Area of the pieces lying on the fabric over used length x fabric width, at most 1
    // (pieces on top of each other cover no more than the fabric); 0 when none lies there.
    double efficiency() const;
    // (used length + start + end margins) x (1 + loss / 100); 0 when no piece lies on the fabric.
    double spreadLength() const;
    // The garments of the stored grade, whatever the pieces make.
    int garmentCount() const;
    // Which copies make the garments of madeGrade.
    enum class MadeBy {
        OnFabric, // the copies lying on the fabric: what the marker cuts as it lies
        Held,     // every placed copy and the deleted ones (deletedCount): what the file holds
    };
    // The garments per model and size that the copies make: for every model and size of the
    // grade or of the per-garment counts, the fewest whole garments that any of its counted
    // pieces (1 or more copies per garment, "Usar" on) has copies for. A model and size
    // without a counted piece keeps its grade: nothing tells otherwise. Equal to the grade in a
    // marker whose pieces follow it (applyGrade) and lie on the fabric.
    GarmentGrade madeGrade(MadeBy by) const;
    // The garments madeGrade holds; those on the fabric are what the consumption per garment
    // divides by.
    int madeGarmentCount(MadeBy by = MadeBy::OnFabric) const;
    // Spread length (margins and losses included) per garment made on the fabric
    // (madeGarmentCount); 0 without such garments or without a used length. The consumption
    // the status bar, the result card, the report, the plot and the technical sheet show.
    double consumptionPerGarment() const;
    // A model and size whose stored grade asks for other garments than its copies make.
    struct GradeMismatch
    {
        std::string model;
        std::string size;
        int grade = 0; // garments of the stored grade
        int made = 0;  // garments the held copies make (madeGrade(Held))
    };
    // Every such model and size, in key order; empty when the grade and the pieces agree.
    std::vector<GradeMismatch> gradeMismatches() const;

    // --- adding, suppressing, renaming ---------------------------------------------------
    // Lays the new pieces in columns (with append after the pieces reaching into the fabric,
    // otherwise from x = 0, dropping pieces and suppressed copies first) and adds them. Returns
    // how many are taller than the fabric width.
    int addPieces(std::vector<MarkerPiece> newPieces, bool append);
    // Sets (or, with append, extends) the molds and the three maps; entries of the given maps
    // overwrite the document's. Touches no piece and emits nothing.
    void setMolds(const std::vector<Mold>& molds, const GarmentGrade& g, const CopiesPerGarment& c,
                  const PropertiesMap& p, bool append);
    // Drops everything of the model and adds its new molds, counts, properties and pieces (laid
    // 20 mm after the last piece). The model's grade is garmentsPerSize[size], or 1 per size
    // of the counts when not given. Returns the number of new pieces.
    int replaceModel(const std::string& model, std::vector<MarkerPiece> newPieces,
                     const std::vector<Mold>& molds, const CopiesPerGarment& c,
                     const PropertiesMap& p, const std::map<std::string, int>* garmentsPerSize);
    // The selection (or the current piece) goes to suppressed, in descending index order.
    void suppressSelection();
    // Every suppressed copy back into a parking row; returns how many.
    int restoreSuppressed();
    // The suppressed copies a user deleted from the marker: every copy of a piece the grade
    // does not count (no copiesPerGarment entry), and of a piece it counts as many as the
    // marker holds fewer than the grade asks for. Copies the grade itself leaves out (0 per
    // garment, "Usar" off, no garments of the size, fewer wanted than there were) are not
    // deleted ones.
    int deletedCount() const;
    // The deleted copies (deletedCount) back into a parking row as restoreSuppressed brings
    // them; the copies the grade leaves out stay suppressed. Returns how many came back.
    int restoreDeleted();
    // The first suppressed copy of the model and piece (and size, unless empty) back at
    // `position` with the given fixed flag; returns its new index, -1 when there is none.
    int restoreSuppressedPiece(const std::string& model, const std::string& piece,
                               const std::string& size, core::Vec2 position, bool fixed);
    // The first suppressed copy of the model and piece (any size when size is empty), or null.
    const MarkerPiece* hasSuppressedPiece(const std::string& model, const std::string& piece,
                                          const std::string& size) const;
    // A placed piece, a suppressed copy or a mold has the model.
    bool hasModel(const std::string& model) const;
    // Renames everywhere; an empty or unchanged name does nothing. On a clash of keys the
    // renamed entry of the grade gives way, and among the counts and properties the entry that
    // came later in key order wins.
    void renameModel(const std::string& from, const std::string& to);
    void renamePiece(const std::string& model, const std::string& from, const std::string& to);
    void renameSize(const std::string& from, const std::string& to);
    // Fabric number of a piece: its property's fabric when above 0, else by name.
    int fabricOf(const std::string& model, const std::string& piece) const;
    // 2 for a name holding FORRO, 3 for ENTRETELA or TNT, else 1 (ASCII capitals compared).
    static int defaultFabricForPiece(const std::string& pieceName);
    // For each fabric in use, its piece names, sorted and distinct.
    std::map<int, std::vector<std::string>> piecesByFabric() const;
    // Drops every piece, copy, mold and per-garment count of other fabrics and lays the rest
    // out again in columns from x = 0.
    void keepOnlyFabric(int fabric);

    // --- automatic nesting --------------------------------------------------------------------
    // Fabric sense (marker_nest::Sense): 0 both ways (half turns allowed), 1 one way (no turn),
    // 2 one direction per model and size, 3 one direction per bundle (one garment's pieces).
    // Pieces already laid (marker_nest::PinnedMode): 0 every piece is nested again, 1 fixed
    // pieces on the fabric stay and the others go around them, 2 only the pieces lying
    // correctly on the fabric take part.
    // The items of the pieces that take part, in index order: the contour as the piece lies
    // (mirrored pieces come mirrored), its properties and direction group; the document is not
    // changed. The run never mirrors a piece itself.
    std::vector<core::nest::Item> nestItems(int sense, int pinnedMode) const;
    // Lays the pieces where a finished run put them, as one undo macro "Encaixe automático"
    // (unplaced pieces go to a row beyond the far selvage), takes the run's width and shrink,
    // keeps its summary in lastNest, recomputes every conflict flag and emits nestApplied().
    // The summary's length and efficiency are the marker's own (usedLength, efficiency) once
    // the pieces lie there, the figures every other place shows. The caller applies only
    // complete results (ok). The summary and the shrink are part of the undo step (undo gives
    // the former ones back and emits metricsChanged()); the width is not.
    void applyNestResult(const core::nest::Result& result, const core::nest::Settings& settings);
    // Times 4 x count slides until contact of random pieces (seed 7), in milliseconds: (mean,
    // worst). Nothing moves; (0, 0) without pieces or for a count below 1.
    std::pair<double, double> collisionBenchmark(int count);
    // Replaces the marker by `count` generated test pieces (seed 42) laid in columns; the
    // suppressed copies, molds, grade, counts and properties are emptied.
    void loadTestPieces(int count);

    // --- the marker object (.tlx) ------------------------------------------------------------
    // The marker as indented JSON text; numbers are written the same under every locale.
    // Callers check checkForSave first: a document it refuses would not reopen as it is.
    QByteArray toJson(const QJsonObject& meta) const;
    // True when the document can be written so that fromJson gives it back: a mould or at
    // least one piece or suppressed copy, at most kMaxFilePieces of them, every copy with three or
    // more contour points, positions and outlines finite and within kMaxFileCoordinate, angles
    // within ±360°, and every count, property, margin, stripe and shrink within the bounds the
    // reader keeps (marker_bounds). The message starts "Não é possível salvar: " and goes on
    // with saveProblem.
    [[nodiscard]] bool checkForSave(QString* error) const;
    // Why the document cannot be saved as it is, a sentence starting in lower case ("3 peças
    // estão além de ..."); empty when checkForSave lets it through.
    QString saveProblem() const;
    // Reads a marker object from bytes in memory, replacing the document's contents or, with
    // append, adding the file's pieces after the marker's (clashing model names renamed to
    // "NAME (2)", ...). A file of moulds without pieces is read too ("O encaixe não tem peças."
    // only when it holds neither). On false the document is unchanged and *error (when given)
    // says why. *leftOut (when given) gets the names of the file's pieces and suppressed copies
    // that were left out because their outline is not a polygon of three or more points ("peça N",
    // its place in its list, for one without a name). *adjusted (when given) gets one sentence
    // per stored value the reader could not take as it is (beyond its marker_bounds, or no
    // number), with what it used instead: the fabric width, shrink, margins and stripes (replace
    // mode only), every grade, per-garment count and property entry so changed, and, counted
    // over the pieces, positions and outline points beyond the position bound or unreadable,
    // angles and copy numbers. A value missing from the file takes its default without a word.
    [[nodiscard]] bool fromJson(const QByteArray& bytes, bool append, QJsonObject* meta,
                                QString* error, QStringList* leftOut = nullptr,
                                QStringList* adjusted = nullptr);

  signals:
    void piecesReset();
    void pieceChanged(int id);
    void selectionChanged(int id);
    void magnetChanged(bool on);
    void metricsChanged();
    void fabricChanged();
    void nestApplied();

  private:
    // A piece's outline as the contact tests see it: the outline itself, or a copy shrunk by
    // `shrink`, with its box.
    struct ContactShape
    {
        const std::vector<core::Vec2>* outline = nullptr;
        std::vector<core::Vec2> shrunk;
        bool useShrunk = false;
        core::geom::Bounds box;
        const std::vector<core::Vec2>& points() const { return useShrunk ? shrunk : *outline; }
    };
    ContactShape contactShape(const MarkerPiece& p) const;
    // Whether a moved by offset and b overlap (the boxes are compared by the callers).
    static bool shapesOverlap(const ContactShape& a, core::Vec2 offset, const ContactShape& b);
    // applyState without metricsChanged(); false (and nothing done) when i is out of range.
    bool moveTo(int i, const PieceState& s);
    // Stores piece i's flag and keeps conflictCount; true when it changed.
    bool storeFlag(int i, bool conflict);
    // Every flag from scratch.
    void recomputeAllFlags();
    // Where the next piece is parked (marker_layout::ParkingRows): after the pieces parked
    // already in the row furthest from the fabric, 80 mm beyond the far selvage when none is.
    marker_layout::ParkingRows parkingRows() const;
    // The state that lays piece p, unfixed, with the top-left corner of its bounds at corner.
    PieceState parkedState(const MarkerPiece& p, core::Vec2 corner) const;
    // One change per selected piece, derived by `change`, recorded under text.
    template <typename Change> void changeSelection(const QString& text, Change change);
    // The part of an automatic nest's undo step that keeps lastNest and shrink.
    class NestRecordCommand;
    // The targets applyGrade brings the piece list to: one per copiesPerGarment entry.
    std::vector<PieceTarget> gradeTargets() const;
    // The right edge of the pieces that reach into the fabric band, partly or wholly: where
    // new copies are laid after the marker (0 when none).
    double layoutEnd() const;
    // One flag per suppressed copy: whether it is a deleted one (deletedCount).
    std::vector<bool> deletedCopies() const;
    // The suppressed copies whose flag is set back into a parking row; returns how many.
    int restoreSuppressedCopies(const std::vector<bool>& which);

    std::vector<MarkerPiece> pieces_;
    std::vector<MarkerPiece> suppressed_;
    std::vector<Mold> molds_;
    GarmentGrade garments_;
    CopiesPerGarment copiesPerGarment_;
    PropertiesMap properties_;
    // 200 mm cells. A piece whose box spans more than 1024 cells (a 200 m strip, or 6.4 m
    // square; no garment piece comes near) is kept as oversized, so that a file of long
    // slivers cannot take gigabytes of cells.
    core::geom::SpatialGrid grid_{200, 1024};
    std::vector<unsigned char> conflictFlags_;
    int32_t conflictCount_ = 0;
    double totalArea_ = 0;
    double fabricWidth_ = 1500;
    double lengthBound_ = 3000;
    int32_t currentPiece_ = -1;
    std::vector<int32_t> selection_;
    bool magnet_ = true;
    QUndoStack undoStack_;
    double lastSlideMs_ = 0;
    double worstSlideMs_ = 0;
    std::vector<int32_t> hitBuffer_;
    std::vector<std::string> sizeOrder_;
    LastNestInfo lastNest_;
    MarkerMargins margins_;
    StripeRepeat stripes_;
    double shrink_ = 0;
    // Scratch lists of the conflict rule and of the neighbourhood refresh (kept apart because
    // the refresh runs the rule on each neighbour it found).
    std::vector<int> conflictBuffer_;
    std::vector<int> refreshBuffer_;
    std::vector<int> newNeighbours_;
};
