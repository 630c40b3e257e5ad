// Auto layout and grid layout of containers, the layout settings of their children, layout grids and
// export settings.
#include <algorithm>
#include <array>

#include "zelto/format/fig/fig_map_parts.hpp"

namespace zelto {

namespace {

// Translates stack and grid settings into layout keys on the node, for containers and for the
// children placed in them, and writes layout grids and export settings. fig_map_container_layout
// handles the container's side, while fig_map_child_layout also needs the parent's stack, because
// a grid child names its track by id and the output wants an index. Both sides get the track order
// from fig_grid_track_ids, so counts and indexes agree. Most fields are copied only when present,
// while alignment, sizing and padding are written with defaults once a layout mode is known.
bool is_layout_container(std::string_view rest) {
    return rest == "FRAME" || rest == "SECTION" || rest == "INSTANCE" || rest == "COMPONENT" || rest == "COMPONENT_SET";
}

double layout_number_or_zero(FigLayerStack stack, std::string_view field) {
    return fig_number(fig_layer_field(stack, field)).value_or(0.0);
}

// The second field counts only when the first is absent. A first field with an unknown value still
// wins and is left to the caller's default.
std::optional<std::string_view> first_text(FigLayerStack stack, std::string_view first, std::string_view second) {
    if (const auto t = fig_layer_text(stack, first)) return t;
    return fig_layer_text(stack, second);
}

// The prefix test also accepts longer names that begin this way. An absent field counts as fixed.
bool resizes_to_fit(FigLayerStack stack, std::string_view field) {
    const auto t = fig_layer_text(stack, field);
    return t && t->starts_with("RESIZE_TO_FIT");
}

const KiwiValue* track_type(const KiwiValue* sizing) {
    return sizing && sizing->is(KiwiValue::Kind::Object) ? sizing->find("type") : nullptr;
}

bool sized_track_list(FigLayerStack stack, std::string_view field) {
    const KiwiValue* sizing = fig_layer_field(stack, field);
    const KiwiValue* entries = sizing && sizing->is(KiwiValue::Kind::Object) ? sizing->find("entries") : nullptr;
    if (!entries || !entries->is(KiwiValue::Kind::Array)) return false;
    return fig_has_sized_track(entries->items());
}

// An absent flag leaves the key out, while a stored false is written as false.
void copy_flag(FigOut node, FigLayerStack stack, std::string_view field, std::string_view key) {
    if (const auto v = fig_layer_flag(stack, field)) node.put(key, *v);
}

void map_size_limits(FigOut node, FigLayerStack stack, std::string_view field, std::string_view width_key,
                     std::string_view height_key) {
    const KiwiValue* limit = fig_layer_field(stack, field);
    if (!limit || !limit->is(KiwiValue::Kind::Object)) return;
    const KiwiValue* value = limit->find("value");
    if (!value || !value->is(KiwiValue::Kind::Object)) return;
    auto put = [&](std::string_view axis, std::string_view key) {
        // Each axis is judged alone, and zero, negative or huge limits count as no limit. A
        // minimum of 320 by 0 writes minWidth 320 and no minHeight.
        if (const auto n = fig_number(value->find(axis)); n && *n > 0 && *n < 1e9) node.put(key, *n);
    };
    put("x", width_key);
    put("y", height_key);
}

// The child stores the id of its track, and the output is that track's zero-based place in the
// parent's sorted list: the third column gives 2. An id the parent doesn't have leaves the key
// out.
void map_grid_anchor(FigOut node, FigLayerStack stack, FigLayerStack parent_stack, std::string_view anchor_field,
                     std::string_view tracks_field, std::string_view key) {
    const KiwiValue* anchor = fig_layer_field(stack, anchor_field);
    const auto id = anchor ? fig_guid_id(anchor) : std::nullopt;
    if (!id) return;
    const auto ids = fig_grid_track_ids(parent_stack, tracks_field);
    const auto at = std::find(ids.begin(), ids.end(), *id);
    if (at != ids.end()) node.put(key, static_cast<std::uint64_t>(at - ids.begin()));
}

FlatRef layout_grid(FlatJson& t, const KiwiValue& g) {
    // An entry without fields still becomes a grid, so the output keeps one grid for each stored
    // entry.
    if (!fig_has_fields(&g)) return fig_object(t, "pattern", "COLUMNS", "alignment", "STRETCH");
    const FigOut out = fig_new_object(t);
    const auto pattern = fig_text(g.find("pattern"));
    const auto axis = fig_text(g.find("axis"));
    // The GRID pattern wins over the axis. Otherwise Y gives rows, and everything else, including
    // a missing axis, gives columns.
    out.put("pattern", pattern == "GRID" ? "GRID" : axis == "Y" ? "ROWS" : "COLUMNS");
    out.put("alignment", std::string(fig_text(g.find("type")).value_or("STRETCH")));
    for (const auto& [field, key] : std::array<std::pair<std::string_view, std::string_view>, 4>{
             {{"sectionSize", "sectionSize"}, {"numSections", "count"}, {"gutterSize", "gutterSize"}, {"offset", "offset"}}}) {
        if (const auto n = fig_number(g.find(field))) out.put(key, *n);
    }
    if (const KiwiValue* color = g.find("color")) out.put("color", fig_map_color(t, color));
    if (const auto v = g.find("visible"); v && v->is(KiwiValue::Kind::Bool)) out.put("visible", v->as_bool());
    static constexpr std::array<FigAliasField, 4> kGridAliases{{{"numSectionsVar", "count"},
                                                                {"offsetVar", "offset"},
                                                                {"sectionSizeVar", "sectionSize"},
                                                                {"gutterSizeVar", "gutterSize"}}};
    const FlatRef bound = fig_alias_entries(t, kGridAliases, &g);
    // The alias object is built before it is known whether a variable is bound, and is attached
    // only if it has entries.
    if (t.node(bound).size != 0) out.put("boundVariables", bound);
    return out.ref();
}

// Each setting yields a complete record. One that isn't an object becomes a PNG at scale 1 without
// a suffix.
FlatRef export_setting(FlatJson& t, const KiwiValue& e) {
    const bool record = e.is(KiwiValue::Kind::Object);
    const KiwiValue* c = record ? e.find("constraint") : nullptr;
    const bool constraint_record = c && c->is(KiwiValue::Kind::Object);
    const auto type = fig_has_fields(c) ? fig_text(c->find("type")) : std::nullopt;
    const double value = constraint_record ? fig_number(c->find("value")).value_or(1.0) : 1.0;
    // CONTENT_WIDTH with 512 becomes WIDTH 512. Types other than the two named here turn into
    // SCALE and keep their number, which is 1 if none is stored.
    const FlatRef constraint = fig_object(t, "type",
                                          type == "CONTENT_WIDTH"    ? "WIDTH"
                                          : type == "CONTENT_HEIGHT" ? "HEIGHT"
                                                                     : "SCALE",
                                          "value", value);
    return fig_object(t, "format", record ? fig_text(e.find("imageType")).value_or("PNG") : std::string_view("PNG"),
                      "suffix", record ? fig_text(e.find("suffix")).value_or("") : std::string_view(), "constraint", constraint);
}

}  // namespace

// Absent numbers leave the key out, but a stored zero is copied.
void fig_copy_number(FigOut node, FigLayerStack stack, std::string_view field, std::string_view key) {
    if (const auto n = fig_number(fig_layer_field(stack, field))) node.put(key, *n);
}

// Gives the track ids in display order, which follows the position strings and not the order of
// the entries. Entries without a readable id are dropped, so they count neither towards the number
// of tracks nor towards an anchor's index.
std::vector<std::string> fig_grid_track_ids(FigLayerStack stack, std::string_view field) {
    const KiwiValue* tracks = fig_layer_field(stack, field);
    const KiwiValue* entries = tracks && tracks->is(KiwiValue::Kind::Object) ? tracks->find("entries") : nullptr;
    if (!entries || !entries->is(KiwiValue::Kind::Array)) return {};
    std::vector<std::pair<std::string, std::string>> keyed;
    for (const KiwiValue& e : entries->items()) {
        if (!e.is(KiwiValue::Kind::Object)) continue;
        auto id = fig_guid_id(e.find("id"));
        if (!id) continue;
        keyed.emplace_back(std::string(fig_text(e.find("position")).value_or("")), std::move(*id));
    }
    // Pairs compare by position first and by id on a tie, so the order is fixed even when
    // positions repeat. Positions compare as text, which puts "10" before "9".
    std::sort(keyed.begin(), keyed.end());
    std::vector<std::string> ids;
    ids.reserve(keyed.size());
    for (auto& k : keyed) ids.push_back(std::move(k.second));
    return ids;
}

// One track is enough, and so is one of its bounds: a minimum of FLEX with a maximum of another
// type counts as sized. A bound without a type doesn't count.
bool fig_has_sized_track(std::span<const KiwiValue> tracks) {
    return std::any_of(tracks.begin(), tracks.end(), [](const KiwiValue& t) {
        if (!t.is(KiwiValue::Kind::Object)) return false;
        const KiwiValue* size = t.find("trackSize");
        if (!size || !size->is(KiwiValue::Kind::Object)) return false;
        for (std::string_view bound : {"minSizing", "maxSizing"}) {
            const auto type = fig_text(track_type(size->find(bound)));
            if (type && *type != "FLEX") return true;
        }
        return false;
    });
}

void fig_map_container_layout(FigMapContext& ctx, FigOut node, FigLayerStack stack, std::string_view rest) {
    if (!is_layout_container(rest)) return;
    // Written before the stack mode is looked at, so containers without auto layout get it too.
    // The stored flag is the reverse of the output: clipping is on unless the flag is set.
    node.put("clipsContent", !fig_layer_flag(stack, "frameMaskDisabled").value_or(false));
    const auto mode = fig_layer_text(stack, "stackMode");
    // An absent mode is unequal to each of the three names and returns here, which is why the mode
    // can be dereferenced below.
    if (mode != "GRID" && mode != "VERTICAL" && mode != "HORIZONTAL") return;
    node.put("layoutMode", std::string(*mode));
    fig_copy_number(node, stack, "stackSpacing", "itemSpacing");
    fig_copy_number(node, stack, "stackCounterSpacing", "counterAxisSpacing");
    if (fig_layer_text(stack, "stackWrap") == "WRAP") node.put("layoutWrap", "WRAP");
    if (fig_layer_text(stack, "stackCounterAlignContent") == "SPACE_BETWEEN") node.put("counterAxisAlignContent", "SPACE_BETWEEN");
    // The horizontal and vertical values serve the left and top directly, and the right and bottom
    // when these have no value of their own. A horizontal padding of 16 with a right padding of 24
    // gives left 16 and right 24; without the latter both are 16.
    const double h = layout_number_or_zero(stack, "stackHorizontalPadding");
    const double v = layout_number_or_zero(stack, "stackVerticalPadding");
    node.put("paddingLeft", h);
    node.put("paddingTop", v);
    node.put("paddingRight", fig_number(fig_layer_field(stack, "stackPaddingRight")).value_or(h));
    node.put("paddingBottom", fig_number(fig_layer_field(stack, "stackPaddingBottom")).value_or(v));
    const auto primary = first_text(stack, "stackPrimaryAlignItems", "stackJustify");
    // The output has one spread mode, so the even and around variants fold into SPACE_BETWEEN.
    // Unknown or absent values become MIN.
    node.put("primaryAxisAlignItems", primary == "MAX" ? "MAX"
                                    : primary == "CENTER" ? "CENTER"
                                    : (primary == "SPACE_BETWEEN" || primary == "SPACE_EVENLY" || primary == "SPACE_AROUND" ||
                                       primary == "SPACE_EVENLY_CSS")
                                        ? "SPACE_BETWEEN"
                                        : "MIN");
    const auto counter = first_text(stack, "stackCounterAlignItems", "stackAlign");
    // BASELINE is accepted on this axis only. Other values, STRETCH among them, become MIN.
    node.put("counterAxisAlignItems", (counter == "MAX" || counter == "CENTER" || counter == "BASELINE") ? std::string(*counter) : "MIN");
    node.put("primaryAxisSizingMode", resizes_to_fit(stack, "stackPrimarySizing") ? "AUTO" : "FIXED");
    node.put("counterAxisSizingMode", resizes_to_fit(stack, "stackCounterSizing") ? "AUTO" : "FIXED");
    copy_flag(node, stack, "bordersTakeSpace", "strokesIncludedInLayout");
    copy_flag(node, stack, "stackReverseZIndex", "itemReverseZIndex");
    if (*mode != "GRID") return;
    fig_copy_number(node, stack, "gridColumnGap", "gridColumnGap");
    fig_copy_number(node, stack, "gridRowGap", "gridRowGap");
    node.put("gridColumnCount", static_cast<std::uint64_t>(fig_grid_track_ids(stack, "gridColumns").size()));
    node.put("gridRowCount", static_cast<std::uint64_t>(fig_grid_track_ids(stack, "gridRows").size()));
    // Only the number of tracks is written above, so sizes other than equal shares are lost and
    // the user is told.
    if (sized_track_list(stack, "gridColumnsSizing") || sized_track_list(stack, "gridRowsSizing")) {
        fig_warn(ctx, "grid tracks of fixed or content size import as equal tracks");
    }
}

// The parent's stack must be the one whose tracks the child's anchors refer to. Growth, alignment,
// positioning and size limits are written whatever the parent's mode is.
void fig_map_child_layout(FigOut node, FigLayerStack stack, FigLayerStack parent_stack) {
    fig_copy_number(node, stack, "stackChildPrimaryGrow", "layoutGrow");
    if (fig_layer_text(stack, "stackChildAlignSelf") == "STRETCH") node.put("layoutAlign", "STRETCH");
    if (fig_layer_text(stack, "stackPositioning") == "ABSOLUTE") node.put("layoutPositioning", "ABSOLUTE");
    map_size_limits(node, stack, "minSize", "minWidth", "minHeight");
    map_size_limits(node, stack, "maxSize", "maxWidth", "maxHeight");
    // Anchors and spans mean something only inside a grid, so a child without a parent stack, or
    // in a row or column layout, stops here.
    if (parent_stack.empty() || fig_layer_text(parent_stack, "stackMode") != "GRID") return;
    map_grid_anchor(node, stack, parent_stack, "gridColumnAnchor", "gridColumns", "gridColumnAnchorIndex");
    map_grid_anchor(node, stack, parent_stack, "gridRowAnchor", "gridRows", "gridRowAnchorIndex");
    fig_copy_number(node, stack, "gridColumnSpan", "gridColumnSpan");
    fig_copy_number(node, stack, "gridRowSpan", "gridRowSpan");
}

void fig_map_layout_grids(FigMapContext& ctx, FigOut node, FigLayerStack stack, FigOut refs) {
    const KiwiValue* style = fig_resolve_style(ctx, stack, "styleIdForGrid", "inheritGridStyleID", "grid", refs);
    // A resolved style replaces the layer's own grids altogether: if the style has no grid list,
    // the layer's list is not used in its place.
    const KiwiValue* grids = style ? style->find("layoutGrids") : fig_layer_field(stack, "layoutGrids");
    // Returning before the array is made keeps an empty layoutGrids key off the node.
    if (!grids || !grids->is(KiwiValue::Kind::Array) || grids->items().empty()) return;
    const FigOut out = node.array("layoutGrids");
    for (const KiwiValue& g : grids->items()) out.push(layout_grid(node.tree(), g));
}

void fig_map_export_settings(FigOut node, FigLayerStack stack) {
    const KiwiValue* settings = fig_layer_field(stack, "exportSettings");
    if (!settings || !settings->is(KiwiValue::Kind::Array) || settings->items().empty()) return;
    const FigOut out = node.array("exportSettings");
    for (const KiwiValue& e : settings->items()) out.push(export_setting(node.tree(), e));
}

}  // namespace zelto
