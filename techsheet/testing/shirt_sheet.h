// Test support of the technical sheet: a shirt pattern in sizes P, M and G (base M) with its
// model data, the sheet the page builds from it (moulds with measures per size) and a marker of
// its pieces for the consumption block. Everything is made in memory; offscreen fonts suffice.
#pragma once

#include "pattern/draft.h"
#include "techsheet/tech_sheet.h"

#include <vector>

class Document;

namespace techsheet::testing {

// Front and sleeve in mirrored pairs, back, collar and two cuffs; 10 mm seam allowance;
// vertical grain lines; graded ±4 % about each piece's centre in P and G. Model data: reference
// "CL-2041", description, collection, customer, pattern maker, fabric and the three long texts.
pattern::Draft shirtDraft();

// The draft's pieces as the pattern page hands them to the sheet.
std::vector<TechSheetMould> sheetMoulds(const pattern::Draft& draft);

// The draft's pieces in a marker of 1500 mm width with 1, 2 and 1 garments of P, M and G,
// laid in columns.
void fillMarker(Document& marker, const pattern::Draft& draft);

// The sheet of the shirt with the marker block of fillMarker, named "Encaixe camisa".
TechSheet shirtSheet();

} // namespace techsheet::testing
