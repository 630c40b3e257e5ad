#include "zelto/ui/i18n/fonts.hpp"

#include <imgui.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <system_error>
#include <tuple>
#include <utility>

#include "zelto/text/font_db.hpp"
#include "zelto/ui/host/context.hpp"
#include "i18n/font_sizes.hpp"

namespace zelto::shell {

namespace {

namespace fs = std::filesystem;

struct Candidate {
    std::string_view family;
    std::array<std::string_view, 2> regular;  // file names, first found wins
    std::array<std::string_view, 2> semibold;
};

// Inter first; Noto Sans has no semibold cut in every release, so it may stand alone.
constexpr std::array<Candidate, 2> kCandidates = {{
    {"Inter", {"Inter-Regular.otf", "Inter-Regular.ttf"}, {"Inter-SemiBold.otf", "Inter-SemiBold.ttf"}},
    {"Noto Sans", {"NotoSans-Regular.ttf", "NotoSans-Regular.otf"}, {"NotoSans-SemiBold.ttf", "NotoSans-SemiBold.otf"}},
}};

// Faces that fill the arrows, technical symbols and geometric shapes Inter and Noto Sans lack.
constexpr std::array<std::string_view, 2> kSymbolFaces = {"DejaVuSans.ttf", "NotoSansSymbols2-Regular.ttf"};

// Font folders nest a few levels (type, then package); deeper trees are not font folders.
constexpr int kMaxDepth = 4;
constexpr std::size_t kMaxFontBytes = 64u << 20;

void index_names(const fs::path& folder, int depth, std::map<std::string, fs::path>& found) {
    std::error_code ec;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    if (ec) return;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return;
        const fs::directory_entry& e = *it;
        std::error_code sec;
        if (e.is_directory(sec)) {
            if (depth < kMaxDepth) index_names(e.path(), depth + 1, found);
        } else {
            found.try_emplace(e.path().filename().string(), e.path());  // the earlier folder wins
        }
    }
}

// Latin with its extensions and marks, Greek, Cyrillic, the extended Latin and Greek letters, general
// punctuation (•, –, …), currency, arrows, mathematical operators (−, ≤, ×), technical symbols (the shortcut
// glyphs), box drawing and geometric shapes.
const ImWchar kRanges[] = {0x0020, 0x052F, 0x1E00, 0x1FFF, 0x2000, 0x206F, 0x20A0, 0x20CF, 0x2190, 0x22FF,
                           0x2300, 0x23FF, 0x2500, 0x25FF, 0};

// The whole file in memory the atlas may own; none when it can't be read or is empty or huge.
void* read_font_file(const fs::path& path, int& size) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    std::vector<unsigned char> bytes;
    unsigned char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && bytes.size() < kMaxFontBytes) bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
    if (bytes.empty() || bytes.size() >= kMaxFontBytes) return nullptr;
    void* out = ImGui::MemAlloc(bytes.size());
    std::memcpy(out, bytes.data(), bytes.size());
    size = static_cast<int>(bytes.size());
    return out;
}

// One family: the files in order, each later one filling the glyphs the first lacks; the built-in
// font when none could be read.
ImFont* add_family(ImFontAtlas& atlas, const std::vector<fs::path>& files, float ppp) {
    ImFont* font = nullptr;
    for (const fs::path& f : files) {
        int size = 0;
        void* data = read_font_file(f, size);
        if (!data) continue;
        ImFontConfig cfg;
        cfg.MergeMode = font != nullptr;
        ImFont* added = atlas.AddFontFromMemoryTTF(data, size, kUiFontPoints * ppp, &cfg, kRanges);
        if (!font) font = added;
    }
    if (font) return font;
    ImFontConfig cfg;
    cfg.SizePixels = 13 * ppp;
    return atlas.AddFontDefault(&cfg);
}

// The faces merged for the other scripts: Hebrew, Arabic, Devanagari and Thai, then the CJK ones.
std::pair<std::vector<UiNamedFace>, std::vector<SharedFace>> script_faces(FontDb& db, std::uint8_t scripts,
                                                                          std::string_view language) {
    const UiFaceLookup lookup = ui_font_db_lookup(db);
    return {ui_script_fallback_faces(nullptr, lookup), ui_cjk_fallback_faces(scripts, language, nullptr, lookup)};
}

std::vector<SharedFace> baked_faces(const std::vector<UiNamedFace>& rtl, const std::vector<SharedFace>& cjk) {
    std::vector<SharedFace> out;
    for (const UiNamedFace& f : rtl) out.push_back(f.face);
    out.insert(out.end(), cjk.begin(), cjk.end());
    return out;
}

}  // namespace

UiFaceFiles ui_interface_faces(const std::vector<fs::path>& folders) {
    std::map<std::string, fs::path> found;
    for (const fs::path& f : folders) index_names(f, 0, found);
    auto first = [&](const std::array<std::string_view, 2>& names) -> std::optional<fs::path> {
        for (std::string_view n : names)
            if (auto it = found.find(std::string(n)); it != found.end()) return it->second;
        return std::nullopt;
    };
    for (const Candidate& c : kCandidates) {
        if (auto regular = first(c.regular))
            return UiFaceFiles{std::string(c.family), regular, first(c.semibold), first(kSymbolFaces)};
    }
    return {};
}

const UiFaceFiles& ui_interface_faces_system() {
    static const UiFaceFiles faces = ui_interface_faces(text_system_font_folders());
    return faces;
}

UiFontSet ui_font_set(const UiFaceFiles& faces, bool with_scripts, std::uint8_t scripts, std::string language,
                      UiGlyphSet glyphs) {
    UiFontSet set;
    if (faces.regular) set.proportional.push_back(*faces.regular);
    // "semibold" shows the same list, in the heavier cut when the family has one.
    set.semibold = set.proportional;
    if (faces.semibold && !set.semibold.empty()) set.semibold.front() = *faces.semibold;
    // Merged after the family's own cut, the symbol face gives only the glyphs the family lacks.
    if (faces.symbols && !set.proportional.empty()) {
        set.proportional.push_back(*faces.symbols);
        set.semibold.push_back(*faces.symbols);
    }
    set.with_scripts = with_scripts;
    set.scripts = scripts;
    if (with_scripts) {
        set.language = std::move(language);
        set.glyphs = std::move(glyphs);
    }
    return set;
}

bool ui_fonts_build(UiContext& ctx, ImFontAtlas& atlas, const UiFontSet& set, float pixels_per_point, FontDb& db) {
    UiFonts& fonts = ctx.fonts();
    const float ppp = pixels_per_point > 0 && std::isfinite(pixels_per_point) ? pixels_per_point : 1;
    std::vector<UiNamedFace> rtl;
    std::vector<SharedFace> cjk;
    if (set.with_scripts) std::tie(rtl, cjk) = script_faces(db, set.scripts, set.language);
    // Each family gets the script faces merged in, so both draw every script.
    // CJK faces come at the size that gives them the interface face's em (the regular cut's).
    float primary_line = 0;
    auto family = [&](const std::vector<fs::path>& files) {
        const int first = atlas.ConfigData.Size;
        ImFont* font = add_family(atlas, files, ppp);
        // The regular family comes first; its first source is the face the others are sized against.
        if (primary_line == 0 && first < atlas.ConfigData.Size) primary_line = ui_font_config_line_per_em(atlas.ConfigData[first]);
        if (set.with_scripts)
            ui_font_atlas_merge_fallbacks(atlas, kUiFontPoints * ppp, rtl, cjk, set.glyphs, *fonts.bake, primary_line);
        return font;
    };
    auto build = [&](bool with_files) -> bool {
        atlas.Clear();
        // The script faces' bytes and glyph ranges: the atlas reads them until it is built again.
        fonts.bake = std::make_shared<UiFallbackBake>();
        fonts.bake->faces = baked_faces(rtl, cjk);
        // CJK characters seen later are added beside the build, from the same faces at the same sizes.
        if (set.with_scripts && !cjk.empty()) {
            fonts.bake->spare = std::make_unique<UiGlyphSpare>();
            fonts.bake->spare->reserve(atlas, kUiFontPoints * ppp);
            for (const SharedFace& f : cjk)
                if (f) fonts.bake->spare->add_face(f->bytes, f->face_index);
        }
        primary_line = 0;
        ImFont* proportional = family(with_files ? set.proportional : std::vector<fs::path>{});
        ImFont* semibold = set.semibold == set.proportional || !with_files ? proportional : family(set.semibold);
        if (!atlas.Build()) return false;
        // Glyphs rasterised for the pixel density are drawn at their size in points.
        for (ImFont* f : atlas.Fonts) f->Scale = 1 / ppp;
        fonts.atlas = &atlas;
        fonts.proportional = proportional;
        fonts.semibold = semibold;
        if (fonts.bake->spare)
            fonts.bake->spare->attach(atlas, semibold == proportional ? std::vector<ImFont*>{proportional}
                                                                       : std::vector<ImFont*>{proportional, semibold});
        return true;
    };
    fonts.atlas = nullptr;
    fonts.proportional = fonts.semibold = nullptr;
    // A file the rasteriser refuses fails the whole atlas: the built-in font is better than none.
    return build(true) || build(false);
}

bool ui_fonts_script_faces_changed(UiContext& ctx, std::uint8_t scripts, std::string_view language, FontDb& db) {
    const UiFonts& fonts = ctx.fonts();
    if (!fonts.bake) return false;
    const auto [rtl, cjk] = script_faces(db, scripts, language);
    return baked_faces(rtl, cjk) != fonts.bake->faces;
}

bool ui_fonts_request_glyphs(UiContext& ctx, std::string_view text) {
    UiFonts& fonts = ctx.fonts();
    return fonts.bake && fonts.bake->spare && fonts.bake->spare->request(text);
}

UiGlyphAddResult ui_fonts_add_pending(UiContext& ctx) {
    UiFonts& fonts = ctx.fonts();
    if (!fonts.bake || !fonts.bake->spare || !fonts.bake->spare->pending()) return {};
    UiGlyphAddResult r = fonts.bake->spare->add_pending();
    if (r.full) fonts.bake->rebuild_wanted = true;
    return r;
}

ImFont* ui_font_family(UiContext& ctx, std::string_view family) {
    const UiFonts& fonts = ctx.fonts();
    ImFont* font = family == "semibold" ? fonts.semibold : family == "proportional" ? fonts.proportional : nullptr;
    if (!font || !ImGui::GetCurrentContext()) return font;
    const ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    return atlas == fonts.atlas && atlas->Fonts.contains(font) ? font : nullptr;
}

ImFont* ui_font_or_current(UiContext& ctx, std::string_view family) {
    ImFont* font = ui_font_family(ctx, family);
    return font ? font : ImGui::GetFont();
}

}  // namespace zelto::shell
