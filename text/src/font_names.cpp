/*
 * Turns the name and variation data of a face into style keys, weights, axes, named instances and
 * axis coordinates, and lists families and styles for display. text_face_read_axes fills a face's
 * axes and instances; the matching, listing and coordinate functions then read them, relying on
 * instance coordinates standing in the same order as the axes. Styles are compared through
 * text_style_key, so spacing and punctuation variants count as one style. The listing functions
 * lock db.mutex only while they copy data out, and sort afterwards.
 */
#include "zelto/text/font_names.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <mutex>
#include <shared_mutex>

#include <hb-ot.h>

#include "face_internal.hpp"
#include "font_tables.hpp"
#include "zelto/base/saturate.hpp"
#include "zelto/document/text_style.hpp"

namespace zelto {

// Name IDs 16 and 17 hold the typographic family and style; 1 and 2 are the older pair, where a
// light face may be stored as family "Foo Light" with style "Regular". Each half falls back on its
// own, so a face with 16 but no 17 pairs its typographic family with the older style.
std::pair<std::optional<std::string>, std::optional<std::string>> text_face_names_hb(hb_face_t* face) {
    auto family = detail::face_name_string(face, 16);
    if (!family) family = detail::face_name_string(face, 1);
    auto style = detail::face_name_string(face, 17);
    if (!style) style = detail::face_name_string(face, 2);
    return {family, style};
}

std::optional<std::string> text_face_name_string(const FontFace& face, std::uint16_t name_id) {
    if (!face.hb_face) return std::nullopt;
    return detail::face_name_string(face.hb_face.get(), name_id);
}

std::pair<std::optional<std::string>, std::optional<std::string>> text_face_names(const FontFace& face) {
    if (!face.hb_face) return {};
    return text_face_names_hb(face.hb_face.get());
}

// Dropping spaces, hyphens and underscores after lowercasing makes "Semi Bold", "semi-bold" and
// "SemiBold" share the key "semibold".
std::string text_style_key(std::string_view style) {
    std::string lower = text_lower(style);
    std::string out;
    out.reserve(lower.size());
    for (char c : lower)
        if (c != ' ' && c != '-' && c != '_') out.push_back(c);
    return out;
}

// Reads W-numbered styles first: "W6" gives 600, and so does "W+6", whose sign is removed because
// from_chars does not accept a plus. A number above 9, or one too large for an int32, falls
// through to the general lookup by style name.
std::uint16_t text_style_weight(std::string_view style) {
    std::string k = text_style_key(style);
    if (k.size() >= 2 && k[0] == 'w') {
        std::string_view rest(k);
        rest.remove_prefix(1);
        if (rest.starts_with('+')) rest.remove_prefix(1);
        bool digits = !rest.empty() && std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; });
        std::int32_t v = 0;
        if (digits) {
            auto [p, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), v);
            if (ec == std::errc() && p == rest.data() + rest.size() && v >= 0 && v <= 9)
                return static_cast<std::uint16_t>(v * 100);
        }
    }
    return doc_font_weight_from_style(style);
}

// Works on local vectors and stores them only at the end, so an early return leaves f.axes and
// f.instances as they were.
void text_face_read_axes(FontFace& f, hb_face_t* face) {
    detail::TableBytes fvar(face, text_tag("fvar"));
    auto table = detail::parse_fvar(fvar.data());
    std::vector<FontAxis> axes;
    for (const auto& rec : table.axes) {
        auto a = detail::face_axis(face, rec);
        if (!a) return;  // one unusable axis: the face is treated as static
        axes.push_back(std::move(*a));
    }
    if (axes.empty()) return;
    std::vector<NamedInstance> instances;
    for (const auto& rec : table.instances) {
        auto name = detail::face_name_string(face, rec.name_id);
        // Coordinates are matched to axes by position, so an instance with a different count
        // cannot be used and is skipped, as is one without a readable name.
        if (!name || rec.coords.size() != axes.size()) continue;
        NamedInstance inst{*name, {}};
        bool finite = true;
        for (auto c : rec.coords) {
            // Converts 16.16 fixed point: 26214400 / 65536 is 400.
            double v = static_cast<double>(static_cast<float>(c / 65536.0));
            finite = finite && std::isfinite(v);
            inst.coords.push_back(v);
        }
        if (!finite) continue;
        auto key = text_style_key(inst.name);
        bool dup = std::any_of(instances.begin(), instances.end(),
                               [&](const NamedInstance& o) { return text_style_key(o.name) == key; });
        // Lookup by key returns the first match, so a later instance with the same key could not
        // be reached by name.
        if (dup) continue;
        instances.push_back(std::move(inst));
    }
    f.axes = std::move(axes);
    f.instances = std::move(instances);
}

// The result points into face.instances, so it is valid only while the face lives and that vector
// is unchanged.
const NamedInstance* text_face_named_instance(const FontFace& face, std::string_view style) {
    auto key = text_style_key(style);
    for (const auto& inst : face.instances)
        if (text_style_key(inst.name) == key) return &inst;
    return nullptr;
}

std::vector<std::string> text_family_names(const FontDb& db) {
    std::shared_lock lock(db.mutex);
    std::vector<std::string> names;
    for (const auto& [key, fam] : db.families) names.push_back(fam.display_name);
    // A family can be present in both maps; the loaded entry takes precedence and the pending one
    // is skipped.
    for (const auto& [key, fam] : db.pending)
        if (!db.families.contains(key)) names.push_back(fam.display_name);
    // The names are copies, so sorting can go on without holding up writers.
    lock.unlock();
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(names.size());
    // std::move is only a cast here: text_lower reads n before the pair's constructor moves from
    // it.
    for (auto& n : names) keyed.emplace_back(text_lower(n), std::move(n));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    for (auto& [k, n] : keyed)
        if (out.empty() || out.back() != n) out.push_back(std::move(n));
    return out;
}

std::vector<std::string> text_family_names() { return text_family_names(text_font_db()); }

std::vector<std::string> text_family_style_names(FontDb& db, std::string_view family) {
    struct Entry {
        std::uint64_t order;
        std::uint16_t weight;
        bool italic;
        std::string name;
    };
    std::vector<Entry> entries;
    {
        std::unique_lock lock(db.mutex);
        text_family_load(db, family, std::nullopt);
        auto it = db.families.find(text_lower(family));
        if (it == db.families.end()) return {};
        for (std::size_t p : it->second.faces) {
            const FontFace& f = *db.faces.at(p);
            // A face without named instances contributes its own style; one with instances
            // contributes one entry per instance instead, ordered by its position in the font.
            if (f.instances.empty()) {
                entries.push_back({0, f.weight, f.italic, f.style});
                continue;
            }
            std::optional<std::size_t> wght;
            for (std::size_t a = 0; a < f.axes.size(); ++a)
                if (f.axes[a].tag == "wght") {
                    wght = a;
                    break;
                }
            for (std::size_t k = 0; k < f.instances.size(); ++k) {
                const auto& inst = f.instances[k];
                std::uint16_t w = f.weight;
                if (wght && *wght < inst.coords.size())
                    w = static_cast<std::uint16_t>(std::clamp(saturating_round<int>(inst.coords[*wght]), 1, 1000));
                bool italic = f.italic || text_lower(inst.name).find("italic") != std::string::npos;
                entries.push_back({k, w, italic, inst.name});
            }
        }
    }
    // Lighter weights come first and upright precedes italic within a weight. The order also
    // decides which spelling survives below, where the first entry with a given key is kept.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.weight != b.weight) return a.weight < b.weight;
        if (a.italic != b.italic) return !a.italic;
        if (a.order != b.order) return a.order < b.order;
        return a.name < b.name;
    });
    std::vector<std::string> seen, out;
    for (auto& e : entries) {
        auto key = text_style_key(e.name);
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
        seen.push_back(std::move(key));
        out.push_back(std::move(e.name));
    }
    return out;
}

std::vector<std::string> text_family_style_names(std::string_view family) {
    return text_family_style_names(text_font_db(), family);
}

// Starts from the axis defaults, then applies a named instance or, failing that, values derived
// from the style and size. Explicit variations override either. A matching instance therefore also
// fixes opsz, and font_size is not consulted.
std::vector<double> text_face_variation_coords(const FontFace& face, std::string_view font_style, double font_size,
                                               const std::map<std::string, double>& variations) {
    std::vector<double> c;
    for (const auto& a : face.axes) c.push_back(a.default_value);
    if (const NamedInstance* inst = text_face_named_instance(face, font_style)) {
        for (std::size_t i = 0; i < c.size() && i < inst->coords.size(); ++i) c[i] = inst->coords[i];
    } else {
        // When the requested style is the face's own, wght keeps its default instead of a weight
        // derived from the style name.
        bool same = text_style_key(face.style) == text_style_key(font_style);
        bool synthetic = text_lower(font_style).find("italic") != std::string::npos && !face.italic;
        for (std::size_t i = 0; i < c.size(); ++i) {
            const auto& tag = face.axes[i].tag;
            if (tag == "wght" && !same)
                c[i] = doc_font_weight_from_style(font_style);
            else if (tag == "ital" && synthetic)
                c[i] = 1;
            else if (tag == "slnt" && synthetic)
                c[i] = face.axes[i].min;
            else if (tag == "opsz" && std::isfinite(font_size))
                c[i] = font_size;
        }
    }
    for (std::size_t i = 0; i < c.size(); ++i) {
        const auto& a = face.axes[i];
        if (auto v = variations.find(a.tag); v != variations.end()) c[i] = v->second;
        // Runs after the overrides so that they are bounded too: a request for 1200 on an axis of
        // 100 to 900 becomes 900, and a non-finite value becomes the default.
        c[i] = std::isfinite(c[i]) ? std::clamp(c[i], a.min, a.max) : a.default_value;
    }
    return c;
}

std::vector<double> text_face_variation_coords(const FontFace& face, const TextStyle& style) {
    return text_face_variation_coords(face, style.font_style, style.font_size, style.variations);
}

// Returns one shared empty vector, not a null pointer, for the default position and for input that
// cannot be normalized. Otherwise there is one value per axis in 2.14 fixed point, where 16384 is
// 1.0. On a 100/400/900 axis without further remapping, 650 lies halfway from default to maximum
// and gives 8192.
NormalizedCoords text_face_normalized_coords(const FontFace& face, const std::vector<double>& coords) {
    static const NormalizedCoords kEmpty = std::make_shared<const std::vector<std::int16_t>>();
    if (face.axes.empty() || coords.size() != face.axes.size() || !face.hb_face) return kEmpty;
    std::vector<hb_variation_t> vars(coords.size());
    for (std::size_t i = 0; i < coords.size(); ++i) {
        const auto& t = face.axes[i].tag;
        vars[i].tag = HB_TAG(t[0], t[1], t[2], t[3]);
        vars[i].value = static_cast<float>(coords[i]);
    }
    std::vector<int> norm(face.axes.size(), 0);
    hb_ot_var_normalize_variations(face.hb_face.get(), vars.data(), static_cast<unsigned>(vars.size()), norm.data(),
                                   static_cast<unsigned>(norm.size()));
    if (std::all_of(norm.begin(), norm.end(), [](int v) { return v == 0; })) return kEmpty;
    auto out = std::make_shared<std::vector<std::int16_t>>();
    for (int v : norm) out->push_back(static_cast<std::int16_t>(std::clamp(v, -16384, 16384)));
    return out;
}

}  // namespace zelto
