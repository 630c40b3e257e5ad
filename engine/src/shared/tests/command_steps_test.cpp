/*
 * Exercises the small steps that commands are assembled from, covering variables, components,
 * plugin widgets, generated code names, pointer picking, vector networks and change lists. Tests
 * that need a layer tree build one with add_sized, then adjust nodes through mut before calling
 * the step. Many inputs include an id or index that does not exist, because these steps are
 * expected to skip it or return an empty result rather than fail.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/routines/command_steps.hpp"

namespace zelto {
namespace {

NodeId add_sized(Document& doc, NodeKind kind, NodeId parent, double w = 10, double h = 10) {
    NodeId id = *doc_alloc_node_id(doc);
    return *doc_insert_node(doc, doc_node_new(id, std::move(kind), "n", w, h), parent);
}

// Both dereferences are unchecked, so the id must already be in the document.
Node& mut(Document& doc, NodeId id) { return **doc_node_mut(doc, id); }

TEST(CommandSteps, ScopeFilterAndModeIds) {
    using V = std::vector<std::string>;
    // The filter keeps the given order and drops scopes that do not apply to the type, along with
    // unknown names such as `nope`.
    V given{"TEXT_CONTENT", "ALL_FILLS", "ALL_SCOPES", "FRAME_FILL", "nope"};
    EXPECT_EQ(var_scope_filter(VariableType::boolean, given), (V{"ALL_SCOPES"}));
    EXPECT_EQ(var_scope_filter(VariableType::string, given), (V{"TEXT_CONTENT", "ALL_SCOPES"}));
    EXPECT_EQ(var_scope_filter(VariableType::color, given), (V{"ALL_FILLS", "ALL_SCOPES", "FRAME_FILL"}));
    EXPECT_EQ(var_scope_filter(VariableType::number, given), (V{"TEXT_CONTENT", "ALL_SCOPES"}));
    EXPECT_EQ(var_scope_table(VariableType::number).size(), 13u);
    EXPECT_EQ(var_scope_table(VariableType::color)[3].label, "Stroke");

    V names{"Light", "Dark"};
    // Mode ids are the collection id plus a number counted from 1, so the name at index 0 becomes
    // `/mode1`.
    auto modes = var_collection_mode_ids("VariableCollectionId:3", names);
    ASSERT_EQ(modes.size(), 2u);
    EXPECT_EQ(modes[0], (std::pair<std::string, std::string>{"VariableCollectionId:3/mode1", "Light"}));
    EXPECT_EQ(modes[1].first, "VariableCollectionId:3/mode2");
    // A collection is never left without a mode: an empty name list produces one called `Mode 1`.
    auto single = var_collection_mode_ids("C", {});
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0], (std::pair<std::string, std::string>{"C/mode1", "Mode 1"}));
}

TEST(CommandSteps, VariableNames) {
    Variables vars;
    for (auto [id, name, collection] : std::to_array<std::array<const char*, 3>>(
             {{"VariableID:1", "primary", "C1"}, {"VariableID:2", "accent", "C1"}, {"VariableID:3", "other", "C2"}})) {
        Variable v;
        v.id = id;
        v.name = name;
        v.collection = collection;
        vars.variables.push_back(v);
    }
    // The variable being renamed is excluded from the search, so keeping its present name is no
    // clash. Names compete within one collection and are compared exactly.
    EXPECT_TRUE(var_name_taken(vars, "VariableID:1", "C1", "accent"));
    EXPECT_FALSE(var_name_taken(vars, "VariableID:1", "C1", "primary"));  // its own name
    EXPECT_FALSE(var_name_taken(vars, "VariableID:1", "C1", "other"));    // another collection
    EXPECT_FALSE(var_name_taken(vars, "VariableID:1", "C1", "Accent"));   // letter case counts
    EXPECT_EQ(var_name_taken_message("accent"), "a variable named `accent` already exists in this collection");
}

TEST(CommandSteps, ComponentSteps) {
    std::vector<std::string> values{"a", "b", "a"};
    // Both occurrences of `a` change, not just the first, and positions are kept.
    comp_rename_variant_value(values, "a", "c");
    EXPECT_EQ(values, (std::vector<std::string>{"c", "b", "c"}));

    std::map<std::string, PropDef> props{{"Label", PropText{"Hi"}}};
    ASSERT_TRUE(comp_property_lookup(props, "Label").has_value());
    // Property names are case sensitive, so `label` does not find `Label`.
    auto missing = comp_property_lookup(props, "label");
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error(), "no property named `label`");

    Document doc = doc_new_document("d");
    NodeId page = doc.pages.at(0);
    NodeId comp = add_sized(doc, ComponentKind{}, page);
    NodeId a = add_sized(doc, FrameKind{}, comp);
    NodeId b = add_sized(doc, FrameKind{}, comp);
    mut(doc, a).prop_refs_mut()["slot"] = "Content";
    std::vector<NodeId> layers{comp, a, b};
    // Frame a already holds the slot, which blocks b. Asking on behalf of a itself must not report
    // a clash, or a slot could not be set again to its own name.
    EXPECT_TRUE(comp_slot_taken(doc, layers, b, "Content"));
    EXPECT_FALSE(comp_slot_taken(doc, layers, a, "Content"));
    EXPECT_FALSE(comp_slot_taken(doc, layers, b, "Other"));
    EXPECT_EQ(comp_slot_taken_message("Content"), "another frame of the component is already the slot `Content`");

    NodeId outer = add_sized(doc, InstanceKind{comp, {}}, page);
    NodeId inner = add_sized(doc, InstanceKind{comp, {}}, outer);
    NodeId loose = add_sized(doc, InstanceKind{comp, {}}, page);
    std::vector<NodeId> nested{inner, outer, page};
    std::vector<NodeId> top{outer, page};
    // One instance inside another is enough to make the whole selection nested; the page and the
    // outer instance alone are not.
    EXPECT_TRUE(comp_is_nested_instance(doc, nested));
    EXPECT_FALSE(comp_is_nested_instance(doc, top));
    EXPECT_EQ(kCompNestedInstanceMessage, "select the outer instance");

    std::vector<NodeId> candidates{a, inner, outer, loose};
    // Frame a is passed over because it is no instance, so inner is the first match.
    EXPECT_EQ(comp_first_instance_outside(doc, candidates, std::nullopt), inner);
    // Excluding outer removes outer itself and what lies inside it, so inner is skipped too and
    // loose is found.
    EXPECT_EQ(comp_first_instance_outside(doc, candidates, outer), loose);
    // Exclusion works downwards: outer contains inner but is not inside it, so it still qualifies.
    EXPECT_EQ(comp_first_instance_outside(doc, candidates, inner), outer);
}

TEST(CommandSteps, BindingsAndOverrideKeys) {
    Node n = doc_node_new(1, RectangleKind{}, "r", 1, 1);
    n.bound_mut() = {{"fills/0/color", "V:1"}, {"layoutGrids/0/count", "V:2"}, {"componentProperties/x", "V:3"},
               {"opacity", "V:4"}, {"other", "V:5"}};
    // Maps a binding key to the list it belongs to, for example `fills/0/color` to `fills`. Keys
    // without a slash or with another prefix give nullopt and have to be matched by their own
    // name.
    BindingListOf list_of = [](std::string_view key) -> std::optional<std::string> {
        auto slash = key.find('/');
        if (slash == std::string_view::npos) return std::nullopt;
        std::string list(key.substr(0, slash));
        if (list == "fills" || list == "strokes" || list == "effects" || list == "layoutGrids") return list;
        return std::nullopt;
    };
    EXPECT_TRUE(comp_binding_targets_property(n, "fills", list_of));
    EXPECT_TRUE(comp_binding_targets_property(n, "opacity", list_of));
    // The callback does map this binding to `layoutGrids`, yet the step must not report it; a
    // bound key alone is not sufficient, as `other` shows too.
    EXPECT_FALSE(comp_binding_targets_property(n, "layoutGrids", list_of));
    EXPECT_FALSE(comp_binding_targets_property(n, "other", list_of));
    EXPECT_FALSE(comp_binding_targets_property(n, "componentProperties/x", list_of));

    std::set<std::string> set{"name"};
    std::vector<std::string> keys{"fills", "size", "position"};
    std::vector<std::string> leave{"size", "position"};
    // Keys in the leave list are not added, and entries already in the set stay, so `name`
    // survives and just `fills` is new.
    comp_add_override_keys(set, keys, leave);
    EXPECT_EQ(set, (std::set<std::string>{"fills", "name"}));
}

TEST(CommandSteps, WidgetRootAndAutoLayoutParent) {
    Document doc = doc_new_document("d");
    NodeId page = doc.pages.at(0);
    NodeId widget = add_sized(doc, FrameKind{}, page);
    // This plugin data entry is what marks a frame as a widget root.
    mut(doc, widget).plugin_data_mut()["zelto.widget"] = "{}";
    NodeId group = add_sized(doc, GroupKind{}, widget);
    NodeId leaf = add_sized(doc, RectangleKind{}, group);
    NodeId plain = add_sized(doc, RectangleKind{}, page);
    EXPECT_EQ(plugin_widget_root(doc, widget), widget);
    // The search starts at the node itself and climbs: leaf reaches widget through group, while
    // plain reaches the page without a match.
    EXPECT_EQ(plugin_widget_root(doc, leaf), widget);
    EXPECT_EQ(plugin_widget_root(doc, plain), std::nullopt);
    EXPECT_EQ(plugin_widget_root(doc, 987654), std::nullopt);

    NodeId row = add_sized(doc, FrameKind{}, page);
    mut(doc, row).layout_mut() = AutoLayout{};
    NodeId in_row = add_sized(doc, RectangleKind{}, row);
    EXPECT_FALSE(tool_any_parent_auto_layout(doc, {}));
    std::vector<NodeId> flat{plain, leaf};
    EXPECT_FALSE(tool_any_parent_auto_layout(doc, flat));
    // Neither a parent without auto layout nor a missing id ends the search, so the third target
    // still decides the answer.
    std::vector<NodeId> second{plain, 987654, in_row};
    EXPECT_TRUE(tool_any_parent_auto_layout(doc, second));
}

TEST(CommandSteps, CodeIdentifiers) {
    std::vector<std::string> words{"primary", "button", "2x", "Émoji"};
    // Words are joined with a capital first letter; `2x` and `Émoji` pass through unchanged, so
    // multi-byte text must not be split.
    EXPECT_EQ(code_type_name(words), "PrimaryButton2xÉmoji");
    // `Self` gets a suffix to avoid a clash, and the check is case sensitive, so `self` stays as
    // it is.
    EXPECT_EQ(code_identifier("Self"), "SelfValue");
    EXPECT_EQ(code_identifier("self"), "self");
}

TEST(CommandSteps, CornerHandlePick) {
    std::vector<Point> handles{{10, 0}, {0, 10}, {3, 0}};
    // The distances are 10, 10 and 3, so the nearest handle wins, not the first in the list. In
    // the tie below, the lower index wins.
    EXPECT_EQ(tool_pick_corner_handle(handles, {0, 0}, 1), 2u);
    std::vector<Point> tie{{4, 0}, {0, 4}};
    EXPECT_EQ(tool_pick_corner_handle(tie, {0, 0}, 1), 0u);
    std::vector<Point> far{{7, 0}};
    EXPECT_EQ(tool_pick_corner_handle(far, {0, 0}, 1), std::nullopt);  // 7 screen pixels
    EXPECT_EQ(tool_pick_corner_handle(far, {0, 0}, 0.5), 0u);          // 3.5 screen pixels
    EXPECT_EQ(tool_pick_corner_handle(far, {0, 0}, 2), std::nullopt);
}

TEST(CommandSteps, LocalPivots) {
    Document doc = doc_new_document("d");
    NodeId page = doc.pages.at(0);
    NodeId frame = add_sized(doc, FrameKind{}, page, 100, 100);
    mut(doc, frame).transform = Affine::translate(100, 50);
    NodeId child = add_sized(doc, RectangleKind{}, frame);
    mut(doc, child).transform = Affine::scale(2, 2);
    NodeId flat = add_sized(doc, RectangleKind{}, page);
    // A zero scale on x has no inverse, so no local pivot exists and this layer is left out: four
    // ids give three pivots.
    mut(doc, flat).transform = Affine::scale(0, 1);
    std::vector<NodeId> ids{child, flat, 987654, frame};
    auto pivots = node_local_pivots(doc, ids, {110, 60});
    ASSERT_EQ(pivots.size(), 3u);
    EXPECT_EQ(pivots[0].id, child);
    // The page point (110, 60) is (10, 10) inside the frame, and the child's scale of 2 halves
    // that to (5, 5).
    EXPECT_DOUBLE_EQ(pivots[0].x, 5);
    EXPECT_DOUBLE_EQ(pivots[0].y, 5);
    EXPECT_EQ(pivots[1].id, 987654u);  // no layer: identity
    EXPECT_DOUBLE_EQ(pivots[1].x, 110);
    EXPECT_EQ(pivots[2].id, frame);
    EXPECT_DOUBLE_EQ(pivots[2].x, 10);
    EXPECT_DOUBLE_EQ(pivots[2].y, 10);
}

TEST(CommandSteps, SegmentProximity) {
    VectorNetwork net;
    for (Point p : {Point{0, 0}, Point{100, 0}, Point{0, 100}}) {
        Vertex v;
        v.x = p.x;
        v.y = p.y;
        net.vertices.push_back(v);
    }
    // The middle segment names vertex 7 of a three-vertex network. It must be skipped without an
    // out-of-range read, and the third segment must still be tested.
    net.segments = {Segment{0, 1, {0, 0}, {0, 0}}, Segment{0, 7, {}, {}}, Segment{0, 2, {0, 0}, {0, 0}}};
    // The pointer is 3 away from the horizontal segment, within the tolerance of 4; at 5 away it
    // misses.
    EXPECT_TRUE(vec_segments_near(net, 0, {50, 3}, 4));
    EXPECT_FALSE(vec_segments_near(net, 0, {50, 5}, 4));
    EXPECT_FALSE(vec_segments_near(net, 1, {50, 3}, 4));  // starts past the first segment
    EXPECT_TRUE(vec_segments_near(net, 1, {3, 50}, 4));
    EXPECT_FALSE(vec_segments_near(net, 5, {3, 50}, 4));
}

TEST(CommandSteps, PointerOverLayerBoxes) {
    Document doc = doc_new_document("d");
    NodeId page = doc.pages.at(0);
    NodeId r = add_sized(doc, RectangleKind{}, page, 100, 100);
    // Clearing the paints keeps fills and strokes from influencing the result, which leaves the
    // box and its margin.
    mut(doc, r).fills_mut().clear();
    mut(doc, r).strokes_mut().clear();
    std::vector<NodeId> layers{987654, r};
    // The margin is 24 screen pixels: -24 still counts on the left, 124 no longer does on the
    // right. At zoom 2 it shrinks to 12 document units.
    EXPECT_TRUE(vec_pointer_over_layers(doc, layers, {-24, 50}, 1));
    EXPECT_FALSE(vec_pointer_over_layers(doc, layers, {124, 50}, 1));
    EXPECT_TRUE(vec_pointer_over_layers(doc, layers, {123.9, 50}, 1));
    EXPECT_FALSE(vec_pointer_over_layers(doc, layers, {-13, 50}, 2));
    EXPECT_TRUE(vec_pointer_over_layers(doc, layers, {-12, 50}, 2));
}

TEST(CommandSteps, HitTestChildLoop) {
    std::vector<NodeId> children{1, 2, 3};
    std::vector<std::pair<NodeId, std::size_t>> tried;
    // Children are tried from last to first at depth 4 + 1 = 5. Child 3 misses and child 2 ends
    // the loop, so child 1 is not visited. The result is the callback's 20, not the child's own
    // id.
    auto hit = engine_first_child_hit(children, 4, [&](NodeId id, std::size_t depth) -> std::optional<NodeId> {
        tried.emplace_back(id, depth);
        return id == 2 ? std::optional<NodeId>(20) : std::nullopt;
    });
    EXPECT_EQ(hit, 20u);
    EXPECT_EQ(tried, (std::vector<std::pair<NodeId, std::size_t>>{{3, 5}, {2, 5}}));
}

TEST(CommandSteps, ReviewEntryValueAndWeightSplit) {
    std::vector<ChangeOp> branch{ChangeRemove{EntryStyle{"S:1"}}, ChangePut{EntryStyle{"S:1"}, Json("b")}};
    std::vector<ChangeOp> main{ChangePut{EntryStyle{"S:1"}, Json("m")}};
    std::vector<std::size_t> first{0, 9, 1};
    std::vector<std::size_t> second{0};
    // Index 0 is a removal and carries no value, 9 is past the end, and 1 is the put that supplies
    // `b`.
    EXPECT_EQ(branch_entry_value(first, second, branch, main), Json("b"));
    std::vector<std::size_t> removal_only{0};
    // With nothing but a removal on the branch side, the value comes from the main list; without
    // that too, there is none.
    EXPECT_EQ(branch_entry_value(removal_only, second, branch, main), Json("m"));
    EXPECT_EQ(branch_entry_value(removal_only, {}, branch, main), std::nullopt);

    std::vector<InspectRow> rows{{"Solid", "a", {}, {}}, {"Weight", "1", {}, {}}, {"Linear", "b", {}, {}}, {"weight", "2", {}, {}}};
    // The label must match `Weight` exactly, so the lowercase row stays with the others, and both
    // halves keep their row order.
    auto [weights, others] = dev_split_weight_rows(rows);
    ASSERT_EQ(weights.size(), 1u);
    EXPECT_EQ(weights[0].value, "1");
    ASSERT_EQ(others.size(), 3u);
    EXPECT_EQ(others[0].label, "Solid");
    EXPECT_EQ(others[1].label, "Linear");
    EXPECT_EQ(others[2].label, "weight");
    EXPECT_TRUE(dev_split_weight_rows(std::span<const InspectRow>(rows.data(), 1)).first.empty());
}

}  // namespace
}  // namespace zelto
