/*
 * Turns styled text into ShapedGlyph records that stay in logical order even for right-to-left
 * runs. text_shape_runs drives a whole text: text_shape_spans reduces its styles to a distinct
 * list, text_shape_faces resolves a face for each, and text_shape_chars cuts the spans into runs,
 * shapes them and scales the results. ShapedText carries the state between these steps, so styles,
 * faces (parallel to styles) and fallback must be filled before text_shape_chars runs. Cluster
 * values are indexes into st.chars throughout and tie a glyph back to its characters.
 */
#include "shape.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>

#include <hb-ot.h>
#include <hb.h>
#include <unicode/ubidi.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "bidi_scan.hpp"
#include "zelto/base/saturate.hpp"
#include "zelto/document/text_style.hpp"
#include "zelto/text/break_class.hpp"
#include "zelto/text/font_match.hpp"
#include "zelto/text/font_names.hpp"
#include "zelto/text/glyph_cache.hpp"
#include "zelto/text/text_layout.hpp"
#include "zelto/text/utf8.hpp"

namespace zelto {
namespace {

// Fills levels and para_rtl per character. The zeros assigned first are what remains if ICU can't
// open or analyse the text, which then reads as left-to-right.
void bidi_analyze(ShapedText& st) {
    std::size_t n = st.chars.size();
    st.levels.assign(n, 0);
    st.para_rtl.assign(n, false);
    if (n == 0) return;
    icu::UnicodeString u;
    // ICU indexes UTF-16 units, not characters. For U+1F600 followed by 'a' the entries are 0 and
    // 2, because the first character takes a surrogate pair.
    std::vector<int32_t> first_unit;
    for (char32_t c : st.chars) {
        first_unit.push_back(u.length());
        u.append(static_cast<UChar32>(c));
    }
    UBiDi* bidi = ubidi_open();
    if (!bidi) return;
    UErrorCode status = U_ZERO_ERROR;
    // UBIDI_DEFAULT_LTR takes each paragraph's direction from its first strong character and falls
    // back to left-to-right when there is none.
    ubidi_setPara(bidi, u.getBuffer(), u.length(), UBIDI_DEFAULT_LTR, nullptr, &status);
    if (U_SUCCESS(status)) {
        for (std::size_t i = 0; i < n; ++i) {
            st.levels[i] = ubidi_getLevelAt(bidi, first_unit[i]);
            UBiDiLevel para_level = 0;
            UErrorCode ps = U_ZERO_ERROR;
            ubidi_getParagraph(bidi, first_unit[i], nullptr, nullptr, &para_level, &ps);
            st.para_rtl[i] = U_SUCCESS(ps) && (para_level & 1);
        }
    }
    ubidi_close(bidi);
}

// Keys that aren't four printable ASCII bytes can't form an OpenType tag and are skipped. A
// setting that is off is still passed, with value 0, since that is how a feature HarfBuzz applies
// by default gets disabled.
std::vector<hb_feature_t> text_features(const std::map<std::string, bool>& settings) {
    std::vector<hb_feature_t> out;
    for (const auto& [key, on] : settings) {
        if (key.size() != 4) continue;
        if (!std::all_of(key.begin(), key.end(), [](char c) {
                auto b = static_cast<unsigned char>(c);
                return b >= 0x20 && b <= 0x7E;
            }))
            continue;
        out.push_back({HB_TAG(key[0], key[1], key[2], key[3]), on ? 1u : 0u, 0, HB_FEATURE_GLOBAL_END});
    }
    return out;
}

constexpr std::uint64_t kNoCluster = std::numeric_limits<std::uint64_t>::max();

// std::round without the library call, twice per glyph: the same value for every double, signed zeros too.
double round_half_away(double x) {
    // The guard also keeps the cast below within int64 range, outside which it would be undefined.
    if (!(std::abs(x) < 4503599627370496.0)) return x;  // from 2^52 on every double is whole; NaN stays NaN
    double t = static_cast<double>(static_cast<std::int64_t>(x));
    const double f = x - t;  // exact
    // Comparing the exact remainder avoids the error of adding 0.5 first: 2.5 gives 3, -2.5 gives
    // -3, and the largest double below 0.5 gives 0.
    if (f >= 0.5) t += 1;
    else if (f <= -0.5) t -= 1;
    // Truncating -0.3 yields +0; copysign restores the minus sign.
    return std::copysign(t, x);
}

// Glyph 0 is the font's missing-glyph slot, so it counts as not covered.
bool maps(const SharedFace& f, char32_t c) { return f && f->glyph_for(c) != 0; }

// Full case mapping may return several characters, such as "SS" for U+00DF. The root locale keeps
// the result independent of the user's language.
std::u32string upper_full(char32_t c) {
    icu::UnicodeString u(static_cast<UChar32>(c));
    u.toUpper(icu::Locale::getRoot());
    std::u32string out;
    for (int32_t i = 0; i < u.length();) {
        UChar32 cp = u.char32At(i);
        out.push_back(static_cast<char32_t>(cp));
        i += U16_LENGTH(cp);
    }
    return out;
}

// A character as handed to the shaper, after case mapping. Several may share one cluster, the
// index of the source character; synthesized marks capitals that stand in for small caps and are
// drawn smaller.
struct RunChar {
    char32_t c;
    std::uint32_t cluster;
    bool synthesized;
};

// Spacing per character in the same unit as size: 5 percent at size 20 gives 1.0, while the other
// alternative is taken as an absolute value.
double letter_spacing_unit(const TextStyle& s, double size) {
    return std::visit(
        [&](const auto& v) -> double {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, LetterSpacingPercent>) return size * v.value / 100.0;
            else return v.value;
        },
        s.letter_spacing);
}

struct ShapedRaw {
    std::uint32_t glyph;
    std::uint32_t cluster;
    double advance;  // font units
    double x_offset, y_offset;
    double base_advance;  // the glyph's own advance, before shaping
};

// Shapes one run of a single face and direction and returns glyphs in logical order, with values
// in font units. A face without a usable HarfBuzz face gets one glyph per character straight from
// its character map, already in logical order.
std::vector<ShapedRaw> shape_run(const FontFace& face, const NormalizedCoords& coords,
                                 const std::vector<RunChar>& chars, bool rtl, const std::vector<hb_feature_t>& feats) {
    std::vector<ShapedRaw> out;
    bool usable = face.hb_face && hb_face_get_glyph_count(face.hb_face.get()) > 0;
    if (!usable) {
        for (const auto& rc : chars) {
            std::uint32_t g = face.glyph_for(rc.c);
            double adv = text_face_glyph_advance(face, g, coords);
            out.push_back({g, rc.cluster, static_cast<double>(saturating_cast<std::int32_t>(adv)), 0, 0, adv});
        }
        return out;
    }
    const bool varied = coords && !coords->empty();
    // The face's own hb_font serves only runs without variation coordinates, because setting
    // coordinates on it would change it for its other users. Taking a reference lets
    // hb_font_destroy below balance both cases.
    hb_font_t* font =
        !varied && face.hb_font ? hb_font_reference(face.hb_font.get()) : hb_font_create(face.hb_face.get());
    if (varied) {
        std::vector<int> norm(coords->begin(), coords->end());
        hb_font_set_var_coords_normalized(font, norm.data(), static_cast<unsigned>(norm.size()));
    }
    hb_buffer_t* buf = hb_buffer_create();
    for (const auto& rc : chars) hb_buffer_add(buf, rc.c, rc.cluster);
    hb_buffer_set_content_type(buf, HB_BUFFER_CONTENT_TYPE_UNICODE);
    hb_buffer_set_direction(buf, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    // Fills in only what is still unset, here script and language; the direction set above is
    // kept.
    hb_buffer_guess_segment_properties(buf);
    hb_shape(font, buf, feats.empty() ? nullptr : feats.data(), static_cast<unsigned>(feats.size()));
    unsigned len = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &len);
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &len);
    // The base advance comes from the run's own font: the same value as the face's cached advance at these
    // coordinates, without a lock and a lookup per glyph.
    for (unsigned i = 0; i < len; ++i)
        out.push_back({info[i].codepoint, info[i].cluster, static_cast<double>(pos[i].x_advance),
                       static_cast<double>(pos[i].x_offset), static_cast<double>(pos[i].y_offset),
                       static_cast<double>(hb_font_get_glyph_h_advance(font, info[i].codepoint))});
    hb_buffer_destroy(buf);
    hb_font_destroy(font);
    // HarfBuzz emits right-to-left runs in visual order. Reversing turns clusters 4, 3, 2 into 2,
    // 3, 4.
    if (rtl) std::reverse(out.begin(), out.end());
    return out;
}

}  // namespace

double text_clamp_font_size(double size) {
    if (!std::isfinite(size)) return 12;
    return std::clamp(size, 0.5, 5000.0);
}

// A null result means the face has no axes, which lets shape_run reuse the face's own font.
NormalizedCoords text_style_coords(const FontFace& face, const TextStyle& style) {
    if (face.axes.empty()) return nullptr;
    return text_face_normalized_coords(face, text_face_variation_coords(face, style));
}

TextShapeSpans text_shape_spans(const TextData& text, std::size_t n) {
    TextShapeSpans out;
    for (const auto& sp : doc_text_style_spans(text)) {
        // Clamping to n keeps the spans valid as indexes into the decoded characters, which
        // text_shape_chars relies on without checking.
        std::size_t a = std::min<std::uint64_t>(sp.start, n), b = std::min<std::uint64_t>(sp.end, n);
        const TextStyle& s = sp.style ? *sp.style : text.style;
        std::size_t idx = out.styles.size();
        for (std::size_t k = 0; k < out.styles.size(); ++k)
            if (out.styles[k] == s) {
                idx = k;
                break;
            }
        if (idx == out.styles.size()) out.styles.push_back(s);
        out.spans.push_back({a, b, idx});
    }
    // Keeps the style list from being empty, so there is a base style even when there are no
    // spans.
    if (out.styles.empty()) out.styles.push_back(text.style);
    return out;
}

// Each family is loaded before it is searched, and both happen under the exclusive lock. The faces
// are held as shared handles, so shaping can go on after the lock is released.
void text_shape_faces(FontDb& db, ShapedText& st) {
    std::unique_lock lock(db.mutex);
    st.fallback = text_fallback_faces(db);
    st.faces.clear();
    for (const auto& s : st.styles) {
        text_family_load(db, s.font_family, std::nullopt);
        SharedFace f = text_family_find_face(db, s.font_family, s.font_style);
        if (!f) f = text_default_face(db);
        st.faces.push_back(std::move(f));
    }
}

ShapedText text_shape_runs(const TextData& text, FontDb& db) {
    ShapedText st;
    std::u32string chars = text_utf8_decode(text.characters);
    // 1. Spans and distinct styles.
    TextShapeSpans spans = text_shape_spans(text, chars.size());
    st.styles = std::move(spans.styles);
    // 2. Faces, under the database's write lock.
    text_shape_faces(db, st);
    // chars may be moved away only now, since the spans needed its size.
    text_shape_chars(std::move(chars), spans.spans, text.features, std::nullopt, st);
    return st;
}

// Appends to st.glyphs without clearing it. Span ends must not exceed the character count, and
// span styles must index both st.styles and st.faces.
void text_shape_chars(std::u32string chars, const std::vector<ShapeSpan>& spans,
                      const std::map<std::string, bool>& feature_settings, std::optional<char32_t> before,
                      ShapedText& st) {
    st.chars = std::move(chars);
    const std::size_t n = st.chars.size();
    // 3-5. Features, bidi levels, cluster starts.
    auto features = text_features(feature_settings);
    st.has_bidi = text_needs_bidi(st.chars);
    if (st.has_bidi) bidi_analyze(st);
    auto level_at = [&](std::size_t i) -> std::uint8_t { return st.has_bidi && i < n ? st.levels[i] : 0; };
    auto cluster_start = text_cluster_starts_u32(st.chars);

    // 6-9. Runs.
    st.glyphs.reserve(n);
    for (const auto& span : spans) {
        const TextStyle& style = st.styles[span.style];
        const SharedFace& style_face = st.faces[span.style];
        const double size = text_clamp_font_size(style.font_size);
        const double ls_unit = letter_spacing_unit(style, size);
        // The style's face wins, then the first fallback that covers the character. If none does,
        // the style's face is returned and will show its missing glyph. The reference stays valid
        // because faces and fallback don't change during the loop.
        auto face_for = [&](char32_t c) -> const SharedFace& {
            if (maps(style_face, c)) return style_face;
            for (const auto& f : st.fallback)
                if (maps(f, c)) return f;
            return style_face;
        };
        std::size_t i = span.start;
        while (i < span.end) {
            // A newline is never shaped: it gets its own record with zero advance and ends the run
            // before it.
            if (st.chars[i] == U'\n') {
                ShapedGlyph g;
                g.cluster_start = static_cast<std::uint32_t>(i);
                g.cluster_end = static_cast<std::uint32_t>(i + 1);
                g.style_index = static_cast<std::uint32_t>(span.style);
                g.face = style_face;
                g.ch = U'\n';
                g.level = level_at(i);
                st.glyphs.push_back(std::move(g));
                ++i;
                continue;
            }
            SharedFace run_face = face_for(st.chars[i]);
            std::uint8_t run_level = level_at(i);
            std::size_t j = i + 1;
            while (j < span.end && st.chars[j] != U'\n' && level_at(j) == run_level) {
                // Faces are compared only where a cluster starts, so a combining mark stays with
                // its base even if another face would cover it. A change of bidi level or a
                // newline ends the run at any character.
                if (cluster_start[j]) {
                    const SharedFace& f = face_for(st.chars[j]);
                    bool same = f == run_face || (f && run_face && f->face_number == run_face->face_number);
                    if (!same) break;
                }
                ++j;
            }

            // 7. Case.
            std::vector<RunChar> rc;
            bool smcp = false;
            // Real small caps are left to the font's smcp feature. The binary search needs the
            // face's feature list to be sorted.
            if (style.case_ == TextCase::smallCaps && run_face &&
                std::binary_search(run_face->features.begin(), run_face->features.end(), text_tag("smcp"))) {
                smcp = true;
                for (std::size_t k = i; k < j; ++k) rc.push_back({st.chars[k], static_cast<std::uint32_t>(k), false});
            } else if (style.case_ == TextCase::original) {
                rc.reserve(j - i);
                for (std::size_t k = i; k < j; ++k) rc.push_back({st.chars[k], static_cast<std::uint32_t>(k), false});
            } else {
                for (std::size_t k = i; k < j; ++k) {
                    char32_t c = st.chars[k];
                    if (style.case_ == TextCase::smallCaps &&
                        ((c >= U'a' && c <= U'z') || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_LOWERCASE))) {
                        for (char32_t u : upper_full(c)) rc.push_back({u, static_cast<std::uint32_t>(k), true});
                        continue;
                    }
                    // Case mapping may depend on the preceding character, so it is read from
                    // st.chars even across run and span borders; before supplies it for the very
                    // first character.
                    std::optional<char32_t> prev = before;
                    if (k > 0) prev = st.chars[k - 1];
                    std::string one;
                    text_utf8_append(one, c);
                    for (char32_t u : text_utf8_decode(doc_text_apply_case(style.case_, one, prev)))
                        rc.push_back({u, static_cast<std::uint32_t>(k), false});
                }
            }
            // One flag per source character of the run, looked up later by cluster, since glyphs
            // and characters needn't match one to one.
            std::vector<bool> synth(j - i, false);
            for (const auto& r : rc)
                if (r.synthesized) synth[r.cluster - i] = true;

            // 8. Shaping.
            NormalizedCoords coords = run_face ? text_style_coords(*run_face, style) : nullptr;
            std::vector<ShapedRaw> raw;
            if (run_face) {
                // Copied per run, so that smcp doesn't leak into later runs.
                auto feats = features;
                if (smcp) feats.push_back({text_tag("smcp"), 1, 0, HB_FEATURE_GLOBAL_END});
                raw = shape_run(*run_face, coords, rc, run_level & 1, feats);
            } else {
                // The NaN advance is not read: the records below use half an em when there is no
                // face.
                for (const auto& r : rc) raw.push_back({0, r.cluster, std::nan(""), 0, 0, 0});
            }

            // 9. Glyph records.
            const double upem = run_face ? run_face->units_per_em : 1;
            // A cluster ends where the next larger cluster value starts, in either direction. The shaper's
            // clusters mostly rise glyph by glyph: then each glyph's next larger value is found in one pass
            // from the end; otherwise they are sorted once so long runs stay linear-logarithmic.
            std::vector<std::uint64_t> next_start(raw.size(), kNoCluster);
            if (std::ranges::is_sorted(raw, {}, &ShapedRaw::cluster)) {
                for (std::size_t k = raw.size(); k-- > 1;)
                    next_start[k - 1] = raw[k].cluster > raw[k - 1].cluster ? raw[k].cluster : next_start[k];
            } else {
                std::vector<std::uint64_t> starts;
                starts.reserve(raw.size());
                for (const auto& r : raw) starts.push_back(r.cluster);
                std::sort(starts.begin(), starts.end());
                starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
                for (std::size_t k = 0; k < raw.size(); ++k) {
                    auto next = std::upper_bound(starts.begin(), starts.end(), std::uint64_t{raw[k].cluster});
                    if (next != starts.end()) next_start[k] = *next;
                }
            }
            for (std::size_t k = 0; k < raw.size(); ++k) {
                std::uint64_t c = raw[k].cluster;
                // The last cluster ends with the run. An "fi" ligature at cluster 5 in a run
                // ending at 7 covers characters 5 and 6.
                std::uint64_t cend = next_start[k] == kNoCluster ? j : std::min<std::uint64_t>(j, next_start[k]);
                cend = std::max<std::uint64_t>(c + 1, cend);
                // Spacing goes on the cluster's last glyph but counts its characters, so a
                // ligature of three gets three units and a mark doesn't add a second helping.
                bool last_of_cluster = k + 1 == raw.size() || raw[k + 1].cluster != c;
                double scale = c >= i && c < j && synth[c - i] ? 0.72 : 1.0;
                double ls = last_of_cluster ? static_cast<double>(cend - c) * ls_unit : 0.0;
                ShapedGlyph g;
                if (run_face) {
                    double base = raw[k].base_advance;
                    double shaped = raw[k].advance;
                    // The glyph's own advance and the shaper's adjustment are rounded separately
                    // to 1/1024 em. With 1000 units per em, base 600 and shaped 615 give 614 + 15
                    // = 629, where rounding the sum would give 630; at size 16 that is 9.828125.
                    double q = round_half_away(base * 1024 / upem) + round_half_away((shaped - base) * 1024 / upem);
                    g.advance = q / 1024 * size * scale + ls;
                    g.x_offset = raw[k].x_offset * size / upem * scale;
                    g.y_offset = raw[k].y_offset * size / upem * scale;
                } else {
                    g.advance = 0.5 * size * scale + ls;  // no face at all: half an em per character
                }
                g.coords = coords;
                g.scale = scale;
                g.letter_spacing = ls;
                g.cluster_start = static_cast<std::uint32_t>(c);
                g.cluster_end = static_cast<std::uint32_t>(cend);
                g.style_index = static_cast<std::uint32_t>(span.style);
                g.face = run_face;
                g.glyph = raw[k].glyph;
                // The source character, before case mapping: a synthesized small capital A still
                // records 'a'.
                g.ch = c < n ? st.chars[c] : U' ';
                g.level = level_at(c);
                st.glyphs.push_back(std::move(g));
            }
            i = j;
        }
    }
}

}  // namespace zelto
