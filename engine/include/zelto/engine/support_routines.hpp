#pragma once
// Small routines that single command handlers share: decoration scaling, paragraph lists, child
// boxes for padding measurement, annotation counts, developer resources, tab summaries, variable
// aliases, mode collections of prototype actions and flow names.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/curves/rect.hpp"
#include "zelto/engine/engine.hpp"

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
// "{format} {size}" per export setting.
std::vector<std::string> dev_export_labels(const std::vector<ExportSetting>& exports);

// Variable ids that the values of the variables (outside `skip`) alias, in variable order.
std::vector<std::string> lib_alias_targets_except(const std::vector<Variable>& variables,
                                                  const std::set<std::string>& skip);
// Collections named by setVariableMode actions, entering conditional blocks down to 15 levels.
std::vector<std::string> proto_set_mode_collections(const Document& doc);
// The name when it is not blank; otherwise none.
std::optional<std::string> proto_flow_name_filter(std::optional<std::string> name);

}  // namespace zelto
