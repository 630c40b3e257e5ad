#pragma once
// A subset of a static TrueType face made of the tables a CIDFontType2 reads (outlines, their metrics and
// hinting), written straight from the face's own tables: the general subsetter's working memory was
// most of an export's heap high mark.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelto {

struct PdfGlyfSubset {
    std::size_t size = 0;  // of the file
    // The face's glyph ids the subset holds, ascending; a glyph's id in the subset is its index here.
    std::vector<std::uint16_t> glyphs;
};

// The face's table with `tag` (four characters), empty when it has none.
using PdfFaceTables = std::function<std::string_view(std::string_view tag)>;

// Where the subset's file goes, piece by piece.
using PdfBytesSink = std::function<void(std::string_view)>;

// The subset with glyph 0, the `used` glyphs and every glyph their composites are built of, its file
// given to `sink` (which nothing reaches when the subset fails). None when a table the subset needs
// is missing or does not parse.
std::optional<PdfGlyfSubset> pdf_glyf_subset(const PdfFaceTables& tables, const std::vector<std::uint16_t>& used,
                                             const PdfBytesSink& sink);

}  // namespace zelto
