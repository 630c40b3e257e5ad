#pragma once
// Small routines that single command handlers share: decoration scaling, paragraph lists, child
// boxes for padding measurement, annotation counts, developer resources, tab summaries, variable
// aliases, mode collections of prototype actions and flow names.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/curves/boolean.hpp"
#include "zelto/curves/rect.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/text/font_face.hpp"

namespace zelto {

void text_scale_decoration_look(TextStyle& style, double factor);
void text_set_list_style(TextData& text, std::uint64_t start, std::uint64_t end, ListKind kind);
void text_set_list_indent(TextData& text, std::uint64_t start, std::uint64_t end, double level);

inline constexpr std::size_t kMeasureChildLimit = 512;
// Visible, non-absolute, non-slice children with their boxes in the frame's coordinates; the walk
// stops after 512 such children, and a non-finite box is skipped but still counts.
std::vector<std::pair<NodeId, Rect>> engine_measure_child_boxes(const std::vector<NodeId>& children,
                                                                const Document& doc);

// Category ids of every annotation of every layer, in node order.
std::vector<std::string> engine_annotation_category_ids(const Document& doc);
Json engine_annotation_categories_json(const std::vector<AnnotationCategory>& categories,
                                       const std::map<std::string, std::uint64_t>& counts);

std::vector<Json> dev_resource_own_entries(const std::vector<DevResource>& resources, std::uint64_t first_index);
std::vector<Json> dev_resource_inherited_entries(const std::vector<DevResource>& resources, NodeId from);

enum class SegmentEnd : std::uint8_t { a, b };
struct SegmentEndRef {
    std::uint64_t segment = 0;
    std::uint64_t vertex = 0;
    SegmentEnd end = SegmentEnd::a;
    Point tangent;
    friend bool operator==(const SegmentEndRef&, const SegmentEndRef&) = default;
};
std::vector<SegmentEndRef> vec_selected_segment_ends(const std::vector<Segment>& segments,
                                                     const std::set<std::uint64_t>& selected);

struct TabSummary {
    std::vector<NodeId> selection;
    DocPtr document;
    std::uint64_t tab = 0;
    NodeId page = 0;
    std::size_t undo_depth = 0;
    std::size_t undo_limit = 0;
};
std::vector<TabSummary> engine_tab_summaries(const std::vector<DocTab>& tabs);

// "{css colour} {position}%" per stop.
std::vector<std::string> dev_gradient_stop_css(const std::vector<ColorStop>& stops);
// "{colour} {position}%" per stop, the colour written by `color_text` (the inspector's chosen format).
std::vector<std::string> dev_gradient_stop_texts(const std::vector<ColorStop>& stops,
                                                 const std::function<std::string(const Color&)>& color_text);
// The CSS value of each corner (top-left, top-right, bottom-right, bottom-left): "{}px", handed with
// the corner's binding keys (its own, then `cornerRadius`) to `bound_value`, which writes a bound
// variable as var(name, fallback) and the plain text otherwise.
using CssBoundValue = std::function<std::string(const std::vector<std::string>& keys, const std::string& value)>;
std::array<std::string, 4> dev_corner_radius_values(const std::array<double, 4>& radii,
                                                    const CssBoundValue& bound_value);
// "{format} {size}" per export setting.
std::vector<std::string> dev_export_labels(const std::vector<ExportSetting>& exports);

// Variable ids that the values of the variables (outside `skip`) alias, in variable order.
std::vector<std::string> lib_alias_targets_except(const std::vector<Variable>& variables,
                                                  const std::set<std::string>& skip);
// The same walk, skipping the variables that the library import records list as local copies.
std::vector<std::string> lib_alias_targets_of_locals(const std::vector<Variable>& variables, const Libraries& libs);

// {id, name} per record (asset records, enabled libraries).
template <class Record>
std::vector<Json> lib_entries_json(const std::vector<Record>& records) {
    std::vector<Json> out;
    out.reserve(records.size());
    for (const Record& r : records) {
        Json o = Json::object();
        o["id"] = json_normalize(Json(r.id));
        o["name"] = r.name;
        out.push_back(std::move(o));
    }
    return out;
}
// An update offered for an asset known by a text key: {id (null when empty), key, name (null when
// no asset has the key)}.
struct LibUpdateText {
    std::string id;
    std::string key;
};
std::vector<Json> lib_update_entries_json(const std::vector<LibUpdateText>& updates,
                                          const std::map<std::string, std::string>& names_by_key);
// The same with numeric ids: {id, key, name (empty when no entry has the key)}.
struct LibUpdateNumbered {
    std::uint64_t id = 0;
    std::uint64_t key = 0;
};
std::vector<Json> lib_update_entries_numbered(const std::vector<LibUpdateNumbered>& updates,
                                              const std::vector<std::pair<std::uint64_t, std::string>>& names);

// A share link of a published file as the collaboration server lists it.
enum class LinkAccess : std::uint8_t { edit, view };
struct LinkInfo {
    std::string id;
    std::string file;
    LinkAccess access = LinkAccess::edit;
    std::string label;
    std::uint64_t created = 0;  // the creation time as the server gave it
};
// {id, access ("edit" or "view"), label, created} per link, in the server's order.
std::vector<Json> collab_share_entries_json(const std::vector<LinkInfo>& links);

// {axis tag: coordinate} of a named instance, pairing axes and coordinates up to the shorter list;
// a coordinate that is not finite is null.
Json text_variations_json(const std::vector<FontAxis>& axes, const std::vector<double>& coords);

// The union of the chosen regions, or of the paths; none when the union fails.
std::optional<BezPath> path_union_of_regions(const std::vector<OverlapRegion>& regions);
std::optional<BezPath> path_union_of_paths(const std::vector<BezPath>& paths);

// Collections named by setVariableMode actions, entering conditional blocks down to 15 levels.
std::vector<std::string> proto_set_mode_collections(const Document& doc);
// The name when it is not blank; otherwise none.
std::optional<std::string> proto_flow_name_filter(std::optional<std::string> name);

}  // namespace zelto
