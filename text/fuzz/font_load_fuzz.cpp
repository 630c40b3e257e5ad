// Arbitrary bytes as a font file: loading, names, axes and a few glyphs with their outlines.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "zelto/text/font_db.hpp"
#include "zelto/text/font_names.hpp"
#include "zelto/text/glyph_cache.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One shared copy of the input serves both face indices.
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(data, data + size);
    for (std::uint32_t index : {0u, 1u}) {
        auto face = zelto::text_face_load(bytes, index, "Regular");
        // An index that does not load is skipped, and the next one is still tried.
        if (!face) continue;
        (void)zelto::text_face_names(*face);
        // Worked out once per face, so advance and outline are asked for at the same variation.
        auto coords = zelto::text_face_normalized_coords(*face, zelto::text_face_variation_coords(*face, "Bold", 12, {{"wght", 700.0}}));
        for (char32_t c : {U'A', U'g', U'\u0645', U'\u4F60'}) {
            // Whatever glyph number comes back goes straight on to both calls below.
            std::uint32_t g = face->glyph_for(c);
            (void)zelto::text_face_glyph_advance(*face, g, coords);
            (void)zelto::text_face_glyph_outline(*face, g, coords);
        }
    }
    return 0;
}
