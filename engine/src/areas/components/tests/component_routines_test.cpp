/*
 * Checks small component queries directly, without an engine or its commands. Tests that need a
 * tree build one from doc_new_document and hang layers under its first page through make; the
 * others work on plain strings, lists or a single Node. No document is shared, so a test can
 * change its own freely.
 */
#include <gtest/gtest.h>

#include "zelto/base/json.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/routines/component_queries.hpp"
#include "zelto/engine/routines/component_routines.hpp"

namespace zelto {
namespace {

// Adds a 10 by 10 layer at 0,0. A failed creation is recorded by EXPECT_TRUE and yields 0, so the
// test carries on instead of reading an empty result.
NodeId make(Document& doc, NodeId parent, NodeKind kind, const char* name = "Layer") {
    auto id = doc_create_node(doc, parent, std::move(kind), name, 0, 0, 10, 10);
    EXPECT_TRUE(id.has_value());
    return id.value_or(0);
}

TEST(ComponentRoutines, VariantPairs) {
    using P = std::optional<std::pair<std::string, std::string>>;
    // Spaces around the name and the value are trimmed. An empty value still makes a pair, while
    // text without an equals sign makes none.
    EXPECT_EQ(comp_variant_pair_parse("  Size = Large "), (P{{"Size", "Large"}}));
    EXPECT_EQ(comp_variant_pair_parse("State="), (P{{"State", ""}}));
    // The first equals sign splits the text and later ones stay in the value.
    EXPECT_EQ(comp_variant_pair_parse("a=b=c"), (P{{"a", "b=c"}}));
    EXPECT_EQ(comp_variant_pair_parse("Default"), P{});

    const VariantProps props{{"Size", "Large"}, {"State", "Hover"}};
    EXPECT_EQ(comp_variant_pair_text("Size", props), std::optional<std::string>("Size=Large"));
    // A property that isn't in the list gives nullopt, not "Tone=" with an empty value.
    EXPECT_EQ(comp_variant_pair_text("Tone", props), std::nullopt);
    EXPECT_EQ(comp_find_equals("ab=c"), std::optional<std::size_t>(2));
    EXPECT_EQ(comp_find_equals("abc"), std::nullopt);
    // A comma or an equals sign is enough to count; plain spaces between words are not.
    EXPECT_TRUE(comp_has_separator("a, b"));
    EXPECT_TRUE(comp_has_separator("a=b"));
    EXPECT_FALSE(comp_has_separator("Large and small"));
}

TEST(ComponentRoutines, InInstanceStopsBelowAFilledSlot) {
    Document doc = doc_new_document("D");
    const NodeId page = doc.pages.front();
    const NodeId main = make(doc, page, ComponentKind{});
    const NodeId inst = make(doc, page, InstanceKind{main, {}});
    const NodeId inner = make(doc, inst, RectangleKind{});
    const NodeId slot = make(doc, inst, FrameKind{});
    // This entry in the overrides makes the frame a filled slot, which cuts content off from inst
    // although inst is still its ancestor in the tree.
    doc_node_mut_opt(doc, slot)->overrides_mut().insert("slot");
    const NodeId content = make(doc, slot, RectangleKind{});
    const NodeId free = make(doc, page, RectangleKind{});

    // The last argument is the instance the layer is expected in, with nullopt meaning outside of
    // one. Giving the layer's own id as the second argument turns the answer to false even when
    // the instance matches.
    EXPECT_TRUE(comp_in_instance(inner, 0, doc, inst));
    EXPECT_FALSE(comp_in_instance(inner, 0, doc, std::nullopt));
    EXPECT_FALSE(comp_in_instance(inner, inner, doc, inst));
    EXPECT_TRUE(comp_in_instance(free, 0, doc, std::nullopt));
    // The chain ends below the filled slot: its content belongs to no instance.
    EXPECT_EQ(comp_ancestor_chain_to_slot(doc, content), (std::vector<NodeId>{content}));
    EXPECT_FALSE(comp_in_instance(content, 0, doc, inst));
    EXPECT_TRUE(comp_in_instance(content, 0, doc, std::nullopt));
    EXPECT_EQ(comp_enclosing_instance(doc, inner), inst);
    EXPECT_EQ(comp_enclosing_instance(doc, content), std::nullopt);
}

TEST(ComponentRoutines, PushedAndKeptOverrides) {
    for (const char* never : {"size", "slot", "props", "position", "component"})
        EXPECT_FALSE(comp_push_override(never, 5, 1)) << never;
    // Equal numbers hold a name back and different ones let it through; fills passes even when
    // they are equal.
    EXPECT_FALSE(comp_push_override("name", 1, 1));
    EXPECT_TRUE(comp_push_override("name", 5, 1));
    EXPECT_TRUE(comp_push_override("fills", 1, 1));

    Node layer;
    layer.overrides_mut() = {"fills", "name", "position", "size", "strokes"};
    // The result keeps the order of the first list, so strokes comes before fills. The layer
    // doesn't override effects, name is left out by the second list, and size and position are
    // dropped although the layer overrides both.
    EXPECT_EQ(comp_overridden_groups({"size", "strokes", "fills", "effects", "name", "position"}, {"name"}, layer),
              (std::vector<std::string>{"strokes", "fills"}));
}

TEST(ComponentRoutines, BoundKeysByGroup) {
    const std::vector<std::string> keys{"componentProperties/x", "layoutGrids/0/count", "opacity", "strokes/0/color"};
    EXPECT_EQ(comp_bound_in_group(keys, "strokes"), std::optional<std::string>("strokes/0/color"));
    EXPECT_EQ(comp_bound_in_group(keys, "opacity"), std::optional<std::string>("opacity"));
    // The singular key "fill" counts as part of the group "fills", so comparing the key's first
    // segment with the group name isn't enough.
    EXPECT_EQ(comp_bound_in_group({"fill"}, "fills"), std::optional<std::string>("fill"));
    // A binding on a layout grid's field is in no group.
    EXPECT_EQ(comp_bound_in_group({"layoutGrids/0/count"}, "grids"), std::nullopt);
    EXPECT_EQ(comp_bound_in_group({"layoutGrids/0/count"}, "other"), std::nullopt);
}

TEST(ComponentRoutines, ExposedEntries) {
    Document doc = doc_new_document("D");
    const NodeId r = make(doc, doc.pages.front(), RectangleKind{}, "Button");
    EXPECT_EQ(comp_exposed_entry(r, doc), (Json{{"id", Json(static_cast<std::uint64_t>(r))}, {"name", "Button"}}));
    // An id that isn't in the document gives no entry.
    EXPECT_EQ(comp_exposed_entry(999, doc), std::nullopt);
}

TEST(ComponentRoutines, AssetRootAndEnclosingComponent) {
    Document doc = doc_new_document("D");
    const NodeId page = doc.pages.front();
    const NodeId set = make(doc, page, ComponentSetKind{});
    const NodeId variant = make(doc, set, ComponentKind{});
    const NodeId inner = make(doc, variant, RectangleKind{});
    // From the same layer the two walks end at different places: the asset root is the whole set,
    // the enclosing component is the variant inside it.
    EXPECT_EQ(lib_asset_root(doc, inner), set);
    EXPECT_EQ(comp_enclosing_component(doc, inner), variant);
    EXPECT_EQ(lib_asset_root(doc, page), std::nullopt);
    EXPECT_EQ(comp_enclosing_component(doc, set), std::nullopt);
}

}  // namespace
}  // namespace zelto
