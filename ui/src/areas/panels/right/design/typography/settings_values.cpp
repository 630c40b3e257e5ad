// What the Type settings popover shows and sends, worked out from the styles and layers.
#include <algorithm>
#include <cmath>

#include "zelto/base/ascii.hpp"
#include "zelto/base/saturate.hpp"
#include "zelto/document/color.hpp"
#include "zelto/engine/unicode_space.hpp"
#include "zelto/text/font_match.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/panels/right/design/typography.hpp"

namespace zelto::shell {

namespace {

// Turns the selected layers and text styles into what the Type settings controls display, and
// turns control input back into the JSON or text to send. The reading side folds many layers into
// one answer: the first gives the candidate, and any later one that differs ends the scan with an
// empty or Mixed result. The sending side clamps numbers and uses null or "auto" where no plain
// value applies. Nothing here changes the document or keeps state between calls.
bool metric_eq(const LineHeight& a, const LineHeight& b) {
    if (a.index() != b.index()) return false;
    if (std::holds_alternative<LineHeightAuto>(a)) return true;
    return a == b;  // a NaN never equals
}

// Packs the four bytes with the first one highest, so numeric order matches byte order: "liga"
// becomes 0x6C696761. A tag of any other length is looked up as four spaces.
std::uint32_t tag_value(std::string_view tag) {
    const std::string_view t = tag.size() == 4 ? tag : std::string_view("    ");
    std::uint32_t v = 0;
    for (char c : t) v = (v << 8) | static_cast<unsigned char>(c);
    return v;
}

}  // namespace

// The last column is the state shown when a layer has no entry for the tag. ty_feature_state and
// ty_feature_value both depend on it, so changing it alters what is displayed and what is sent.
const std::array<TypeFeature, 12> kTypeFeatures = {{
    {"liga", "Standard ligatures", true},
    {"calt", "Contextual alternates", true},
    {"tnum", "Tabular numbers", false},
    {"frac", "Fractions", false},
    {"case", "Case-sensitive forms", false},
    {"zero", "Slashed zero", false},
    {"ss01", "Stylistic set 1", false},
    {"ss02", "Stylistic set 2", false},
    {"ss03", "Stylistic set 3", false},
    {"ss04", "Stylistic set 4", false},
    {"ss05", "Stylistic set 5", false},
    {"smcp", "Small capitals", false},
}};

// The bound is checked at 64 bits before narrowing, so a stored index past the last tab falls back
// to tab 0.
std::size_t ty_settings_tab_index(std::optional<std::uint64_t> stored, std::size_t tabs) {
    return stored && *stored < tabs ? static_cast<std::size_t>(*stored) : 0;
}

// Yields a value only once an edit is complete: a commit, or the drag step marked finished. A
// relative Add gives its operand unchanged, as there is no base here to add it to; other relative
// operators give nothing.
std::optional<double> ty_final_value(const NumericFieldEdit& edit) {
    if (const auto* r = std::get_if<RelativeEdit>(&edit)) {
        if (r->op == RelativeOp::Add) return r->operand;
        return std::nullopt;
    }
    const auto* e = std::get_if<FieldEdit>(&edit);
    if (!e) return std::nullopt;
    if (e->kind == FieldEditKind::Commit) return e->value;
    if (e->kind == FieldEditKind::DragStep && e->finished) return e->value;
    return std::nullopt;
}

std::optional<LineHeight> ty_common_metric(std::span<const TextStyle> styles, LineHeight (*get)(const TextStyle&)) {
    if (styles.empty()) return std::nullopt;
    const LineHeight first = get(styles[0]);
    // The first style is compared with itself too, so a NaN metric gives no common value even for
    // a single style.
    for (const TextStyle& s : styles)
        if (!metric_eq(get(s), first)) return std::nullopt;
    return first;
}

// Only thickness treats zero and below as "auto"; an offset of -5 stays -5. Larger values are
// clamped, so 1500 becomes 1000.
Json ty_deco_metric_value(bool thickness, double v) {
    if (thickness && v <= 0) return Json("auto");
    return ui_json_number(ui_clamp_keep_nan(v, -1000, 1000));
}

std::expected<Json, std::string> ty_deco_color_entry(std::string_view text) {
    const std::string_view s = unicode_trim(text);
    if (s.empty() || ascii_iequal(s, "auto")) return Json("auto");
    std::optional<Color> c = doc_parse_color(s);
    // Bare hex is tried only after the general colour parser has refused the text.
    if (!c) c = doc_parse_color_hex(s);
    if (!c) return std::unexpected(ui_tr_fmt("{value} isn't a colour", {{"value", std::string(s)}}));
    return Json("#" + doc_color_hex6(*c));
}

// Empty means either that the layers disagree, that one isn't text, or that no layer was found.
// Ids missing from the document are skipped.
std::optional<ListKind> ty_common_list(const Document& doc, std::span<const NodeId> ids,
                                       const std::optional<TextEditRange>& range) {
    std::optional<ListKind> out;
    for (NodeId id : ids) {
        const Node* n = doc_node(doc, id);
        if (!n) continue;
        const TextData* t = n->as<TextData>();
        if (!t) return std::nullopt;
        // The edit range narrows only the layer it belongs to; the others are read from start to
        // end.
        std::uint64_t a = 0, b = doc_text_char_count(*t);
        if (range && range->node == id) {
            a = range->start;
            b = range->end;
        }
        const auto [first, last] = doc_text_lines_of_range(*t, a, b);
        std::optional<ParaList> layer;
        for (std::uint64_t p = first; p <= last; ++p) {
            // The paragraph array may be shorter than the number of lines, and lines beyond it
            // take the layer's own list kind at level 0.
            const ParaList pl = p < t->paragraphs.size() ? t->paragraphs[p] : ParaList{t->list, 0};
            // Within a layer the whole ParaList must match, but between layers only the list kind
            // is compared.
            if (!layer) layer = pl;
            else if (!(*layer == pl)) return std::nullopt;
        }
        if (!layer) continue;
        if (!out) out = layer->list;
        else if (*out != layer->list) return std::nullopt;
    }
    return out;
}

std::optional<std::size_t> ty_truncate_current(std::optional<AutoResize> common) {
    if (!common) return std::nullopt;
    return *common == AutoResize::truncate ? 1 : 0;
}

std::optional<std::string_view> ty_truncate_send(std::size_t segment, std::optional<AutoResize> common) {
    if (segment == 1) return "truncate";
    if (!common || *common == AutoResize::none || *common == AutoResize::truncate) return "none";
    return std::nullopt;  // "Off" over auto width or height changes nothing
}

// Clamping comes before the cast because converting an out-of-range double to an integer is
// undefined. So 2.5 gives 3, -3 gives 0 and 20000 gives 10000.
Json ty_max_lines_value(double v) {
    if (!std::isfinite(v)) return Json(nullptr);
    const double r = std::round(v);
    return Json(static_cast<std::uint64_t>(r < 0 ? 0 : (r > 10000 ? 10000 : r)));
}

TriState ty_feature_state(const Document& doc, std::span<const NodeId> ids, const TypeFeature& f) {
    // Each layer's answer: 0 no entry, 1 off, 2 on.
    std::optional<int> answer;
    for (NodeId id : ids) {
        const Node* n = doc_node(doc, id);
        if (!n) continue;
        const TextData* t = n->as<TextData>();
        if (!t) return TriState::Mixed;
        const auto it = t->features.find(std::string(f.tag));
        // A missing entry is kept apart from an explicit one, so a layer without "liga" beside one
        // that sets it true reads as Mixed.
        const int a = it == t->features.end() ? 0 : (it->second ? 2 : 1);
        if (!answer) answer = a;
        else if (*answer != a) return TriState::Mixed;
    }
    if (!answer) return TriState::Mixed;
    if (*answer == 0) return f.default_on ? TriState::On : TriState::Off;
    return *answer == 2 ? TriState::On : TriState::Off;
}

bool ty_feature_available(const FontFace* face, std::string_view tag) {
    if (!face) return true;
    // The binary search needs the face's feature list sorted ascending by packed value.
    return std::binary_search(face->features.begin(), face->features.end(), tag_value(tag));
}

// Mixed switches on. When the new state equals the default, null is sent instead of a bool: "tnum"
// shown On gives null, while "liga" shown On gives false.
Json ty_feature_value(TriState shown, const TypeFeature& f) {
    const bool on = shown != TriState::On;
    if (on == f.default_on) return Json(nullptr);
    return Json(on);
}

std::shared_ptr<const FontFace> ty_resolve_face(std::string_view family, std::string_view style) {
    return text_font_resolve(family, style);
}

std::shared_ptr<const FontFace> ty_variable_face(std::span<const TextStyle> styles) {
    if (styles.empty()) return nullptr;
    for (const TextStyle& s : styles)
        if (s.font_family != styles[0].font_family) return nullptr;
    SharedFace face = text_font_resolve(styles[0].font_family, styles[0].font_style);
    // The resolved face must carry the requested family name, ignoring ASCII case, so a substitute
    // font's axes are never offered.
    if (!face || face->axes.empty() || !ascii_iequal(face->family, styles[0].font_family)) return nullptr;
    return face;
}

}  // namespace zelto::shell
