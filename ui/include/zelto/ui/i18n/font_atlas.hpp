#pragma once
// Glyphs added to a built atlas without building it again. A spare region is packed with the atlas; a
// character first seen after the build is rasterised from the script faces the atlas already merged,
// written into that region and registered in the fonts, so only the renderer's copy of the texture is
// made again. Each character is tried once: one no face has is not looked at again.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

#include "zelto/text/font_face.hpp"

struct ImFont;
struct ImFontAtlas;

namespace zelto {

struct UiGlyphAddResult {
    std::size_t added = 0;         // characters now in the fonts
    bool texture_changed = false;  // the atlas's pixels changed
    bool full = false;             // some did not fit the region: build the atlas again with them
};

class UiGlyphSpare {
public:
    UiGlyphSpare();
    ~UiGlyphSpare();
    UiGlyphSpare(const UiGlyphSpare&) = delete;
    UiGlyphSpare& operator=(const UiGlyphSpare&) = delete;

    // Before the build: asks the atlas for the region, sized for glyphs of `size_px`.
    void reserve(ImFontAtlas& atlas, float size_px);
    // Before the build: a face the new glyphs may come from, in the order the atlas merges them.
    void add_face(const FontBytes& bytes, std::uint32_t face_index);
    // After the build: the fonts each new glyph goes into (they share its pixels).
    void attach(ImFontAtlas& atlas, std::vector<ImFont*> fonts);

    // Queues the characters of the text of the partly baked scripts (kana, Hangul, Han) that the fonts
    // lack and that were never tried; true when any was queued.
    bool request(std::string_view text);
    bool pending() const { return !queue_.empty(); }
    // Rasterises and registers the queued characters.
    UiGlyphAddResult add_pending();
    // Characters that did not fit the region, for the next build.
    const std::set<char32_t>& overflow() const { return overflow_; }

private:
    struct Face;
    ImFontAtlas* atlas_ = nullptr;
    std::vector<ImFont*> fonts_;
    std::vector<std::unique_ptr<Face>> faces_;
    int rect_ = -1;
    float size_px_ = 0;
    int row_h_ = 0, x_ = 0, y_ = 0;
    void* library_ = nullptr;  // FreeType's, made on first use
    std::vector<char32_t> queue_;
    std::set<char32_t> tried_;
    std::set<char32_t> overflow_;
};

}  // namespace zelto
