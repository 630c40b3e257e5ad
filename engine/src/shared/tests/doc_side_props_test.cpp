/*
 * Applies JSON property sets to layers and reads the document back, covering exports, grids,
 * interactions, scrolling, dev status, text maps, fields tied to one layer kind, and style links.
 * The cases share one pattern: `apply` must succeed and change the node that `n` returns, while
 * `err` gives the refusal text to compare. Steps within a test build on each other, since they
 * edit the same document. Refusals are checked by full text, or by prefix where the rest of the
 * message is left open.
 */
#include <gtest/gtest.h>

#include "engine_test_support.hpp"
#include "zelto/engine/props/apply_props.hpp"
#include "areas/styles/doc_side_props.hpp"

namespace zelto {
namespace {

// Opening of a refusal for a bad value. The two style refusals in `StyleLinks` come without it, so
// they are compared with bare text.
constexpr std::string_view kNodeSetBad = "invalid parameters for `node.set`: ";

// GoogleTest builds a new fixture for each test, so edits don't leak between tests. The base class
// is constructed first, which is why these initializers can already use `doc` and `page`.
struct DocSideProps : test::PropsFixture {
    NodeId rect = test::add_rect(doc, 0, 0, 100, 50);
    NodeId comp = *doc_create_node(doc, page, ComponentKind{}, "Button", 0, 0, 80, 30);
};

TEST_F(DocSideProps, ExportsKeepTheirFlags) {
    ASSERT_TRUE(apply(rect, R"({"exports": [{"size": {"by": "scale", "value": 2}, "suffix": "@2x", "format": "svg",
                                             "contentsOnly": false, "svgOutlineText": false, "svgIdAttribute": true,
                                             "includeBoundingBox": true, "print": {"cropMarks": true}}]})"));
    ASSERT_EQ(n(rect).exports().size(), 1u);
    const ExportSetting& s = n(rect).exports()[0];
    EXPECT_EQ(s.format, ExportFormat::svg);
    EXPECT_EQ(s.suffix, "@2x");
    EXPECT_FALSE(s.contentsOnly);
    EXPECT_FALSE(s.svgOutlineText);
    EXPECT_TRUE(s.svgIdAttribute);
    EXPECT_TRUE(s.includeBoundingBox);
    EXPECT_TRUE(s.print.cropMarks);
    // `exportSettings` writes the same list as `exports`, and an empty array clears it instead of
    // leaving the old entries.
    ASSERT_TRUE(apply(rect, R"({"exportSettings": []})"));
    EXPECT_TRUE(n(rect).exports().empty());
    // `rfind(prefix, 0)` can match at position 0 alone, so this is a starts-with test. A lone
    // object isn't wrapped into a list, and an unknown format word is refused as well.
    EXPECT_EQ(err(rect, R"({"exports": {"format": "png"}})").rfind(std::string(kNodeSetBad) + "exports: ", 0), 0u);
    EXPECT_EQ(err(rect, R"({"exports": [{"format": "tiff"}]})").rfind(std::string(kNodeSetBad) + "exports: ", 0), 0u);
}

TEST_F(DocSideProps, GridsAndInteractions) {
    ASSERT_TRUE(apply(rect, R"({"layoutGrids": [{"kind": "columns", "count": 12, "gutter": 16, "align": "stretch"}]})"));
    ASSERT_EQ(n(rect).grids().size(), 1u);
    EXPECT_EQ(n(rect).grids()[0].kind, GridKind::columns);
    EXPECT_EQ(n(rect).grids()[0].count, 12u);
    // The key sent here is `grids`, while the successful call above used `layoutGrids`; both reach
    // the same reader.
    EXPECT_EQ(err(rect, R"({"grids": 3})").rfind(std::string(kNodeSetBad) + "grids: ", 0), 0u);
    EXPECT_EQ(err(rect, R"({"grids": [{"kind": "hexes"}]})").rfind(std::string(kNodeSetBad) + "grids: ", 0), 0u);
    // Only the container type is tested: an empty array passes, an empty object doesn't.
    ASSERT_TRUE(apply(rect, R"({"interactions": []})"));
    EXPECT_EQ(err(rect, R"({"interactions": {}})").rfind(std::string(kNodeSetBad) + "interactions: ", 0), 0u);
}

TEST_F(DocSideProps, OverflowScrollAndDevStatus) {
    // Words match whatever their case: `Vertical` and `STICKY` both find their enum value.
    ASSERT_TRUE(apply(rect, R"({"overflow": "Vertical", "scrollPosition": "STICKY"})"));
    EXPECT_EQ(n(rect).overflow, Overflow::vertical);
    EXPECT_EQ(n(rect).scroll_position, ScrollPosition::sticky);
    EXPECT_EQ(err(rect, R"({"overflow": true})"), std::string(kNodeSetBad) + "overflow: none|horizontal|vertical|both");
    EXPECT_EQ(err(rect, R"({"scrollPosition": "floating"})"), std::string(kNodeSetBad) + "scrollPosition: scrolls|fixed|sticky");

    // The flag is raised by hand so that the check below can see the status change clear it.
    doc_node_mut_opt(doc, rect)->dev_changed = true;
    ASSERT_TRUE(apply(rect, R"({"devStatus": "READYFORDEV"})"));
    EXPECT_EQ(n(rect).dev_status, DevStatus::readyForDev);
    EXPECT_FALSE(n(rect).dev_changed);
    // The call before has cleared the flag, so it must be raised again to show that removing the
    // status with null clears it too.
    doc_node_mut_opt(doc, rect)->dev_changed = true;
    ASSERT_TRUE(apply(rect, R"({"devStatus": null})"));
    EXPECT_EQ(n(rect).dev_status, DevStatus::none);
    EXPECT_FALSE(n(rect).dev_changed);
    EXPECT_EQ(err(rect, R"({"devStatus": "ready"})"), std::string(kNodeSetBad) + "devStatus: none|readyForDev|completed");
}

TEST_F(DocSideProps, MapsOfTexts) {
    // Values are stored as text: 2 becomes `2`, true becomes `true`, and the nested array becomes
    // compact JSON without spaces.
    ASSERT_TRUE(apply(rect, R"({"pluginData": {"a": "x", "b": 2, "c": true, "e": [1, {"k": 1.5}]}})"));
    // A second call merges into the map. `a` is overwritten, `b`, `c` and `e` survive, and null
    // for the absent `d` adds no entry.
    ASSERT_TRUE(apply(rect, R"({"pluginData": {"d": null, "a": "y"}})"));
    EXPECT_EQ(n(rect).plugin_data(),
              (std::map<std::string, std::string>{{"a", "y"}, {"b", "2"}, {"c", "true"}, {"e", R"([1,{"k":1.5}])"}}));
    ASSERT_TRUE(apply(rect, R"({"pluginData": {"b": null}})"));
    EXPECT_FALSE(n(rect).plugin_data().contains("b"));
    // A value that isn't an object is accepted without an error here, unlike the lists above.
    ASSERT_TRUE(apply(rect, R"({"pluginData": 5})"));

    ASSERT_TRUE(apply(rect, R"({"boundVariables": {"opacity": "VariableID:1", "width": "VariableID:2"}})"));
    ASSERT_TRUE(apply(rect, R"({"boundVariables": {"width": null}, "variableModes": {"VariableCollectionId:1": "VariableCollectionId:1/mode1"}})"));
    EXPECT_EQ(n(rect).bound(), (std::map<std::string, std::string>{{"opacity", "VariableID:1"}}));
    EXPECT_EQ(n(rect).var_modes().at("VariableCollectionId:1"), "VariableCollectionId:1/mode1");
    // In this map a number removes the entry, where `pluginData` would have stored it as text.
    // That empties the map, as it held one mode. The plain string for `boundVariables` is accepted
    // too.
    ASSERT_TRUE(apply(rect, R"({"variableModes": {"VariableCollectionId:1": 3}, "boundVariables": "x"})"));
    EXPECT_TRUE(n(rect).var_modes().empty());
}

TEST_F(DocSideProps, KindFields) {
    EXPECT_EQ(err(rect, R"({"description": "x"})"), std::string(kNodeSetBad) + "description applies to components");
    // A number is turned into text, but false gives an empty description and not the word `false`.
    ASSERT_TRUE(apply(comp, R"({"description": 12})"));
    EXPECT_EQ((*n(comp).as<ComponentKind>()).description, "12");
    ASSERT_TRUE(apply(comp, R"({"description": false})"));
    EXPECT_EQ((*n(comp).as<ComponentKind>()).description, "");

    EXPECT_EQ(err(rect, R"({"background": "#000"})"), std::string(kNodeSetBad) + "background applies to pages");
    // The same rectangle gets a different message for an unreadable colour, so the colour is
    // parsed before the layer kind is checked.
    EXPECT_EQ(err(rect, R"({"background": "nope"})"), std::string(kNodeSetBad) + "`background` must be a colour");
    ASSERT_TRUE(apply(page, R"({"background": "#FF0000"})"));
    EXPECT_EQ((*n(page).as<PageKind>()).background, (Color{1, 0, 0, 1}));

    const NodeId section = *doc_create_node(doc, page, SectionKind{}, "S", 0, 0, 10, 10);
    EXPECT_EQ(err(section, R"({"sectionContentsHidden": 1})"), std::string(kNodeSetBad) + "`sectionContentsHidden` must be a boolean");
    ASSERT_TRUE(apply(section, R"({"sectionContentsHidden": true})"));
    EXPECT_TRUE((*n(section).as<SectionKind>()).contents_hidden);
    // Null counts as off, while the number 1 above is refused.
    ASSERT_TRUE(apply(section, R"({"sectionContentsHidden": null})"));
    EXPECT_FALSE((*n(section).as<SectionKind>()).contents_hidden);
    ASSERT_TRUE(apply(section, R"({"sectionContentsHidden": true})"));
    // On a layer of another kind these two keys are accepted without an error, in contrast to
    // `description` and `background`.
    ASSERT_TRUE(apply(rect, R"({"sectionContentsHidden": true, "componentProperties": {"Label": "x"}})"));

    InstanceKind ik;
    ik.component = comp;
    const NodeId inst = *doc_create_node(doc, page, ik, "Button", 0, 0, 80, 30);
    ASSERT_TRUE(apply(inst, R"({"componentProperties": {"Label": "Go", "On": true}})"));
    // Only `Label` is sent, so `On` must survive from the first call. The new value stays a
    // number, hence the strict JSON comparison below.
    ASSERT_TRUE(apply(inst, R"({"componentProperties": {"Label": 3}})"));
    const auto& props = (*n(inst).as<InstanceKind>()).props;
    EXPECT_TRUE(json_strict_eq(props.at("Label"), Json(3u)));
    EXPECT_TRUE(json_strict_eq(props.at("On"), Json(true)));
}

TEST_F(DocSideProps, StyleLinks) {
    // The id `S:1` and the name `Brand/Red` differ on purpose in the data, so the checks can tell
    // which of them a node stores.
    Style fill{"S:1", "Brand/Red", "", StylePaint{{Paint{}}}, {}};
    std::get<StylePaint>(fill.kind).paints[0].kind = SolidPaint{Color{1, 0, 0, 1}};
    Style text{"S:2", "Body", "", StyleText{}, {}};
    std::get<StyleText>(text.kind).style.font_size = 18;
    doc.styles.mut() = {fill, text};

    // A style is found by name or by id, and the link holds the id either way. The style's paints
    // are also copied to the node.
    ASSERT_TRUE(apply(rect, R"({"fillStyle": "Brand/Red", "strokeStyle": "S:1"})"));
    EXPECT_EQ(n(rect).styles().fill, "S:1");
    EXPECT_EQ(n(rect).styles().stroke, "S:1");
    EXPECT_EQ(n(rect).fills(), std::get<StylePaint>(fill.kind).paints);
    EXPECT_EQ(n(rect).strokes(), std::get<StylePaint>(fill.kind).paints);
    ASSERT_TRUE(apply(rect, R"({"fillStyle": null})"));
    EXPECT_FALSE(n(rect).styles().fill);
    // An existing style of the wrong type and an unknown style give separate messages; `Body`
    // exists but holds text settings.
    EXPECT_EQ(err(rect, R"({"fillStyle": "Body"})"), "style doesn't fit `fillStyle`");
    EXPECT_EQ(err(rect, R"({"effectStyle": "Shadow"})"), "no such style `Shadow`");

    TextData t;
    t.characters = "Hello";
    const NodeId label = *doc_create_node(doc, page, t, "Hello", 0, 0, 40, 20);
    ASSERT_TRUE(apply(label, R"({"textStyle": "S:2"})"));
    const auto& body = (*n(label).as<TextData>());
    EXPECT_EQ(body.style.font_size, 18);
    // The link to a text style is kept in two places, in the text's own style and in the node's
    // style links. Unlinking has to clear both, as checked below.
    EXPECT_EQ(body.style.style_id, "S:2");
    EXPECT_EQ(n(label).styles().text, "S:2");
    ASSERT_TRUE(apply(label, R"({"textStyle": false})"));
    EXPECT_FALSE((*n(label).as<TextData>()).style.style_id);
    EXPECT_EQ((*n(label).as<TextData>()).style.font_size, 18);  // the look stays
    EXPECT_FALSE(n(label).styles().text);
}

}  // namespace
}  // namespace zelto
