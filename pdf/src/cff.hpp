#pragma once
// What a CFF font program says about its glyphs: whether it is CID-keyed and, if so, the CID of each glyph.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zelto {

struct PdfCffInfo {
    bool cid_keyed = false;
    std::vector<std::uint16_t> cid_for_glyph;  // CID-keyed only; glyph 0 is CID 0
};

// None for a table that does not parse.
std::optional<PdfCffInfo> pdf_cff_info(std::string_view cff);

}  // namespace zelto
