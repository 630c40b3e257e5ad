// The property table, category lookups and the readers of the annotation commands' arguments.
#include <fmt/format.h>

#include <algorithm>

#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/unicode_space.hpp"
#include "zelto/base/ascii.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/codec/json_write.hpp"
#include "zelto/document/color.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/annotations.hpp"
#include "zelto/engine/args.hpp"

namespace zelto {
namespace {

// Turns loosely typed JSON arguments into checked values for the annotation commands, and holds
// the fixed tables they are checked against. Readers of optional arguments return an expected
// around an optional, or a CategoryArg, so a caller can tell three cases apart: a bad value, a key
// not given, and a value given. Property and category names typed by a user are resolved to ids
// here, and it is the ids that annotations store. Nothing here changes the document; the handlers
// apply the values afterwards.
constexpr AnnotationProperty kProperties[] = {
    {"width", "Width", "Layout", "Width"},
    {"height", "Height", "Layout", "Height"},
    {"top", "Top", "Layout", "Top"},
    {"left", "Left", "Layout", "Left"},
    {"rotation", "Rotation", "Layout", "Rotation"},
    {"opacity", "Opacity", "Layout", "Opacity"},
    {"cornerRadius", "Corner radius", "Layout", "Radius"},
    {"direction", "Direction", "Auto layout", "Direction"},
    {"gap", "Gap", "Auto layout", "Gap"},
    {"padding", "Padding", "Auto layout", "Padding"},
    {"alignment", "Alignment", "Auto layout", "Align"},
    {"fontFamily", "Font", "Typography", "Font"},
    {"fontStyle", "Font style", "Typography", "Style"},
    {"fontSize", "Font size", "Typography", "Size"},
    {"lineHeight", "Line height", "Typography", "Line height"},
    {"letterSpacing", "Letter spacing", "Typography", "Letter spacing"},
    {"textAlign", "Text align", "Typography", "Align"},
    {"fill", "Fill", "Fills", std::nullopt},
    {"stroke", "Stroke", "Strokes", std::nullopt},
    {"strokeWeight", "Stroke weight", "Strokes", "Weight"},
    {"effects", "Effects", "Effects", std::nullopt},
};

// Labels and category names over their limits are cut by utf8_prefix, not refused.
constexpr std::size_t kLabelChars = 5000;
// List elements past this many are not read at all, which bounds the work done for one call.
constexpr std::size_t kPropertiesExamined = 84;
constexpr std::size_t kCategoryNameChars = 64;

// Splits 0xRRGGBB into channels from 0 to 1 with full alpha. For 0xD97A06 that is 217/255, 122/255
// and 6/255, about 0.851, 0.478 and 0.024.
Color rgb(std::uint32_t hex) {
    return Color{static_cast<float>((hex >> 16) & 0xFF) / 255.0f, static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
                 static_cast<float>(hex & 0xFF) / 255.0f, 1};
}

CmdError bad(std::string_view cmd, std::string_view msg) { return cmd_error(cmd, msg); }

// Writes the text as a JSON string, so quotes and control characters in user input appear escaped
// in error messages.
std::string quote_text(std::string_view s) { return json_write(Json(std::string(s))); }

}  // namespace

// Each row gives id, label, section and short label. Section and short label must match the title
// and row label that the inspector produces, because pinned values are found by comparing them. A
// property with no short label stands for the rows of its section that no other property claims.
std::span<const AnnotationProperty> annotation_properties() { return kProperties; }

// The order matters: addCategory takes the first colour not yet used, and falls back on a position
// in this list.
std::span<const Color> annotation_category_palette() {
    static const Color kPalette[] = {rgb(0x2F6FEB), rgb(0x8A4FE0), rgb(0x1E9E6A), rgb(0xD97A06),
                                     rgb(0xD63A3A), rgb(0xD13F9B), rgb(0x1192A8), rgb(0x6B7280)};
    return kPalette;
}

// Matches the id or the full label, ignoring ASCII case and surrounding space: "cornerradius" and
// " Corner Radius " both give cornerRadius. The short label is not tried, so "Radius" finds
// nothing.
std::optional<AnnotationProperty> cmd_annotation_property_find(std::string_view text) {
    const std::string_view t = unicode_trim(text);
    for (const AnnotationProperty& p : kProperties)
        if (ascii_iequal(p.id, t) || ascii_iequal(p.label, t)) return p;
    return std::nullopt;
}

// Returns a copy the caller may edit. A stored list that is empty is still a stored list, so the
// defaults do not come back after every category has been deleted.
std::vector<AnnotationCategory> cmd_annotation_categories(const Document& doc) {
    const auto& stored = doc.annotation_categories.get();
    return stored ? *stored : doc_default_annotation_categories();
}

// Makes two passes so that an id anywhere in the list beats a name. If the first category is named
// "custom-2" and the second has that id, "custom-2" gives the second. Ids must match exactly;
// names ignore ASCII case.
std::optional<AnnotationCategory> cmd_annotation_category_find(std::span<const AnnotationCategory> categories,
                                                               std::string_view text) {
    const std::string_view t = unicode_trim(text);
    for (const AnnotationCategory& c : categories)
        if (c.id == t) return c;
    for (const AnnotationCategory& c : categories)
        if (ascii_iequal(c.name, t)) return c;
    return std::nullopt;
}

// Gives nothing both for an annotation without a category and for one whose stored id is no longer
// in the list, so callers treat the two alike. The result is a copy because the list searched here
// is temporary.
std::optional<AnnotationCategory> cmd_annotation_category_of(const Document& doc, const Annotation& a) {
    if (!a.category) return std::nullopt;
    for (const AnnotationCategory& c : cmd_annotation_categories(doc))
        if (c.id == *a.category) return c;
    return std::nullopt;
}

Json cmd_annotation_category_json(const AnnotationCategory& c) {
    Json o = Json::object();
    o["id"] = c.id;
    o["name"] = c.name;
    o["color"] = doc_color_hex(c.color);
    return o;
}

std::expected<NodeId, CmdError> cmd_annotation_arg_target(std::string_view cmd, const DocTab* tab, const Json& args) {
    // An id that is no id ("+12", 1.5) is refused as that, not as a missing selection.
    for (const char* key : {"ids", "id"})
        if (cmd_arg_value_opt(args, key)) {
            // Runs without a tab, purely to learn whether the ids are well formed. Just the
            // InvalidParams kind is passed on; other errors are left to the checks below.
            auto given = cmd_target_ids(cmd, nullptr, args);
            if (!given && given.error().kind == CmdError::Kind::InvalidParams) return std::unexpected(given.error());
            break;
        }
    // Only the first id is used: `ids` of [5, 9] targets layer 5.
    const auto ids = cmd_arg_target_ids(tab, args);
    if (ids.empty()) return std::unexpected(bad(cmd, "select a layer or pass `id`"));
    if (!tab) return std::unexpected(CmdError::no_document());
    const Node* n = doc_node(*tab->document, ids.front());
    if (!n) return std::unexpected(cmd_error_owned(cmd, fmt::format("no such layer {}", ids.front())));
    if (doc_is_page(*n)) return std::unexpected(bad(cmd, "pages can't be annotated"));
    return n->id;
}

// Accepts zero-based positions below the layer's count: with two annotations, 1 passes and 2 is
// refused. A layer that does not exist counts as having none, so any index fails.
std::expected<std::uint64_t, CmdError> cmd_annotation_arg_index(std::string_view cmd, const DocTab* tab, NodeId layer,
                                                                const Json& args) {
    auto index = cmd_arg_uint(cmd, args, "index");
    if (!index) return std::unexpected(index.error());
    if (!tab) return std::unexpected(CmdError::no_document());
    const Node* n = doc_node(*tab->document, layer);
    const std::size_t count = n ? n->annotations().size() : 0;
    if (*index >= count)
        return std::unexpected(cmd_error_owned(cmd, fmt::format("no annotation {} (the layer has {})", *index, count)));
    return *index;
}

std::expected<std::optional<std::string>, CmdError> cmd_annotation_arg_label(std::string_view cmd, const Json& args) {
    const Json* v = cmd_arg_value_opt(args, "label");
    const Json* text = cmd_arg_value_opt(args, "text");
    // `text` is the note's other name: given both, one would be dropped without a word.
    if (v && text) return std::unexpected(bad(cmd, "`label` and `text` both name the note: give one"));
    if (!v) v = text;
    // Neither key given: the empty optional tells edit to leave the note alone.
    if (!v) return std::optional<std::string>{};
    if (!v->is_string()) return std::unexpected(bad(cmd, "`label` must be a string"));
    // Trims the end only, so leading space in a note survives. A blank string comes back as a
    // present empty one, which is how edit clears a note.
    return std::optional<std::string>(utf8_prefix(unicode_trim_end(v->get_ref<const std::string&>()), kLabelChars));
}

// A missing key and an empty list differ: the first gives an empty optional, the second a present
// empty list that makes edit unpin everything.
std::expected<std::optional<std::vector<std::string>>, CmdError> cmd_annotation_arg_properties(std::string_view cmd,
                                                                                              const Json& args) {
    const Json* v = cmd_arg_value_opt(args, "properties");
    if (!v) return std::optional<std::vector<std::string>>{};
    if (!v->is_array()) return std::unexpected(bad(cmd, "`properties` must be a list of property ids"));
    std::vector<std::string> out;
    const std::size_t n = std::min(v->size(), kPropertiesExamined);
    for (std::size_t i = 0; i < n; ++i) {
        const Json& el = (*v)[i];
        // An element that is not a string is looked up as "", which matches no row, so it ends in
        // the same error as an unknown name.
        const auto found = cmd_annotation_property_find(el.is_string() ? el.get_ref<const std::string&>() : "");
        if (!found) {
            std::string all;
            for (const AnnotationProperty& p : kProperties) all += fmt::format("{}{}", all.empty() ? "" : ", ", p.id);
            return std::unexpected(
                cmd_error_owned(cmd, fmt::format("unknown property {}; one of: {}", json_write(el), all)));
        }
        // Stores the table's id, not the text as typed, and drops repeats while keeping the first
        // position: ["Width", "width", "gap"] becomes ["width", "gap"].
        if (std::find(out.begin(), out.end(), found->id) == out.end()) out.emplace_back(found->id);
    }
    return std::optional<std::vector<std::string>>(std::move(out));
}

std::expected<CategoryArg, CmdError> cmd_annotation_arg_category(std::string_view cmd, const Document& doc,
                                                                 const Json& args) {
    // Uses contains on the object itself because null is a meaningful value here: a missing key
    // leaves the category alone, null clears it.
    if (!args.is_object() || !args.contains("category")) return CategoryArg{};
    const Json& v = args["category"];
    if (v.is_null()) return CategoryArg{CategoryArg::Kind::clear, {}};
    if (!v.is_string()) return std::unexpected(bad(cmd, "`category` must be a category id or name (null: none)"));
    const std::string& text = v.get_ref<const std::string&>();
    // Blank text clears as null does, instead of failing as an unknown name.
    if (unicode_trim(text).empty()) return CategoryArg{CategoryArg::Kind::clear, {}};
    const auto categories = cmd_annotation_categories(doc);
    // Returns the id whichever way the category was named, so a later rename does not detach the
    // annotation.
    if (auto c = cmd_annotation_category_find(categories, text)) return CategoryArg{CategoryArg::Kind::set, c->id};
    std::string names;
    for (const AnnotationCategory& c : categories) names += fmt::format("{}{}", names.empty() ? "" : ", ", c.name);
    return std::unexpected(cmd_error_owned(cmd, fmt::format("no category {}; one of: {}", quote_text(text), names)));
}

// A category alone is not enough, and a note made only of space counts as empty.
CmdStatus cmd_annotation_check_content(std::string_view cmd, const Annotation& a) {
    if (unicode_trim(a.label).empty() && a.properties.empty())
        return std::unexpected(bad(cmd, "an annotation needs a note or a pinned property"));
    return {};
}

// `own` is the position of the category being edited; it is left out of the duplicate test so that
// a category can keep its name or change its case. With nullopt, as in addCategory, the comparison
// with i is true for each entry and the whole list is tested.
std::expected<std::optional<std::string>, CmdError> cmd_annotation_arg_category_name(
    std::string_view cmd, std::span<const AnnotationCategory> categories, std::optional<std::size_t> own,
    const Json& args) {
    const Json* v = cmd_arg_value_opt(args, "name");
    if (!v) return std::optional<std::string>{};
    if (!v->is_string()) return std::unexpected(bad(cmd, "`name` must be a string"));
    // Cut before the comparison, so the duplicate test sees the name as it will be stored: two
    // long names that differ only past the limit count as the same.
    std::string name = utf8_prefix(unicode_trim(v->get_ref<const std::string&>()), kCategoryNameChars);
    if (name.empty()) return std::unexpected(bad(cmd, "a category needs a name"));
    for (std::size_t i = 0; i < categories.size(); ++i)
        if (i != own && ascii_iequal(categories[i].name, name))
            return std::unexpected(cmd_error_owned(cmd, fmt::format("there is already a category named {}", quote_text(name))));
    return std::optional<std::string>(std::move(name));
}

std::expected<std::optional<Color>, CmdError> cmd_annotation_arg_category_color(std::string_view cmd, const Json& args) {
    const Json* v = cmd_arg_value_opt(args, "color");
    if (!v) return std::optional<Color>{};
    auto c = cmd_json_color(*v);
    if (!c) return std::unexpected(bad(cmd, "`color` must be a colour (hex or CSS)"));
    // Category colours are opaque; any alpha in the argument is dropped.
    c->a = 1;
    return std::optional<Color>(*c);
}

}  // namespace zelto
