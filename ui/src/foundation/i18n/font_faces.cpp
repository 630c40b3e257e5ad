/*
 * Chooses system fonts for scripts the interface face lacks and merges them into the ImGui atlas.
 * A probe character stands for each script: if the interface face or a face already chosen has it,
 * no further face is looked up. Script faces are baked with fixed ranges, while the Chinese,
 * Japanese and Korean faces get just the characters gathered in a glyph set. The merged bytes and
 * gathered ranges are kept in the caller's bake record, as ImGui holds only pointers to them.
 */
#include "zelto/ui/i18n/font_faces.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <type_traits>

#include <fmt/format.h>

#include "zelto/base/utf8.hpp"
#include "zelto/text/font_match.hpp"
#include "i18n/font_sizes.hpp"
#include "i18n/script_classes.hpp"
#include "zelto/ui/i18n/translate.hpp"

namespace zelto {
namespace {

// The range lists below are 32-bit and are handed to ImGui as ImWchar arrays, which a 16-bit build
// would misread.
static_assert(std::is_same_v<ImWchar, std::uint32_t>, "the toolkit is built with 32-bit characters");

// Built once on first use and kept for the whole run, so a Group may store a pointer to the list.
const std::vector<std::string>& japanese() {
    static const std::vector<std::string> v{"BIZ UDPGothic", "Yu Gothic UI", "Yu Gothic", "Meiryo UI", "Meiryo",
                                            "MS UI Gothic", "Hiragino Sans", "Hiragino Kaku Gothic ProN",
                                            "Noto Sans CJK JP", "Noto Sans JP", "Source Han Sans JP", "IPAexGothic",
                                            "IPAPGothic", "TakaoPGothic"};
    return v;
}
const std::vector<std::string>& simplified_chinese() {
    static const std::vector<std::string> v{"Noto Sans CJK SC", "Microsoft YaHei UI", "Microsoft YaHei",
                                            "PingFang SC", "Noto Sans SC", "Source Han Sans SC",
                                            "WenQuanYi Micro Hei", "WenQuanYi Zen Hei", "Droid Sans Fallback"};
    return v;
}
const std::vector<std::string>& korean() {
    static const std::vector<std::string> v{"Malgun Gothic", "Apple SD Gothic Neo", "Noto Sans CJK KR",
                                            "Noto Sans KR", "Source Han Sans KR", "NanumGothic",
                                            "NanumBarunGothic", "UnDotum"};
    return v;
}
const std::vector<std::string>& right_to_left() {
    static const std::vector<std::string> v{"Segoe UI", "Arial", "Tahoma", "Noto Sans Hebrew", "Noto Sans Arabic",
                                            "Arial Hebrew", "Geeza Pro", "Lucida Grande", "DejaVu Sans", "FreeSans",
                                            "Noto Sans"};
    return v;
}

const std::vector<std::string>& devanagari() {
    static const std::vector<std::string> v{"Nirmala UI", "Kohinoor Devanagari", "Noto Sans Devanagari", "Mangal",
                                            "Lohit Devanagari", "FreeSans", "Noto Serif Devanagari"};
    return v;
}
const std::vector<std::string>& thai() {
    static const std::vector<std::string> v{"Leelawadee UI", "Thonburi", "Noto Sans Thai", "Tahoma",
                                            "Noto Sans Thai Looped", "Noto Looped Thai", "Loma", "Garuda",
                                            "Noto Serif Thai"};
    return v;
}

// One script to cover, the families to look in and the character that tests whether a face covers
// it.
struct Group {
    std::uint32_t script;
    const std::vector<std::string>* families;
    char32_t probe;
};

bool chosen_covers(const std::vector<SharedFace>& chosen, char32_t probe) {
    for (const SharedFace& f : chosen)
        if (f && f->glyph_for(probe) != 0) return true;
    return false;
}

// Hebrew, Arabic and their presentation forms, Devanagari and Thai: small enough to bake whole.
constexpr std::array<std::uint32_t, 15> kScriptRanges{0x0590, 0x08FF, 0x0900, 0x097F, 0x0E00, 0x0E7F, 0xA8E0, 0xA8FF,
                                                      0xFB1D, 0xFDFF, 0xFE70, 0xFEFF, 0x200F, 0x200F, 0};

UiNamedFace named(const SharedFace& f) {
    return {fmt::format("system-{}-{}", f->family, f->style), f, f->bytes, f->face_index, 1.0f};
}

}  // namespace

// The lookup refers to the database rather than owning it, so the database must outlive it.
UiFaceLookup ui_font_db_lookup(FontDb& db) {
    return [&db](char32_t c, const std::vector<std::string>& families) { return text_face_for_char(db, c, families); };
}

// Returns the faces still needed, in merge order. Order matters because an earlier face can make a
// later lookup unnecessary: for Japanese text needing kana and Han, a face found for U+3042 that
// also holds U+6F22 serves both.
std::vector<SharedFace> ui_cjk_fallback_faces(std::uint32_t needed, std::string_view lang_tag,
                                              const UiCoverage& covered, const UiFaceLookup& lookup) {
    const std::uint32_t lang = ui_lang_script(lang_tag);
    // Han characters are shared between languages but drawn differently, so the language decides
    // which families supply them. U+4EEC is a simplified form, while U+6F22 is the form used in
    // Japanese and Korean.
    Group han{kScriptHan, &simplified_chinese(), U'\u4EEC'};
    if (lang == kScriptHangul) han = {kScriptHan, &korean(), U'\u6F22'};
    else if (lang == (kScriptKana | kScriptHan)) han = {kScriptHan, &japanese(), U'\u6F22'};
    else if (lang != kScriptHan && (needed & kScriptKana)) han = {kScriptHan, &japanese(), U'\u6F22'};
    const Group kana{kScriptKana, &japanese(), U'\u3042'};
    const Group hangul{kScriptHangul, &korean(), U'\uD55C'};
    std::array<Group, 3> order{kana, han, hangul};
    // The interface language's own script goes first, so its face also supplies the Han shapes
    // when it has them.
    if (lang == kScriptHan) order = {han, kana, hangul};
    else if (lang == kScriptHangul) order = {hangul, han, kana};

    std::vector<SharedFace> chosen;
    for (const Group& g : order) {
        if (!(needed & g.script)) continue;
        if ((covered && covered(g.probe)) || chosen_covers(chosen, g.probe)) continue;
        if (SharedFace f = lookup(g.probe, *g.families)) chosen.push_back(std::move(f));
    }
    return chosen;
}

std::vector<UiNamedFace> ui_rtl_fallback_faces(const UiCoverage& covered, const UiFaceLookup& lookup) {
    std::vector<UiNamedFace> out;
    std::vector<SharedFace> chosen;
    // Hebrew, basic Arabic and the Arabic presentation forms are tested apart, since a face can
    // hold the basic letters without the joined shapes.
    for (char32_t probe : {U'\u05D0', U'\u0628', U'\uFE91'}) {
        if ((covered && covered(probe)) || chosen_covers(chosen, probe)) continue;
        SharedFace f = lookup(probe, right_to_left());
        if (!f) continue;
        chosen.push_back(f);
        out.push_back(named(f));
    }
    return out;
}

std::vector<UiNamedFace> ui_script_fallback_faces(const UiCoverage& covered, const UiFaceLookup& lookup) {
    std::vector<UiNamedFace> out = ui_rtl_fallback_faces(covered, lookup);
    for (const auto& [probe, families] : {std::pair{U'\u0915', &devanagari()}, std::pair{U'\u0E01', &thai()}}) {
        if (covered && covered(probe)) continue;
        // A right-to-left face, or the one just added for Devanagari, may already hold this script
        // and then no second face is merged.
        if (std::ranges::any_of(out, [&](const UiNamedFace& f) { return f.face && f.face->glyph_for(probe) != 0; }))
            continue;
        if (SharedFace f = lookup(probe, *families)) out.push_back(named(f));
    }
    return out;
}

bool UiGlyphSet::add_text(std::string_view text) {
    bool added = false;
    for (std::size_t i = 0; i < text.size();) {
        char32_t c;
        i += utf8_decode_at(text, i, c);
        // Characters of no listed script are skipped, and a repeated one adds nothing, so true
        // means the set really grew.
        if (ui_char_script(c) != 0) added |= points_.insert(c).second;
    }
    return added;
}

// Packs the points into ImGui's list of inclusive pairs closed by a zero. It relies on ascending
// order: 3042, 3043 and 3045 in hex give 3042, 3043, 3045, 3045, 0.
std::vector<std::uint32_t> UiGlyphSet::ranges() const {
    std::vector<std::uint32_t> out;
    for (char32_t c : points_) {
        auto v = static_cast<std::uint32_t>(c);
        if (!out.empty() && out.back() + 1 == v) out.back() = v;
        else {
            out.push_back(v);
            out.push_back(v);
        }
    }
    out.push_back(0);
    return out;
}

void ui_glyphs_add_language(UiGlyphSet& glyphs, std::uint8_t lang, bool native_names) {
    auto langs = ui_languages();
    if (lang >= langs.size()) lang = 0;
    // The fallback language's texts are included because they can be shown in place of missing
    // ones; if both are the same language, the set drops the repeats.
    for (std::uint8_t l : {lang, langs[lang].fallback})
        for (auto table : {langs[l].texts, langs[l].command_labels, langs[l].short_labels})
            for (const TrEntry& e : table) {
                glyphs.add_text(e.value.text);
                if (e.value.one) glyphs.add_text(*e.value.one);
            }
    if (native_names)
        for (const Lang& l : langs) glyphs.add_text(l.native_name);
}

void ui_font_atlas_merge_fallbacks(ImFontAtlas& atlas, float size_px, const std::vector<UiNamedFace>& rtl,
                                   const std::vector<SharedFace>& cjk, const UiGlyphSet& glyphs, UiFallbackBake& keep) {
    // A span of zero means unknown, which leaves each face at size_px.
    ui_font_atlas_merge_fallbacks(atlas, size_px, rtl, cjk, glyphs, keep, 0);
}

void ui_font_atlas_merge_fallbacks(ImFontAtlas& atlas, float size_px, const std::vector<UiNamedFace>& rtl,
                                   const std::vector<SharedFace>& cjk, const UiGlyphSet& glyphs, UiFallbackBake& keep,
                                   float primary_line_per_em) {
    auto merge = [&](const FontBytes& bytes, std::uint32_t index, const std::uint32_t* ranges, std::string_view name,
                     float size) {
        if (!bytes || bytes->empty()) return;
        // The atlas does not copy the font data, so this shared reference must last until the
        // atlas is done with it.
        keep.bytes.push_back(bytes);
        ImFontConfig cfg;
        // Merging adds the glyphs to the font added last, so the interface font must be in the
        // atlas before this runs.
        cfg.MergeMode = true;
        cfg.FontDataOwnedByAtlas = false;  // the shared bytes stay ours
        cfg.FontNo = static_cast<int>(index);
        // Long names are cut to leave the last byte as the terminator, which the config's
        // constructor has already zeroed.
        fmt::format_to_n(cfg.Name, sizeof cfg.Name - 1, "{}", name);
        atlas.AddFontFromMemoryTTF(const_cast<std::uint8_t*>(bytes->data()), static_cast<int>(bytes->size()), size,
                                   &cfg, ranges);
    };
    // Script faces with a taller line span than the interface face (Arabic's is) come out small at its size.
    for (const UiNamedFace& f : rtl)
        merge(f.bytes, f.face_index, kScriptRanges.data(), f.name,
              ui_fallback_size_px(size_px, primary_line_per_em, f.bytes, f.face_index));
    // With no gathered characters the list would hold just its closing zero, so the remaining
    // faces are not merged.
    if (glyphs.empty()) return;
    // ImGui keeps the pointer to the ranges, not a copy, so the list is stored in keep instead of
    // in a local.
    const std::vector<std::uint32_t>& ranges = keep.cjk_ranges.emplace_back(glyphs.ranges());
    for (const SharedFace& f : cjk)
        if (f)
            merge(f->bytes, f->face_index, ranges.data(), f->family,
                  ui_fallback_size_px(size_px, primary_line_per_em, f->bytes, f->face_index));
}

}  // namespace zelto
