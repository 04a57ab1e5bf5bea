#include "io/import/internal/build_unit.h"

#include "core/sizes/size_names.h"
#include "io/import/piece_builder.h"
#include "io/import/piece_texts.h"

#include <map>
#include <vector>

namespace core::importer {
namespace {

constexpr double kMaxPlausibleMm = 5000.0; // no garment piece is longer than 5 m

// A unit stated only in a text of the drawing, as garment exports write it, by system
// ("Units: METRIC", "Units: ENGLISH") or by name ("Units: MM", "CM", "INCH"), any case: its unit
// code, or -1. `text` gets the first such text that names a known unit, else the first one.
int unitFromTexts(const dxf::File& drawing, std::string& text)
{
    static const std::vector<std::string> keyword = {"UNITS"};
    static const std::map<std::string, int> codes = {{"METRIC", 4},  {"MM", 4},   {"CM", 5},
                                                     {"ENGLISH", 1}, {"INCH", 1}, {"INCHES", 1}};
    for (const dxf::Text& t : drawing.texts) {
        std::string value;
        if (!matchKeyword(foldUpper(t.text), keyword, value))
            continue;
        if (text.empty())
            text = t.text;
        if (const auto it = codes.find(value); it != codes.end()) {
            text = t.text;
            return it->second;
        }
    }
    return -1;
}

} // namespace

UnitChoice chooseUnit(const dxf::File& drawing, const ImportOptions& options, double largest)
{
    UnitChoice c;
    if (options.unit != Auto) {
        c.mmPerUnit = unitMmFactor(options.unit);
        c.name = unitName(options.unit);
        c.line = "Unidade escolhida manualmente: " + c.name + ".";
        return c;
    }
    int code = drawing.headerUnit;
    std::string statedBy = "do cabeçalho do arquivo";
    std::string says = "O cabeçalho diz ";
    std::string text;
    // A header without a unit (no code, code 0 or one no table lists) leaves it to the texts.
    if (!(dxf::insUnitsToMm(code) > 0.0)) {
        const int fromText = unitFromTexts(drawing, text);
        if (fromText >= 0) {
            code = fromText;
            statedBy = "do texto \"" + text + "\" do arquivo";
            says = "O texto \"" + text + "\" do arquivo diz ";
        }
    }
    const double f = dxf::insUnitsToMm(code);
    if (!(f > 0.0)) {
        c.name = "mm";
        c.assumed = true;
        c.line =
            (!text.empty() ? "O texto \"" + text + "\" do arquivo não diz uma unidade conhecida."
                           : std::string("O arquivo não informa unidade.")) +
            " Assumindo mm. Confira com uma medida conhecida.";
    } else if (largest * f <= kMaxPlausibleMm) {
        c.mmPerUnit = f;
        c.name = dxf::insUnitsName(code);
        c.line = "Unidade lida " + statedBy + ": " + c.name + ".";
    } else {
        c.name = "mm";
        c.assumed = true;
        c.line = says + dxf::insUnitsName(code) + ", mas a maior peça teria " +
                 formatDecimal(largest * f / 1000.0, 1) + " m. Usando mm (maior peça com " +
                 formatDecimal(largest, 1) + " mm). Confira: se o molde estiver em cm, escolha cm.";
    }
    return c;
}

} // namespace core::importer
