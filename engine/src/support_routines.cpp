/*
 * Edits list styles and decoration looks of text, gathers ids and references from document data,
 * and shapes records into JSON entries or display text. The text_ setters change their argument in
 * place, while the other public functions return new values. Both list setters take one path:
 * expand the text to per-line entries, change the touched lines, then fold back to a single list
 * kind if the lines agree. The gatherers of ids keep duplicates, so a caller that needs a set must
 * reduce the result itself.
 */
#include "zelto/engine/support_routines.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "zelto/doc/tree_query.hpp"
#include "zelto/engine/json_text.hpp"
#include "zelto/engine/routines/edit_routines.hpp"

namespace zelto {

namespace {

// Only pixel and percent values carry a number to scale; an auto value matches neither test and
// stays as it is.
void scale_line_height(LineHeight& h, double f) {
    if (auto* p = std::get_if<LineHeightPixels>(&h)) p->value *= f;
    if (auto* p = std::get_if<LineHeightPercent>(&h)) p->value *= f;
}

bool is_auto(const LineHeight& h) { return std::holds_alternative<LineHeightAuto>(h); }

// Whole numbers without decimals, else the shortest text that reads back.
std::string plain_number(double v) {
    // The 1e15 bound keeps the cast within long long and the whole number exact; larger,
    // fractional and non-finite values go to the JSON float text.
    if (std::isfinite(v) && v == std::trunc(v) && std::abs(v) < 1e15) return fmt::format("{}", static_cast<long long>(v));
    std::string s = json_float_text(v);
    return s;
}

// Folds per-line entries into the one text-wide kind, which is possible only when each line has
// indent 0 and the same kind. Three entries of one kind at indent 0 become an empty list plus that
// kind; a single indented line keeps all three.
void collapse_paragraphs(TextData& t) {
    if (t.paragraphs.empty()) return;
    const ListKind first = t.paragraphs.front().list;
    for (const ParaList& p : t.paragraphs)
        if (p.indent != 0 || p.list != first) return;
    t.paragraphs.clear();
    t.list = first;
}

template <class F>
void for_lines(TextData& t, std::uint64_t start, std::uint64_t end, F&& f) {
    // Entries have to be filled in before f runs, because f edits them by line index, and a text
    // in folded form holds none.
    doc_text_fill_paragraphs(t);
    auto [first, last] = doc_text_lines_of_range(t, start, end);
    // The last line is inclusive; the size test also covers a range that reaches beyond the
    // entries.
    for (std::uint64_t i = first; i <= last && i < t.paragraphs.size(); ++i) f(t.paragraphs[i]);
    collapse_paragraphs(t);
}

// Walks conditionals recursively in action order, so a collection set inside a block lands between
// those set before and after the conditional.
void collect_mode_collections(const std::vector<Action>& actions, int depth, std::vector<std::string>& out) {
    for (const Action& a : actions) {
        if (const auto* m = std::get_if<ActionSetVariableMode>(&a.v)) {
            out.push_back(m->collection);
        } else if (const auto* c = std::get_if<ActionConditional>(&a.v)) {
            // Bounds the recursion: actions at depth 15 are still read, but conditionals found
            // there are not entered.
            if (depth >= 15) continue;
            for (const ConditionalBlock& b : c->blocks) collect_mode_collections(b.actions, depth + 1, out);
        }
    }
}

bool is_unicode_space(char32_t c) {
    return c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Decodes UTF-8 leniently: a broken byte counts as a non-space character.
bool all_space(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        // One-byte text is its own code point. For longer forms the payload bits are joined, so E3
        // 80 80 gives 0x3000, the ideographic space.
        char32_t cp = c;
        std::size_t n = 1;
        if (c >= 0xC0 && c < 0xE0 && i + 1 < s.size()) {
            cp = ((c & 0x1F) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3F);
            n = 2;
        } else if (c >= 0xE0 && c < 0xF0 && i + 2 < s.size()) {
            cp = ((c & 0x0F) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3F) << 6) |
                 (static_cast<unsigned char>(s[i + 2]) & 0x3F);
            n = 3;
        } else if (c >= 0x80) {
            // Four-byte forms end here too, which loses nothing, as no code point in the space set
            // needs more than three bytes.
            return false;
        }
        if (!is_unicode_space(cp)) return false;
        i += n;
    }
    // Empty text also arrives here and counts as all space.
    return true;
}

}  // namespace

void text_scale_decoration_look(TextStyle& style, double factor) {
    if (!style.decoration_look) return;
    DecorationLook& look = *style.decoration_look;
    // A look in which each of these settings is at its plain value says no more than having no
    // look, so it is dropped instead of scaled.
    if (look.style == DecorationStyle::solid && !look.skip_ink && is_auto(look.thickness) && is_auto(look.offset) &&
        !look.color) {
        style.decoration_look.reset();
        return;
    }
    scale_line_height(look.thickness, factor);
    scale_line_height(look.offset, factor);
}

void text_set_list_style(TextData& text, std::uint64_t start, std::uint64_t end, ListKind kind) {
    for_lines(text, start, end, [&](ParaList& p) {
        p.list = kind;
        // A line without a list must have indent 0, or the entries could not be folded afterwards.
        // Switching between list kinds keeps the indent, capped at 8.
        p.indent = kind == ListKind::none ? 0 : std::min<std::uint8_t>(p.indent, 8);
    });
}

void text_set_list_indent(TextData& text, std::uint64_t start, std::uint64_t end, double level) {
    // Clamping comes before the cast because converting an out-of-range double to a byte is
    // undefined. So 2.9 gives 2, 12 gives 8 and -3 gives 0; infinity counts as non-finite and
    // gives 0, not 8.
    const double clamped = std::min(std::max(std::isfinite(level) ? level : 0.0, 0.0), 8.0);
    const auto indent = static_cast<std::uint8_t>(std::trunc(clamped));  // 0..8: exact
    // Lines without a list stay at 0 whatever level is asked for.
    for_lines(text, start, end, [&](ParaList& p) { p.indent = p.list == ListKind::none ? 0 : indent; });
}

std::vector<std::pair<NodeId, Rect>> engine_measure_child_boxes(const std::vector<NodeId>& children,
                                                                const Document& doc) {
    std::vector<std::pair<NodeId, Rect>> out;
    std::size_t eligible = 0;
    for (NodeId id : children) {
        if (eligible >= kMeasureChildLimit) break;
        const Node* n = doc_node(doc, id);
        if (!n || !n->visible || n->child_layout().absolute || n->is<SliceKind>()) continue;
        // Counted before the finite test, so a child whose box is dropped below still uses up one
        // place of the limit. Missing, hidden, absolute and slice children use none.
        ++eligible;
        Rect box = Rect{0, 0, n->width, n->height}.transformed(n->transform);
        if (!std::isfinite(box.x0) || !std::isfinite(box.y0) || !std::isfinite(box.x1) || !std::isfinite(box.y1))
            continue;
        out.emplace_back(id, box);
    }
    return out;
}

// Yields one id per annotation that has a category, so an id occurs as often as it is used.
std::vector<std::string> engine_annotation_category_ids(const Document& doc) {
    std::vector<std::string> out;
    for (auto [id, rec] : doc.nodes) {
        if (!rec) continue;
        for (const Annotation& a : rec->annotations())
            if (a.category) out.push_back(*a.category);
    }
    return out;
}

Json engine_annotation_categories_json(const std::vector<AnnotationCategory>& categories,
                                       const std::map<std::string, std::uint64_t>& counts) {
    Json out = Json::array();
    for (const AnnotationCategory& c : categories) {
        Json o = Json::object();
        o["id"] = c.id;
        o["name"] = c.name;
        o["color"] = doc_color_hex(c.color);
        auto it = counts.find(c.id);
        // A category nobody uses is still listed, with 0. Ids in counts that match no category are
        // left out.
        o["count"] = Json(it == counts.end() ? std::uint64_t{0} : it->second);
        out.push_back(std::move(o));
    }
    return out;
}

std::vector<Json> dev_resource_own_entries(const std::vector<DevResource>& resources, std::uint64_t first_index) {
    std::vector<Json> out;
    for (std::size_t i = 0; i < resources.size(); ++i) {
        Json o = Json::object();
        o["name"] = resources[i].name;
        o["url"] = resources[i].url;
        // Numbering continues from first_index: with 3, the second resource gets index 4.
        o["index"] = Json(first_index + i);
        out.push_back(std::move(o));
    }
    return out;
}

// Inherited entries name the node they come from in place of an index.
std::vector<Json> dev_resource_inherited_entries(const std::vector<DevResource>& resources, NodeId from) {
    std::vector<Json> out;
    for (const DevResource& r : resources) {
        Json o = Json::object();
        o["name"] = r.name;
        o["url"] = r.url;
        o["from"] = Json(static_cast<std::uint64_t>(from));
        out.push_back(std::move(o));
    }
    return out;
}

std::vector<SegmentEndRef> vec_selected_segment_ends(const std::vector<Segment>& segments,
                                                     const std::set<std::uint64_t>& selected) {
    std::vector<SegmentEndRef> out;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const Segment& s = segments[i];
        // Both ends are tested separately, so a segment with two selected ends gives two entries
        // with the same index, a before b.
        if (selected.contains(s.a)) out.push_back({i, s.a, SegmentEnd::a, s.ta});
        if (selected.contains(s.b)) out.push_back({i, s.b, SegmentEnd::b, s.tb});
    }
    return out;
}

std::vector<TabSummary> engine_tab_summaries(const std::vector<DocTab>& tabs) {
    std::vector<TabSummary> out;
    out.reserve(tabs.size());
    // The fields are filled by position, so this order must match TabSummary. Of the undo history
    // only the size is passed on.
    for (const DocTab& t : tabs) out.push_back({t.selection, t.document, t.id, t.page, t.undo.size(), t.undo_limit});
    return out;
}

std::vector<std::string> dev_gradient_stop_css(const std::vector<ColorStop>& stops) {
    std::vector<std::string> out;
    for (const ColorStop& s : stops) {
        // Rounded to a whole percent: position 0.256 becomes 25.6 and prints as 26%.
        const double pct = std::round(static_cast<double>(s.position) * 100.0);
        out.push_back(fmt::format("{} {}%", doc_color_css(s.color), plain_number(pct)));
    }
    return out;
}

// Formats stops like dev_gradient_stop_css, but the caller's function decides how a colour is
// written.
std::vector<std::string> dev_gradient_stop_texts(const std::vector<ColorStop>& stops,
                                                 const std::function<std::string(const Color&)>& color_text) {
    std::vector<std::string> out;
    for (const ColorStop& s : stops) {
        const double pct = std::round(static_cast<double>(s.position) * 100.0);
        out.push_back(fmt::format("{} {}%", color_text(s.color), plain_number(pct)));
    }
    return out;
}

std::array<std::string, 4> dev_corner_radius_values(const std::array<double, 4>& radii,
                                                    const CssBoundValue& bound_value) {
    // Key order must match the order of radii, since one index reads both.
    static constexpr const char* kKeys[] = {"topLeftRadius", "topRightRadius", "bottomRightRadius",
                                            "bottomLeftRadius"};
    std::array<std::string, 4> out;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string value = fmt::format("{}px", dev_css_number(radii[i]));
        // The corner's own key comes before the shared cornerRadius key, and the pixel text goes
        // along as the plain value.
        out[i] = bound_value({kKeys[i], "cornerRadius"}, value);
    }
    return out;
}

std::vector<std::string> dev_export_labels(const std::vector<ExportSetting>& exports) {
    // Indexed by the numeric value of the format, so the order must follow that enum; a value
    // beyond the table is labelled PNG.
    static constexpr const char* kLabels[] = {"PNG", "JPG", "SVG", "PDF", "WebP"};
    std::vector<std::string> out;
    for (const ExportSetting& e : exports) {
        const auto f = static_cast<std::size_t>(e.format);
        out.push_back(fmt::format("{} {}", f < std::size(kLabels) ? kLabels[f] : "PNG", doc_export_size_text(e.size)));
    }
    return out;
}

// Looks at each mode's value, so a variable that aliases the same target in two modes adds that
// target twice.
std::vector<std::string> lib_alias_targets_except(const std::vector<Variable>& variables,
                                                  const std::set<std::string>& skip) {
    std::vector<std::string> out;
    for (const Variable& v : variables) {
        if (skip.contains(v.id)) continue;
        for (const auto& [mode, value] : v.values)
            if (const auto* a = std::get_if<VariableAlias>(&value)) out.push_back(a->id);
    }
    return out;
}

std::vector<std::string> lib_alias_targets_of_locals(const std::vector<Variable>& variables, const Libraries& libs) {
    std::set<std::string> locals;
    // Local ids of imported variables form the skip set, which leaves the aliases of variables
    // that were not imported.
    for (const ImportedRecord& r : libs.variables) locals.insert(r.local);
    return lib_alias_targets_except(variables, locals);
}

std::vector<Json> lib_update_entries_json(const std::vector<LibUpdateText>& updates,
                                          const std::map<std::string, std::string>& names_by_key) {
    std::vector<Json> out;
    for (const LibUpdateText& u : updates) {
        Json o = Json::object();
        // An empty id and an unknown name are written as null, keeping both keys present in each
        // entry.
        o["id"] = u.id.empty() ? Json(nullptr) : Json(u.id);
        o["key"] = u.key;
        auto it = names_by_key.find(u.key);
        o["name"] = it == names_by_key.end() ? Json(nullptr) : Json(it->second);
        out.push_back(std::move(o));
    }
    return out;
}

std::vector<Json> lib_update_entries_numbered(const std::vector<LibUpdateNumbered>& updates,
                                              const std::vector<std::pair<std::uint64_t, std::string>>& names) {
    std::vector<Json> out;
    for (const LibUpdateNumbered& u : updates) {
        Json o = Json::object();
        o["id"] = Json(u.id);
        o["key"] = Json(u.key);
        // A linear search in which the first pair with the key wins; without a match the name is
        // empty text, not null as in lib_update_entries_json.
        auto it = std::ranges::find_if(names, [&](const auto& n) { return n.first == u.key; });
        o["name"] = it == names.end() ? std::string() : it->second;
        out.push_back(std::move(o));
    }
    return out;
}

std::vector<Json> collab_share_entries_json(const std::vector<LinkInfo>& links) {
    std::vector<Json> out;
    out.reserve(links.size());
    for (const LinkInfo& l : links) {
        Json o = Json::object();
        o["id"] = l.id;
        // Any access other than view is written as edit.
        o["access"] = l.access == LinkAccess::view ? "view" : "edit";
        o["label"] = l.label;
        o["created"] = Json(l.created);
        out.push_back(std::move(o));
    }
    return out;
}

Json text_variations_json(const std::vector<FontAxis>& axes, const std::vector<double>& coords) {
    Json o = Json::object();
    // Axes and coordinates pair up by index, and the shorter list decides: three axes with two
    // coordinates give two entries. A non-finite coordinate becomes null.
    const std::size_t n = std::min(axes.size(), coords.size());
    for (std::size_t i = 0; i < n; ++i) o[axes[i].tag] = std::isfinite(coords[i]) ? Json(coords[i]) : Json(nullptr);
    return o;
}

std::optional<BezPath> path_union_of_regions(const std::vector<OverlapRegion>& regions) {
    BezPath all;
    for (const OverlapRegion& r : regions) all.append(r.path);
    // All outlines are gathered in one path first, so a single union with an empty path merges
    // them instead of one operation per region.
    return path_boolean_op(all, BezPath{}, PathOp::Union);
}

std::optional<BezPath> path_union_of_paths(const std::vector<BezPath>& paths) {
    BezPath all;
    for (const BezPath& p : paths) all.append(p);
    return path_boolean_op(all, BezPath{}, PathOp::Union);
}

// Collections appear in node order, then by interaction and action, with repeats kept.
std::vector<std::string> proto_set_mode_collections(const Document& doc) {
    std::vector<std::string> out;
    for (auto [id, rec] : doc.nodes) {
        if (!rec) continue;
        for (const Interaction& i : rec->interactions()) collect_mode_collections(i.actions, 0, out);
    }
    return out;
}

// Missing, empty and all-space names become no name; any other name is returned untrimmed, with
// its outer spaces.
std::optional<std::string> proto_flow_name_filter(std::optional<std::string> name) {
    if (!name || all_space(*name)) return std::nullopt;
    return name;
}

}  // namespace zelto
