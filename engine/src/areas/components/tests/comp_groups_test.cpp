// Override groups: which keys and bindings fall in which group, comparing layers group by group,
// copying a group.
#include <gtest/gtest.h>

#include "comp_fixture.hpp"
#include "areas/components/comp_groups.hpp"
#include "shared/props/prop_table.hpp"

namespace zelto {
namespace {

// Exercises the override-group functions on nodes built by hand, with no document or engine behind
// them. Text nodes from this helper share one id, name and size, so a comparison shows just what a
// test changes on top. The tests first map property keys and binding keys to group names, then use
// those names to compare two nodes, to copy one group from a first node to a second, and to find
// the groups whose bindings agree. The comparing and copying tests edit the same nodes step by
// step, so the order of their statements matters.
Node text_node(std::string chars) {
    TextData t;
    t.characters = std::move(chars);
    return doc_node_new(1, KindBox<TextData>(std::move(t)), "T", 10, 10);
}

TEST(CompGroups, EveryPropertyKeyFallsInItsGroup) {
    // Aliases of one property have to share a group: `w` and `width` both give "size". "other" is
    // what a key outside the override groups gets, which is why the loop over the table below
    // accepts it separately.
    const std::map<std::string_view, std::vector<std::string_view>> lists = {
        {"fills", {"fill", "fills"}},
        {"strokes", {"brush", "stroke", "dashes", "endCap", "strokes", "startCap", "strokeCap", "strokeJoin",
                     "miterLimit", "miterAngle", "strokeAlign", "strokeSides", "strokeBrush", "strokeWeight",
                     "widthProfile", "strokeTopWeight", "strokeLeftWeight", "strokeRightWeight", "strokeBottomWeight"}},
        {"effects", {"effects"}},
        {"opacity", {"opacity", "blend", "blendMode"}},
        {"visible", {"visible"}},
        {"name", {"name"}},
        {"corners", {"cornerRadius", "topLeftRadius", "topRightRadius", "bottomLeftRadius", "bottomRightRadius",
                     "cornerSmoothing"}},
        {"size", {"w", "h", "width", "height", "sizingH", "sizingV"}},
        {"characters", {"text", "characters"}},
        {"textStyle", {"features", "maxLines", "listStyle", "indentation", "listSpacing", "hangingList", "fontFeatures",
                       "openTypeFeatures", "variationSettings", "hangingPunctuation", "fontSize", "fontFamily",
                       "textCase", "textDecoration", "letterSpacing", "lineHeight", "paragraphSpacing"}},
        {"padding", {"padding", "paddingTop", "paddingLeft", "paddingRight", "paddingBottom", "paddingVertical",
                     "paddingHorizontal"}},
        {"gap", {"gap", "rowGap", "crossGap", "columnGap", "itemSpacing", "counterAxisSpacing"}},
        {"alignment", {"mainAlign", "crossAlign", "contentAlign", "primaryAxisAlignItems", "counterAxisAlignItems",
                       "counterAxisAlignContent"}},
        {"grids", {"grids", "gridStyle", "layoutGrids"}},
        {"exports", {"exports", "exportSettings"}},
        {"interactions", {"interactions"}},
        {"other", {"x", "y", "rotation"}},
    };
    for (const auto& [group, keys] : lists)
        for (std::string_view key : keys) EXPECT_EQ(cmd_prop_override_group(key), group) << key;
    // The table names only the twenty groups.
    for (const PropKey& row : prop_keys())
        EXPECT_TRUE(row.override_group == "other" || comp_is_override_group(row.override_group)) << row.name;
}

// A key with a path is sorted by its first part, a bare key by its property. A key that belongs to
// no override group gives nullopt, not "other".
TEST(CompGroups, BindingKeysFallInTheGroupsOfTheirLists) {
    struct Case {
        const char* key;
        std::optional<std::string> group;
    };
    // The prefix decides even if the rest looks like a group: `componentProperties/fills` gives
    // none. `layoutGrids/0/size` gives none as well, although the property `layoutGrids` itself
    // falls in "grids".
    for (const Case& c : std::to_array<Case>({{"fills/0", "fills"},
                                               {"fill", "fills"},
                                               {"strokes/0/color", "strokes"},
                                               {"effects/1/radius", "effects"},
                                               {"layoutGrids/0/size", std::nullopt},
                                               {"componentProperties/Label", std::nullopt},
                                               {"componentProperties/fills", std::nullopt},
                                               {"opacity", "opacity"},
                                               {"paddingTop", "padding"},
                                               {"x", std::nullopt}}))
        EXPECT_EQ(comp_binding_group(c.key), c.group) << c.key;
}

TEST(CompGroups, DiffComparesEachGroupUnderItsCondition) {
    // `b` starts as a copy of `a`, so a one-character run with another font size is the sole
    // difference. The characters stay equal, hence "textStyle" without "characters".
    Node a = text_node("Hi");
    Node b = a;
    TextStyle bold = a.as<TextData>()->style;
    bold.font_size = 30;
    b.as_mut<TextData>()->runs = {StyleRun{0, 1, bold}};
    EXPECT_EQ(comp_override_diff(a, b), (std::vector<std::string>{"textStyle"}));
    b = a;
    // Sizes are compared with a tolerance. The first step, 0.0000005, is within it; the second
    // brings the total to 0.0000025, which counts as a change.
    b.width += 0.0000005;
    EXPECT_EQ(comp_override_diff(a, b), std::vector<std::string>{});
    b.width += 0.000002;
    EXPECT_EQ(comp_override_diff(a, b), (std::vector<std::string>{"size"}));
    // A frame and a text never differ in text groups; layout groups need layout on both sides.
    Node frame = a;
    // Swapping the kind alone keeps the name, size and opacity of the text node, so the comparison
    // with `a` isolates what a difference of kind does.
    frame.kind = FrameKind{};
    Node laid = frame;
    laid.set_layout(AutoLayout{});
    EXPECT_EQ(comp_override_diff(a, frame), std::vector<std::string>{});
    EXPECT_EQ(comp_override_diff(frame, laid), std::vector<std::string>{});
    // The result comes in the order of the groups, not of these edits: "opacity" is first though
    // it's changed third. NaN against a number counts as a difference. The shifted `m[4]` shows up
    // as "position", whereas the property key `x` maps to "other".
    Node laid2 = laid;
    laid2.layout_mut()->gap = 3;
    laid2.layout_mut()->padding[0] = 1;
    laid2.opacity = std::numeric_limits<float>::quiet_NaN();
    laid2.transform.m[4] = 5;
    EXPECT_EQ(comp_override_diff(laid, laid2), (std::vector<std::string>{"opacity", "position", "padding", "gap"}));
}

TEST(CompGroups, CopyTakesTheGroupsFieldsAndBindings) {
    // The names of the groups passed below limit the copy: "size" carries the width and the way
    // the text resizes, but leaves the characters of the target as they were.
    Node main = text_node("Main");
    main.as_mut<TextData>()->auto_resize = AutoResize::height;
    main.width = 40;
    Node copy = text_node("Copy");
    comp_copy_group(main, copy, "size");
    EXPECT_EQ(copy.width, 40);
    EXPECT_EQ(copy.as<TextData>()->auto_resize, AutoResize::height);
    EXPECT_EQ(copy.as<TextData>()->characters, "Copy");
    // Into a frame only the size and the child layout go; a text style only as its reference.
    Node frame = doc_node_new(2, FrameKind{}, "F", 1, 1);
    // Set after the first copy, so it's the "textStyle" copy into the frame that has to bring the
    // reference across.
    main.styles_mut().text = "S:1";
    comp_copy_group(main, frame, "size");
    comp_copy_group(main, frame, "textStyle");
    EXPECT_EQ(frame.width, 40);
    EXPECT_EQ(frame.styles().text, "S:1");
    // A fill binding goes with the fills: removed when the main has none, copied when it has one.
    Node bound = text_node("B");
    // Two bindings of different groups on the target show that copying "fills" replaces just the
    // keys of that group: the component property binding survives both copies below.
    bound.bound_mut()["fills/0"] = "V:1";
    bound.bound_mut()["componentProperties/Label"] = "V:9";
    comp_copy_group(text_node("M"), bound, "fills");
    EXPECT_EQ(bound.bound(), (TextMap{{"componentProperties/Label", "V:9"}}));
    Node with = text_node("M");
    with.bound_mut()["fills/0"] = "V:2";
    comp_copy_group(with, bound, "fills");
    EXPECT_EQ(bound.bound(), (TextMap{{"componentProperties/Label", "V:9"}, {"fills/0", "V:2"}}));
    // The props group takes the property-value bindings whatever the kinds.
    comp_copy_group(text_node("M"), bound, "props");
    // The source has no property-value binding, so the one for `Label` is removed, while the fill
    // binding stays since it isn't part of "props".
    EXPECT_EQ(bound.bound(), (TextMap{{"fills/0", "V:2"}}));
}

TEST(CompGroups, SharedBindingGroupsNeedTheSameVariableUnderTheSameKey) {
    Node a = text_node("A"), b = text_node("B");
    // Each pair tests one condition. `fills/0` matches in key and variable; "V:2" is bound on both
    // sides but under different keys; `strokes/0/color` has the same key but "V:3" against "V:4".
    a.bound_mut() = {{"fills/0", "V:1"}, {"opacity", "V:2"}, {"strokes/0/color", "V:3"}};
    b.bound_mut() = {{"fills/0", "V:1"}, {"effects/0/radius", "V:2"}, {"strokes/0/color", "V:4"}};
    EXPECT_EQ(comp_shared_binding_groups(a, b), (std::vector<std::string>{"fills"}));
}

}  // namespace
}  // namespace zelto
