// What the technical-sheet page reads of the pattern-making page while the sheet follows the
// open pattern, and what it hands back: the current draft's model data (the sheet's text fields
// and drawings), its sizes and base size, its pattern file, its pieces as sheet moulds with
// their measures per size, and the edited model data as one undo step of the draft.
//
// The pattern-making page implements it; tests give a fixture. GUI thread.
#pragma once

#include "pattern/tech_sheet_mould.h"

#include <QString>

#include <map>
#include <string>
#include <vector>

namespace techsheet {

class SheetSource
{
  public:
    virtual ~SheetSource() = default;

    // The current draft's model data by key (UTF-8).
    virtual std::map<std::string, std::string> modelInfo() const = 0;
    // The current draft's size names in grade order, and its base size.
    virtual std::vector<std::string> sizes() const = 0;
    virtual std::string baseSize() const = 0;
    // The current draft's pattern file; empty when it was never saved.
    virtual QString currentFile() const = 0;
    // The current draft's pieces with a cut outline of at least 3 points, in draft order.
    virtual std::vector<TechSheetMould> sheetPieces() = 0;
    // Replaces the current draft's model data as one undo step (nothing when equal).
    virtual void setModelInfo(std::map<std::string, std::string> info) = 0;
};

} // namespace techsheet
