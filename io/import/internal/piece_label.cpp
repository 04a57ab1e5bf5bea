/*
 * Reads a piece's label from the drawing's texts and, where they give no size or name, works one
 * out from what else is known of the piece. readLabel narrows the texts through the lookups, lets
 * collectPieceTexts pick the candidate's own and passes their strings on, in that order, to
 * parseHeaderText. The fallbacks need neither texts nor lookups.
 */
#include "io/import/internal/piece_label.h"

#include "core/sizes/size_names.h"

namespace core::importer {
namespace {

std::string blockName(const std::string& block)
{
    // Without a '#', find returns npos and substr keeps the whole name; "MANGA-48#2" gives
    // "MANGA-48".
    return block.substr(0, block.find('#'));
}

} // namespace

HeaderInfo readLabel(const std::vector<dxf::Text>& drawingTexts, DrawingLookups& lookups,
                     const PieceCandidate& cand, Scale scale)
{
    static const std::vector<int> none;
    const std::string& block = cand.source.block;
    const auto it = lookups.blockTexts.find(block);
    const std::vector<int>& among = !block.empty()
                                        ? (it != lookups.blockTexts.end() ? it->second : none)
                                        : lookups.looseTexts.near(cand.bounds);
    std::vector<std::string> texts;
    for (const LabelText& t :
         collectPieceTexts(drawingTexts, among, cand, scale.mmPerUnit, scale.flipY))
        texts.push_back(t.text);
    return parseHeaderText(texts);
}

std::string fallbackSize(const dxf::Contour& source, const std::string& baseName,
                         const std::vector<std::string>& gradeSizeNames)
{
    std::string size = sizeFromSuffix(blockName(source.block));
    const int g = source.gradeIndex;
    // The grade index counts from 0 but the size from 1: index 2 with two names, or with an empty
    // third one, gives "3".
    if (size.empty() && g >= 0) {
        const auto gi = static_cast<std::size_t>(g);
        size = gi < gradeSizeNames.size() && !gradeSizeNames[gi].empty() ? gradeSizeNames[gi]
                                                                         : std::to_string(g + 1);
    }
    if (size.empty())
        size = sizeFromSuffix(source.layer);
    if (size.empty())
        size = sizeFromSuffix(baseName);
    return size;
}

std::string fallbackName(int gradeGroup, const std::string& baseName, int n)
{
    return gradeGroup >= 0 ? "PEÇA " + std::to_string(gradeGroup + 1)
                           : baseName + " #" + std::to_string(n);
}

} // namespace core::importer
