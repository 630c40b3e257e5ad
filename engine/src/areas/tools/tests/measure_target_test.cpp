// What the Alt distance measure measures to.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "engine_test_support.hpp"
#include "areas/tools/snap/measure_target.hpp"

namespace zelto {
namespace {

using test::add_node;
using test::add_rect;

// The rules apply in a fixed order: a given target wins, an empty selection ends the search, then
// come a guide near the pointer, the hovered layer and finally the selected layer's parent, unless
// that is the page.
TEST(MeasureTarget, FirstRuleThatApplies) {
    Document doc = new_empty_document("m");
    const NodeId page = doc.pages.front();
    // The single guide lies at x = 100, and the pointers in the table are chosen by their distance
    // from it.
    doc_node_mut_opt(doc, page)->as_mut<PageKind>()->guides = {Guide{true, 100}};
    const NodeId frame = add_node(doc, FrameKind{}, "F", 300, 0, 200, 200);
    const NodeId inner = add_rect(doc, 10, 10, 20, 20, frame);
    const NodeId loose = add_rect(doc, 0, 300, 20, 20);
    const NodeId hover = add_rect(doc, 600, 0, 20, 20);

    auto at = [](double x, double y, double zoom) {
        PointerEvent p;
        p.x = x;
        p.y = y;
        p.zoom = zoom;
        return p;
    };
    // The empty target serves twice: as an input it lets the later rules run, and as a result it
    // means there is nothing to measure to.
    const MeasureTarget none;
    struct Case {
        const char* what;
        MeasureTarget given;
        std::vector<NodeId> selection;
        PointerEvent pointer;
        std::optional<NodeId> hovered;
        MeasureTarget want;
    };
    // The guide's reach is 4 screen pixels, counted as distance times zoom: 3.9 units at zoom 1
    // are within it, 7 units at zoom 0.5 are 3.5 pixels and also within, 2 units at zoom 4 are 8
    // and too far, so the hover is used.
    const std::vector<Case> cases = {
        {"given target", MeasureTarget{hover}, {}, at(102, 0, 1), std::nullopt, MeasureTarget{hover}},
        {"nothing selected", none, {}, at(102, 0, 1), hover, none},
        {"guide within 4 px beats the hover", none, {inner}, at(103.9, 0, 1), hover,
         MeasureTarget{MeasureGuide{true, 100}}},
        {"4 px at zoom 0.5 are 8 units", none, {inner}, at(107, 0, 0.5), hover, MeasureTarget{MeasureGuide{true, 100}}},
        {"2 units at zoom 4 are too far", none, {inner}, at(102, 0, 4), hover, MeasureTarget{hover}},
        {"no guide: the hovered layer", none, {inner}, at(150, 0, 1), hover, MeasureTarget{hover}},
        {"no guide, no hover: the parent", none, {inner}, at(150, 0, 1), std::nullopt, MeasureTarget{frame}},
        {"a layer right on the page", none, {loose}, at(150, 0, 1), std::nullopt, none},
        {"a missing layer", none, {NodeId{77777}}, at(150, 0, 1), std::nullopt, none},
        {"a point that is no number finds no guide", none, {inner}, at(std::nan(""), 0, 1), std::nullopt,
         MeasureTarget{frame}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tool_measure_target(c.given, c.selection, doc, page, c.selection, c.pointer, c.hovered), c.want)
            << c.what;
}

}  // namespace
}  // namespace zelto

namespace zelto {
namespace {

// The hovered layer the canvas shows stays only while it is a layer of the current page.
struct HoveredLayer : test::PageFixture {};

TEST_F(HoveredLayer, KeptWhileOnTheCurrentPage) {
    const NodeId a = rect(0, 0, 10, 10);
    const NodeId b = rect(20, 0, 10, 10);
    tab().hovered = a;
    // Editing a different layer must leave the hover alone, although the command changes the
    // document.
    run("node.set", test::args_of({{"id", b}, {"props", test::args_of({{"x", 50}})}}));
    EXPECT_EQ(tab().hovered, a);
    // Deletion would leave a stale id in the tab, so the hover has to be empty once the command
    // returns.
    run("edit.delete", test::args_of({{"ids", ids({a})}}));
    EXPECT_EQ(tab().hovered, std::nullopt);

    tab().hovered = b;
    run("page.add");  // the new page becomes the current one
    EXPECT_EQ(tab().hovered, std::nullopt);
    // This value is written straight into the tab with no command after it, so the cleanup is
    // called by hand.
    tab().hovered = tab().page;  // a page is no layer to show
    engine_tab_sanitize(tab());
    EXPECT_EQ(tab().hovered, std::nullopt);
}

}  // namespace
}  // namespace zelto
