/*
 * Picks a font face for a family and style, or for a single character, from a FontDb whose
 * families are loaded on demand. The text_font_resolve and text_face_for_char overloads that take
 * a db lock db.mutex and then call the helpers; the helpers take no lock, so they rely on the
 * caller holding it. Matching tries an equal style key, then a named instance, then the lowest
 * score over weight and slope. Resolving a family with no usable face ends in a fixed chain of
 * default families.
 */
#include "zelto/text/font_match.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "face_internal.hpp"
#include "zelto/document/text_style.hpp"
#include "zelto/base/saturate.hpp"
#include "zelto/text/font_names.hpp"

namespace zelto {

const std::vector<std::string_view> kDefaultFamilyChain{"Inter",  "Helvetica Neue", "Helvetica",
                                                        "Arial",  "Segoe UI",       "Roboto",
                                                        "DejaVu Sans", "Liberation Sans", "Noto Sans"};

const std::vector<std::string_view> kFallbackFamilies{
    "Inter",          "Helvetica Neue",   "Arial",           "Segoe UI",          "DejaVu Sans",
    "Noto Sans",      "BIZ UDPGothic",    "Hiragino Sans",   "PingFang SC",       "Noto Sans CJK SC",
    "Microsoft YaHei", "Apple Color Emoji", "Noto Sans Arabic", "Apple Symbols",    "Segoe UI Symbol"};

namespace {

bool contains_italic(std::string_view s) { return text_lower(s).find("italic") != std::string::npos; }

// Added to a weight distance, so it uses the same scale: 0 when the slope matches, 500 when an
// upright face has an ital axis, or a slnt axis reaching below zero, that can supply the wanted
// italic, and 1000 otherwise.
std::int32_t italic_penalty(const FontFace& f, bool want) {
    if (f.axis("ital")) return f.italic == want ? 0 : (want ? 500 : 1000);
    if (const FontAxis* slnt = f.axis("slnt")) {
        if (f.italic == want) return 0;
        return want && slnt->min < 0 ? 500 : 1000;
    }
    return f.italic == want ? 0 : 1000;
}

}  // namespace

// Lower is better. Only an equal style key scores 0, because the + 1 keeps a mere weight match
// behind it. For weight 400, a slot of weight 500 scores 101, or 1101 if its style contains
// "italic".
std::int32_t text_pending_face_score(std::string_view style_key, std::int32_t weight, const FaceSlot& slot) {
    if (text_style_key(slot.style) == style_key) return 0;
    std::int32_t w = text_style_weight(slot.style);
    std::int32_t s = std::abs(w - weight) + 1;
    if (contains_italic(slot.style)) s += 1000;
    return s;
}

SharedFace text_family_find_face(const FontDb& db, std::string_view family, std::string_view style) {
    auto it = db.families.find(text_lower(family));
    if (it == db.families.end() || it->second.faces.empty()) return nullptr;
    std::vector<SharedFace> cands;
    for (std::size_t p : it->second.faces) cands.push_back(db.faces.at(p));
    auto k = text_style_key(style);
    for (const auto& f : cands)
        if (text_style_key(f->style) == k) return f;
    for (const auto& f : cands)
        if (text_face_named_instance(*f, style)) return f;
    std::int32_t w = doc_font_weight_from_style(style);
    bool want_italic = contains_italic(style);
    SharedFace best;
    std::int64_t best_score = 0;
    for (const auto& f : cands) {
        std::int32_t fw = f->weight;
        // A variable face is judged by the nearest weight its axis reaches: 700 on an axis of 100
        // to 600 counts as 600, a distance of 100.
        if (const FontAxis* wght = f->axis("wght"))
            fw = saturating_round<std::int32_t>(std::clamp(static_cast<double>(w), wght->min, wght->max));
        // With w = 700 and italic wanted, a static upright 700 scores 0 + 1000 and a static italic
        // 400 scores 300 + 0, so the italic wins. The strict comparison below leaves ties with the
        // earlier face.
        std::int64_t score = std::abs(static_cast<std::int64_t>(w) - fw) + italic_penalty(*f, want_italic);
        if (!best || score < best_score) {
            best = f;
            best_score = score;
        }
    }
    return best;
}

SharedFace text_default_face(FontDb& db) {
    for (auto family : kDefaultFamilyChain) {
        text_family_load(db, family, std::nullopt);
        if (auto f = text_family_find_face(db, family, "Regular")) return f;
    }
    if (!db.faces.empty()) return db.faces.front();
    return nullptr;
}

std::vector<SharedFace> text_fallback_faces(FontDb& db) {
    std::vector<SharedFace> out;
    for (auto family : kFallbackFamilies) {
        text_family_load(db, family, std::nullopt);
        if (auto f = text_family_find_face(db, family, "Regular")) out.push_back(std::move(f));
    }
    return out;
}

SharedFace text_family_face(FontDb& db, std::string_view family, std::string_view style) {
    if (!db.families.contains(text_lower(family))) text_family_load(db, family, style);
    return text_family_find_face(db, family, style);
}

SharedFace text_font_resolve(FontDb& db, std::string_view family, std::string_view style) {
    std::unique_lock lock(db.mutex);
    text_family_load(db, family, std::nullopt);
    if (auto f = text_family_find_face(db, family, style)) return f;
    return text_default_face(db);
}

SharedFace text_font_resolve(std::string_view family, std::string_view style) {
    return text_font_resolve(text_font_db(), family, style);
}

SharedFace text_face_for_char(FontDb& db, char32_t c, const std::vector<std::string>& families) {
    std::unique_lock lock(db.mutex);
    for (const auto& family : families) {
        auto f = text_family_face(db, family, "Regular");
        // Glyph 0 means the face has no glyph for c, so the search moves on to the next family in
        // the caller's order.
        if (f && f->glyph_for(c) != 0) return f;
    }
    return nullptr;
}

SharedFace text_face_for_char(char32_t c, const std::vector<std::string>& families) {
    return text_face_for_char(text_font_db(), c, families);
}

}  // namespace zelto
