#pragma once
// System faces for the scripts the interface's own fonts lack: one face per needed CJK script and the
// faces for Hebrew and Arabic, found through the font database. Only the characters actually shown are
// baked from a CJK face: a whole one would make the glyph atlas tens of megabytes.
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/text/font_db.hpp"
#include "zelto/text/font_face.hpp"
#include "zelto/ui/i18n/font_atlas.hpp"

struct ImFontAtlas;

namespace zelto {

// Whether the fonts already being built have a glyph for the character.
using UiCoverage = std::function<bool(char32_t)>;
// The Regular face of the first listed family that maps the character, or none.
using UiFaceLookup = std::function<SharedFace(char32_t, const std::vector<std::string>&)>;
// The lookup through a font database (takes its lock for each call).
UiFaceLookup ui_font_db_lookup(FontDb& db);

// At most one face per needed script (kana, Hangul, Han), in the order the interface language gives.
std::vector<SharedFace> ui_cjk_fallback_faces(std::uint32_t needed, std::string_view lang_tag,
                                              const UiCoverage& covered, const UiFaceLookup& lookup);

struct UiNamedFace {
    std::string name;  // "system-{family}-{style}"
    SharedFace face;
    FontBytes bytes;
    std::uint32_t face_index = 0;
    float scale = 1;
};
// Faces for Hebrew and Arabic: at most one per probe (U+05D0, U+0628, U+FE91), a face covering
// several probes once.
std::vector<UiNamedFace> ui_rtl_fallback_faces(const UiCoverage& covered, const UiFaceLookup& lookup);
// The right-to-left faces, then one each for Devanagari (U+0915) and Thai (U+0E01) when the interface
// fonts lack them: the scripts baked whole beside the interface face.
std::vector<UiNamedFace> ui_script_fallback_faces(const UiCoverage& covered, const UiFaceLookup& lookup);

// The characters to bake from the CJK faces: those of the scripts (kana, Hangul, Han) seen in the
// texts added. Adding reports whether anything new came in, so the atlas is rebuilt only then.
class UiGlyphSet {
public:
    bool add_text(std::string_view text);
    const std::set<char32_t>& points() const { return points_; }
    bool empty() const { return points_.empty(); }
    // Inclusive ranges, two values each, 0-terminated, as the toolkit reads glyph ranges.
    std::vector<std::uint32_t> ranges() const;
    friend bool operator==(const UiGlyphSet&, const UiGlyphSet&) = default;

private:
    std::set<char32_t> points_;
};

// Adds the texts of a language's tables (and of its fallback) to the set; with `native_names`, the
// native names of every language too (the language list of the preferences shows them all).
void ui_glyphs_add_language(UiGlyphSet& glyphs, std::uint8_t lang, bool native_names);

// What the atlas reads until it is built: the faces' bytes and the glyph ranges stay alive here.
struct UiFallbackBake {
    std::vector<FontBytes> bytes;
    std::list<std::vector<std::uint32_t>> cjk_ranges;  // a list: earlier ranges stay where they are
    // The region the characters first seen after the build go into (none without CJK faces).
    std::unique_ptr<UiGlyphSpare> spare;
    // Set when the region is full: the next build must bake the characters it could not take.
    bool rebuild_wanted = false;
    std::vector<SharedFace> faces;  // the script faces merged, in the order merged
};
// Merges the faces into the font last added to the atlas, at `size_px`: the script faces with the Hebrew,
// Arabic, Devanagari and Thai blocks, the CJK faces with the glyph set's characters only (nothing when it is empty).
void ui_font_atlas_merge_fallbacks(ImFontAtlas& atlas, float size_px, const std::vector<UiNamedFace>& rtl,
                                   const std::vector<SharedFace>& cjk, const UiGlyphSet& glyphs, UiFallbackBake& keep);

}  // namespace zelto
