/*
 * Shortens labels to a width and prepares right-to-left text for drawing. Text without
 * right-to-left characters takes a cheap path that only cuts and measures. Other text is reordered
 * by the bidi analysis, cut in logical order before that analysis, and cached per context by text,
 * font and width. The cached result is then turned into byte sections, each with one direction.
 */
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/i18n/bidi.hpp"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <shared_mutex>

#include "zelto/base/utf8.hpp"
#include "zelto/text/char_class.hpp"
#include "zelto/text/utf8.hpp"

namespace zelto {
namespace {

bool rtl_char(char32_t c) {
    // Besides the Hebrew and Arabic blocks, this accepts the invisible marks that force
    // right-to-left order, such as U+200F and U+202E.
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) ||
           (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF) || c == 0x200F || c == 0x202B ||
           c == 0x202E || c == 0x2067;
}

// Left to right: the longest prefix of whole characters that fits with "…", as the toolkit cuts a row.
std::string elide_plain(std::string_view text, const UiMeasure& width, float max_width) {
    if (width(text) <= max_width) return std::string(text);
    std::vector<std::size_t> ends;  // byte end of each character
    for (std::size_t i = 0; i < text.size();) {
        char32_t c;
        i += utf8_decode_at(text, i, c);
        ends.push_back(i);
    }
    // lo counts characters known to fit with the ellipsis and hi is the largest count still
    // possible. Rounding mid up matters: with lo 2 and hi 3 it tries 3, whereas rounding down
    // would try 2 again and never end. The search relies on a longer prefix not being narrower.
    std::size_t lo = 0, hi = ends.size();
    while (lo < hi) {
        std::size_t mid = (lo + hi + 1) / 2;
        std::string candidate = std::string(text.substr(0, ends[mid - 1])) + std::string(kEllipsis);
        if (width(candidate) <= max_width) lo = mid;
        else hi = mid - 1;
    }
    // When not even one character fits, the ellipsis stands alone, even if it is wider than the
    // limit.
    return std::string(text.substr(0, lo ? ends[lo - 1] : 0)) + std::string(kEllipsis);
}

}  // namespace

bool ui_text_needs_rtl(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        // ASCII can never be right-to-left: skip it without decoding, eight bytes at a time.
        std::uint64_t word;
        while (i + 8 <= text.size() && (std::memcpy(&word, text.data() + i, 8), (word & 0x8080808080808080ull) == 0)) i += 8;
        if (i == text.size()) break;
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t c;
        i += utf8_decode_at(text, i, c);
        if (rtl_char(c)) return true;
    }
    return false;
}

UiMeasure ui_toolkit_measure(float size) {
    return [size](std::string_view s) {
        // The font is looked up at each call, not when the measure is made, so the measure must
        // run while the intended font is current.
        ImFont* font = ImGui::GetFont();
        return font->CalcTextSizeA(size, FLT_MAX, 0, s.data(), s.data() + s.size()).x;
    };
}

DisplayText ui_bidi_prefix_ellipsis(std::span<const char32_t> chars, std::size_t k) {
    k = std::min(k, chars.size());
    while (k > 0 && text_is_white_space(chars[k - 1])) --k;  // every Unicode space, not ASCII only
    std::string s = text_utf8_encode(std::u32string_view(chars.data(), k));
    s += kEllipsis;
    return text_bidi_analyze(s);
}

// Each candidate is analysed afresh, since cutting the logical text can change both the visual
// order and the joined letter shapes, and so the width.
DisplayText elide_text(std::string_view text, const UiMeasure& width, float max_width) {
    max_width = std::max(max_width, 1.0f);
    DisplayText whole = text_bidi_analyze(text);
    if (width(whole.text) <= max_width) return whole;
    const std::u32string chars = text_utf8_decode(text);
    // Cut points never part an Arabic letter from a following transparent mark.
    std::vector<std::size_t> cuts;
    // A cut at k keeps characters 0 to k-1. Zero and the full length are left out: the bare
    // ellipsis is the last resort below, and the whole text has already failed to fit.
    for (std::size_t k = 1; k < chars.size(); ++k)
        if (text_arabic_joining_type(chars[k]) != 4) cuts.push_back(k);
    std::size_t lo = 0, hi = cuts.size();
    while (lo < hi) {
        std::size_t mid = (lo + hi + 1) / 2;
        if (width(ui_bidi_prefix_ellipsis(chars, cuts[mid - 1]).text) <= max_width) lo = mid;
        else hi = mid - 1;
    }
    if (lo > 0) return ui_bidi_prefix_ellipsis(chars, cuts[lo - 1]);
    return text_bidi_analyze(kEllipsis);
}

// Joins segments that touch on screen and in memory. Two right-to-left ones, logical 5-8 at visual
// 0-3 and logical 3-5 at visual 3-5, become one run of logical 3-8 at visual 0-5.
std::vector<UiDisplayRun> ui_display_runs(const DisplayText& prepared) {
    std::vector<UiDisplayRun> runs;
    for (const DisplaySegment& s : prepared.segments) {
        if (!runs.empty()) {
            UiDisplayRun& r = runs.back();
            // Visual neighbours continue a run when they also follow each other in memory, that way round.
            const bool follows = s.rtl ? s.logical_end == r.logical_start : s.logical_start == r.logical_end;
            if (r.rtl == s.rtl && follows && s.visual_start == r.visual_end) {
                r.logical_start = std::min(r.logical_start, s.logical_start);
                r.logical_end = std::max(r.logical_end, s.logical_end);
                r.visual_end = s.visual_end;
                continue;
            }
        }
        runs.push_back({s.logical_start, s.logical_end, s.visual_start, s.visual_end, s.rtl});
    }
    return runs;
}

UiLaidText ui_text_from_runs(const DisplayText& prepared, const UiMeasure& width) {
    UiLaidText out{prepared.text, width(prepared.text), true, {}};
    std::vector<std::size_t> byte_at;  // byte offset of each drawn character, and the end
    for (std::size_t i = 0; i < prepared.text.size();) {
        char32_t c;
        byte_at.push_back(i);
        i += utf8_decode_at(prepared.text, i, c);
    }
    byte_at.push_back(prepared.text.size());
    for (const UiDisplayRun& r : ui_display_runs(prepared)) {
        // Runs count characters while sections need bytes. Clamping to the last entry, the end of
        // the text, keeps a run past the end from reading outside the table.
        const std::size_t a = std::min(r.visual_start, byte_at.size() - 1), b = std::min(r.visual_end, byte_at.size() - 1);
        out.sections.push_back({byte_at[a], byte_at[b], r.rtl});
    }
    return out;
}

UiLaidText ui_text_bidi_elided(UiContext& ctx, std::string_view text, UiFontRef font, float max_width,
                               const UiMeasure& width) {
    max_width = std::max(max_width, 1.0f);
    if (!ui_text_needs_rtl(text)) {
        std::string shown = elide_plain(text, width, max_width);
        float w = width(shown);
        return UiLaidText{std::move(shown), w, false, {}};
    }
    auto cache = ui_bidi_label_cache(ctx);
    std::shared_ptr<const DisplayText> prepared = cache->find({text, font.size, font.proportional, max_width});
    if (!prepared) {
        // Two threads may both miss and prepare the same label; the later insert replaces the
        // earlier one, and each goes on with its own result.
        prepared = std::make_shared<const DisplayText>(elide_text(text, width, max_width));  // no lock held here
        cache->insert({std::string(text), font.size, font.proportional, max_width}, prepared);
    }
    return ui_text_from_runs(*prepared, width);
}

std::size_t UiBidiLabelCache::Hash::operator()(const KeyView& k) const noexcept {
    // Covers each part that a lookup passes, so the same text at another size or width normally
    // lands on a different hash.
    std::size_t h = std::hash<std::string_view>{}(k.text);
    auto mix = [&](std::size_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
    mix(std::hash<float>{}(k.size));
    mix(k.proportional);
    mix(std::hash<float>{}(k.max_width));
    return h;
}

std::shared_ptr<const DisplayText> UiBidiLabelCache::find(const KeyView& key) const {
    std::lock_guard lock(mutex_);
    auto it = map_.find(key);
    return it == map_.end() ? nullptr : it->second;
}

void UiBidiLabelCache::insert(Key key, std::shared_ptr<const DisplayText> value) {
    std::lock_guard lock(mutex_);
    // Callers hold shared pointers, so a label found earlier stays valid after the map is cleared.
    if (map_.size() >= kCapacity) map_.clear();  // emptied in one step rather than aged
    map_.insert_or_assign(std::move(key), std::move(value));
}

std::size_t UiBidiLabelCache::size() const {
    std::lock_guard lock(mutex_);
    return map_.size();
}

std::shared_ptr<UiBidiLabelCache> ui_bidi_label_cache(UiContext& ctx) {
    auto& slot = ctx.store().get_or_create<std::shared_ptr<UiBidiLabelCache>>(ui_id("bidi_elided"));
    if (!slot) slot = std::make_shared<UiBidiLabelCache>();
    return slot;
}

}  // namespace zelto
