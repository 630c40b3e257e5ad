// The component panel's rules: the override rows and bindable fields of a layer, generated property
// and value names, the preferred list's toggle, stored swap values, the description's cut and the
// instance menu's rows by state.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "panels/right/design/component/panel.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/new_document.hpp"

namespace zelto::shell {
namespace {

// Builds a property map in which only the names count; each value is a plain boolean property. A
// repeated name is kept once, because emplace leaves an existing key alone.
std::map<std::string, PropDef> props_named(std::initializer_list<const char*> names) {
    std::map<std::string, PropDef> out;
    for (const char* n : names) out.emplace(n, PropBoolean{});
    return out;
}

// Rows are pairs of key and label made from a layer's override set. Unknown keys are dropped
// without a row, and a set holding nothing else gives an empty list.
TEST(ComponentRules, OverrideRowsKeepTheKnownGroupsInKeyOrder) {
    Node layer;
    layer.set_overrides({"visible", "name", "fills", "somethingElse", "textStyle", "alignment", "strokes"});
    std::vector<std::string_view> labels;
    for (const auto& [key, label] : override_group_rows(layer)) labels.push_back(label);
    EXPECT_EQ(labels, (std::vector<std::string_view>{"Alignment", "Fill", "Layer name", "Stroke", "Text style",
                                                    "Visibility"}));
    layer.set_overrides({"other", "keys"});
    EXPECT_TRUE(override_group_rows(layer).empty()) << "keys outside the groups give no block";
    // Every group once, in byte order of the keys.
    std::set<std::string> all;
    for (std::string_view k : {"fills", "strokes", "effects", "opacity", "visible", "name", "corners", "characters",
                               "textStyle", "padding", "gap", "alignment", "grids", "exports", "interactions", "size",
                               "position", "component", "props", "slot"})
        all.emplace(k);
    // This replaces the set from the step before, so the count of 20 comes from these keys alone.
    layer.set_overrides(all);
    const auto rows = override_group_rows(layer);
    ASSERT_EQ(rows.size(), 20u);
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
    // Sorted by key, alignment and characters come before component, which puts its label at index
    // 2. By label it would stand much later, so this line tells the two orders apart.
    EXPECT_EQ(rows[2].second, "Swapped instance");
}

// The field list follows the node's kind: "visible" comes first for each kind here, then at most
// one field special to that kind. The comparison includes the order.
TEST(ComponentRules, BindableFieldsByKind) {
    struct Case {
        NodeKind kind;
        std::vector<std::string_view> keys;
    };
    for (const Case& c : std::to_array<Case>({
             {TextData{}, {"visible", "characters"}},
             {FrameKind{}, {"visible", "slot"}},
             {RectangleKind{}, {"visible"}},
             {InstanceKind{}, {"visible", "mainComponent"}},
         })) {
        // A bare node outside any document is enough, since these lists need no parent or
        // component to look up.
        Node n;
        n.kind = c.kind;
        std::vector<std::string_view> keys;
        for (const BindableField& f : bindable_fields(n)) keys.push_back(f.key);
        EXPECT_EQ(keys, c.keys) << doc_kind_name(c.kind);
    }
}

// Covers three generators: one keeps a given base name if it can, the other two number a fixed
// word.
TEST(ComponentRules, GeneratedNames) {
    EXPECT_EQ(free_property_name(props_named({"Visibility", "Visibility 2"}), "Visibility"), "Visibility 3");
    // The bare base is tried first, so a taken "Text 2" doesn't matter while "Text" is free.
    EXPECT_EQ(free_property_name(props_named({"Text 2"}), "Text"), "Text");
    const std::vector<std::string> axes{"Property 2"};
    // Properties hold numbers 1 and 3 and the variant axis holds 2, so the first number free in
    // both lists is 4.
    EXPECT_EQ(new_property_name(props_named({"Property 1", "Property 3"}), axes), "Property 4");
    EXPECT_EQ(new_property_name({}, {}), "Property 1");
    // N starts after the values there are and skips a taken one.
    EXPECT_EQ(new_value_name(std::vector<std::string>{"Small", "Value 3"}), "Value 4");
    EXPECT_EQ(new_value_name(std::vector<std::string>{"A", "B"}), "Value 3");
}

// Toggling a listed id removes it and keeps the rest in place; an unlisted id goes at the end. The
// list is not sorted: 12 lands after 30 and 20.
TEST(ComponentRules, PreferredToggle) {
    const std::vector<NodeId> zy{30, 20};
    EXPECT_EQ(preferred_toggled(zy, 20), std::vector<NodeId>{30});
    EXPECT_EQ(preferred_toggled(zy, 12), (std::vector<NodeId>{30, 20, 12}));
    EXPECT_EQ(preferred_toggled({}, 5), std::vector<NodeId>{5});
}

// A stored swap value may be a number, the id as text, or the id after "lib:". It resolves only if
// the document has a node with that id.
TEST(ComponentRules, StoredSwapValues) {
    Document doc = new_empty_document("D");
    const NodeId page = doc.pages.front();
    // The target is a rectangle, so the lookup asks only that the node exists, not that it is a
    // component.
    const NodeId id = *doc_create_node(doc, page, RectangleKind{}, "Target", 0, 0, 1, 1);
    struct Case {
        Json value;
        bool found;
    };
    // A double counts as an id when it is whole; the same id plus 0.5 gives nullopt instead of
    // being rounded. Negative, unknown, boolean and null values give nullopt too.
    for (const Case& c : std::to_array<Case>({
             {Json(id), true},
             {Json("lib:" + std::to_string(id)), true},
             {Json(std::to_string(id)), true},
             {Json(static_cast<double>(id)), true},
             {Json(-1), false},
             {Json(static_cast<double>(id) + 0.5), false},
             {Json(987654321), false},
             {Json("x:"), false},
             {Json(true), false},
             {Json(), false},
         }))
        EXPECT_EQ(swap_value_component(doc, c.value), c.found ? std::optional<NodeId>(id) : std::nullopt) << c.value;
}

TEST(ComponentRules, DescriptionCutCountsCharactersNotBytes) {
    EXPECT_EQ(description_cut(std::string(10'500, 'a')).size(), 10'000u);
    // Two-byte characters: 10,000 characters are 20,000 bytes, never half a character.
    std::string accents;
    // This makes 21,000 bytes. A limit counted in bytes would stop after 5,000 of these
    // characters.
    for (int i = 0; i < 10'500; ++i) accents += "é";
    const std::string cut = description_cut(accents);
    EXPECT_EQ(cut.size(), 20'000u);
    EXPECT_TRUE(utf8_valid(cut));
    EXPECT_EQ(description_cut("short"), "short");
}

// A missing main swaps "Go to main component" for "Restore main component" and drops the push row;
// nesting drops "Detach instance". With both, the restore row goes as well and only the reset is
// left.
TEST(ComponentRules, InstanceMenuRowsByState) {
    using Rows = std::vector<std::string_view>;
    struct Case {
        bool missing, nested;
        Rows rows;
    };
    for (const Case& c : std::to_array<Case>({
             {false, false,
              {"Go to main component", "Push changes to main component", "Reset all changes", "Detach instance"}},
             {true, false, {"Restore main component", "Reset all changes", "Detach instance"}},
             {false, true, {"Go to main component", "Push changes to main component", "Reset all changes"}},
             {true, true, {"Reset all changes"}},
         }))
        EXPECT_EQ(instance_menu_rows(c.missing, c.nested), c.rows) << c.missing << c.nested;
}

}  // namespace
}  // namespace zelto::shell
