/*
 * Runs filters that remove entries in place from binding maps, reference maps, property maps and
 * pasted JSON, and compares what is left. Several tests chain calls on one container, so a later
 * expectation depends on what the earlier filter already took out. The maps keep their keys
 * sorted, which is why the expected key lists don't follow the order of the initialisers.
 */
#include "zelto/base/json.hpp"
#include "zelto/engine/routines/map_filters.hpp"

#include <gtest/gtest.h>

namespace zelto {
namespace {

// "fill" and "strokes/0/color" come out as "other" here, so when the "fills" group is filtered
// below, the list bindings have to be recognised without this callback.
std::string group_of(std::string_view key) {
    if (key == "opacity") return "opacity";
    if (key == "characters") return "characters";
    return "other";
}

std::vector<std::string> keys(const BoundMap& m) {
    std::vector<std::string> out;
    for (const auto& [k, v] : m) out.push_back(k);
    return out;
}

TEST(MapFilters, ParseListBindings) {
    EXPECT_EQ(var_parse_bound_field("fill"), (ListBinding{"fills", 0, "color"}));
    EXPECT_EQ(var_parse_bound_field("stroke"), (ListBinding{"strokes", 0, "color"}));
    EXPECT_EQ(var_parse_bound_field("strokes/1/color"), (ListBinding{"strokes", 1, "color"}));
    EXPECT_EQ(var_parse_bound_field("effects/2/radius"), (ListBinding{"effects", 2, "radius"}));
    // Refused in turn: a plain property, an index that isn't a number, a missing field, an empty
    // index, an unknown list, an index too large for an integer, and a bare list name.
    for (const char* bad : {"opacity", "fills/x/color", "fills/1/", "fills//color", "paints/0/color",
                            "fills/99999999999999999999/color", "strokes"})
        EXPECT_EQ(var_parse_bound_field(bad), std::nullopt) << bad;
}

TEST(MapFilters, GroupBindings) {
    BoundMap b{{"fill", "v"}, {"fills/0/color", "v"}, {"componentProperties/fills", "v"},
               {"layoutGrids/0/size", "v"}, {"opacity", "v"}, {"strokes/0/color", "v"}};
    // Both the short "fill" and the path "fills/0/color" go, while "componentProperties/fills"
    // stays because "fills" isn't its first part.
    filter_group_bindings(b, "fills", group_of);
    EXPECT_EQ(keys(b), (std::vector<std::string>{"componentProperties/fills", "layoutGrids/0/size", "opacity",
                                                 "strokes/0/color"}));
    // No key counts as "grids", not even "layoutGrids/0/size", so the four survivors remain.
    filter_group_bindings(b, "grids", group_of);
    EXPECT_EQ(b.size(), 4u);
    filter_group_bindings(b, "opacity", group_of);
    EXPECT_FALSE(b.contains("opacity"));
}

TEST(MapFilters, StyleTakeoverAndOthers) {
    BoundMap b{{"fill", "v"}, {"fills/2/color", "v"}, {"stroke", "v"}, {"opacity", "v"}, {"fontWeight", "v"},
               {"characters", "v"}};
    BoundMap text = b;
    filter_style_takeover(b, "fillStyle", false);
    EXPECT_EQ(keys(b), (std::vector<std::string>{"characters", "fontWeight", "opacity", "stroke"}));
    filter_style_takeover(text, "textStyle", true);
    EXPECT_FALSE(text.contains("fontWeight"));
    EXPECT_TRUE(text.contains("characters"));
    BoundMap same = text;
    filter_style_takeover(same, "textStyle", false);
    EXPECT_EQ(same, text);

    BoundMap f{{"opacity", "a"}, {"visible", "b"}, {"fill", "c"}};
    filter_frame_to_group(f);
    EXPECT_EQ(keys(f), (std::vector<std::string>{"opacity", "visible"}));
    // Variables are matched by the map's value, not its key: "b" is what "visible" is bound to.
    filter_deleted_variables(f, {"b"});
    EXPECT_EQ(keys(f), (std::vector<std::string>{"opacity"}));

    std::map<std::string, std::string> refs{{"visible", "Show"}, {"characters", "Label"}};
    filter_prop_refs(refs, "Show");
    EXPECT_EQ(refs.size(), 1u);
}

TEST(MapFilters, PastedTextPropsAndKeptKeys) {
    Json p = {{"fontSize", 1}, {"fontFamily", "x"}, {"fills", Json::array()}, {"lineHeight", 2}, {"opacity", 1},
              {"font", 3}};
    filter_text_props_on_shape(p);
    EXPECT_EQ(p, (Json{{"fills", Json::array()}, {"opacity", 1}}));  // "font" itself has four bytes

    std::map<std::string, int> modes{{"a", 1}, {"b", 2}};
    filter_keep_keys(modes, std::vector<std::string>{"b"});
    EXPECT_EQ(modes.size(), 1u);
    // An empty list keeps nothing; it doesn't mean that filtering is off.
    filter_keep_keys(modes, std::vector<std::string>{});
    EXPECT_TRUE(modes.empty());
    std::map<std::uint32_t, int> clients{{1, 1}, {2, 2}};
    filter_keep_keys(clients, std::set<std::uint32_t>{2});
    EXPECT_TRUE(clients.contains(2) && !clients.contains(1));
}

TEST(MapFilters, InstanceSwapDefaultsFollowTheCopiedNodes) {
    std::map<std::string, PropDef> props{{"Icon", PropInstanceSwap{7, {}}},
                                         {"Badge", PropInstanceSwap{9, {7}}},
                                         {"Show", PropBoolean{true}},
                                         {"Label", PropText{"x"}},
                                         {"Slot", PropSlot{{9}}}};
    // "Badge" goes because its default 9 wasn't copied, although the 7 in its list was. "Slot"
    // also names 9 but isn't an instance swap, so it stays.
    filter_instance_swap_defaults(props, std::map<NodeId, NodeId>{{7, 107}, {8, 108}});
    std::vector<std::string> names;
    for (const auto& [k, v] : props) names.push_back(k);
    EXPECT_EQ(names, (std::vector<std::string>{"Icon", "Label", "Show", "Slot"}));
    filter_instance_swap_defaults(props, std::map<NodeId, NodeId>{});
    EXPECT_FALSE(props.contains("Icon"));
    EXPECT_EQ(props.size(), 3u);
}

}  // namespace
}  // namespace zelto
