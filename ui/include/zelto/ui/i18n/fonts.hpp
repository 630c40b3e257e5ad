#pragma once
// The interface's font set: which font files make the proportional and "semibold" families, found in
// the system font folders, and their installation into the toolkit's atlas between frames.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/ui/i18n/font_faces.hpp"

struct ImFont;
struct ImFontAtlas;

namespace zelto {
struct FontDb;
class UiContext;
}

namespace zelto::shell {

// The interface face: Inter from its package, else Noto Sans; none of them: the toolkit's built-in font.
struct UiFaceFiles {
    std::string family;  // "Inter", "Noto Sans" or empty
    std::optional<std::filesystem::path> regular;
    std::optional<std::filesystem::path> semibold;  // a heavier cut of the same family when it has one
    // A face with the arrows and shapes the interface writes (▸, ↵) where the family lacks them.
    std::optional<std::filesystem::path> symbols;
    friend bool operator==(const UiFaceFiles&, const UiFaceFiles&) = default;
};

// Looks through `folders` (and their subfolders) by file name only; nothing is read.
UiFaceFiles ui_interface_faces(const std::vector<std::filesystem::path>& folders);
// The same over the system font folders, looked up once per process.
const UiFaceFiles& ui_interface_faces_system();

// What `install_ui_fonts` decided; the window loop builds it into the atlas before the next frame.
struct UiFontSet {
    std::vector<std::filesystem::path> proportional;  // in fallback order; empty: the built-in font
    std::vector<std::filesystem::path> semibold;
    // With scripts: the system's Hebrew and Arabic faces, and one face per script of the set in the
    // order the interface language gives, baked for the characters of `glyphs` only.
    bool with_scripts = false;
    std::uint8_t scripts = 0;
    std::string language;  // the interface language's tag
    UiGlyphSet glyphs;
    friend bool operator==(const UiFontSet&, const UiFontSet&) = default;
};

UiFontSet ui_font_set(const UiFaceFiles& faces, bool with_scripts, std::uint8_t scripts, std::string language = {},
                      UiGlyphSet glyphs = {});

// Interface text is drawn at 12 points most often: the atlas holds the faces at that size, scaled
// for the screen's pixels per point.
inline constexpr float kUiFontPoints = 12;

// Replaces the atlas's fonts with the set (the caller rebuilds the renderer's font texture after) and
// keeps its families in `ctx`. A file that does not load is skipped; with none the built-in font is used.
// False when the atlas could not be built at all. Script faces are looked up in `db` (the system's font
// database).
[[nodiscard]] bool ui_fonts_build(UiContext& ctx, ImFontAtlas& atlas, const UiFontSet& set, float pixels_per_point,
                                  FontDb& db);

// Whether the script faces `db` gives now for the scripts and language differ from those of the last build.
bool ui_fonts_script_faces_changed(UiContext& ctx, std::uint8_t scripts, std::string_view language, FontDb& db);

// Queues the characters of the text the built fonts lack and the script faces may have (kana, Hangul,
// Han); true when any is new. Cheap for text already seen: a scrolled list may ask every frame.
bool ui_fonts_request_glyphs(UiContext& ctx, std::string_view text);
// Between frames: adds the queued characters to the atlas; when the texture changed the renderer's copy
// must be made again, and when the spare room ran out the bake asks for a build (`rebuild_wanted`).
UiGlyphAddResult ui_fonts_add_pending(UiContext& ctx);

// The toolkit font of a family ("proportional", "semibold") that `ctx` built last; null before, and null
// while the current toolkit context draws from another atlas (a font of it would not be there).
ImFont* ui_font_family(UiContext& ctx, std::string_view family);
// The family's font as above, else the toolkit's current font.
ImFont* ui_font_or_current(UiContext& ctx, std::string_view family);

}  // namespace zelto::shell
