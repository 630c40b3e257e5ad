#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine_test_support.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/engine.hpp"
#include "shared/select_reveal.hpp"

namespace zelto {
namespace {

using test::add_node;
using test::add_rect;
using test::args_of;
using test::ids;

Json sel(const std::vector<NodeId>& list) { return args_of({{"selection", ids(list)}}); }

// Page 1: frame F (0,0 200x200) with children a (10,10), b (50,10) hidden, c (90,10) locked;
// rectangles r1 (300,0) and r2 (400,0) on the page. Page 2: rectangle p2.
struct SelectFixture : test::EngineFixture {
    NodeId page1 = 0, page2 = 0, f = 0, a = 0, b = 0, c = 0, r1 = 0, r2 = 0, p2 = 0;
    void SetUp() override {
        Document doc = new_empty_document("Doc");
        page1 = doc.pages.front();
        f = add_node(doc, FrameKind{}, "F", 0, 0, 200, 200);
        a = add_node(doc, RectangleKind{}, "a", 10, 10, 20, 20, f);
        b = add_node(doc, RectangleKind{}, "b", 50, 10, 20, 20, f);
        c = add_node(doc, RectangleKind{}, "c", 90, 10, 20, 20, f);
        doc_node_mut_opt(doc, b)->visible = false;
        doc_node_mut_opt(doc, c)->locked = true;
        r1 = add_rect(doc, 300, 0, 50, 50);
        r2 = add_rect(doc, 400, 0, 50, 50);
        page2 = *doc_add_page(doc, "Page 2");
        p2 = add_node(doc, RectangleKind{}, "p2", 0, 0, 10, 10, page2);
        open(std::move(doc));
    }
};

TEST_F(SelectFixture, SetReadsIdsAndRevealsTheFirstPage) {
    EXPECT_EQ(run("select.set", args_of({{"ids", Json::array({r1, std::to_string(r2)})}})), sel({r1, r2}));
    // An item that is no layer id refuses the whole list and keeps the selection.
    for (const Json& bad : {Json(-1), Json(2.5), Json("x"), Json(true)})
        EXPECT_EQ(fail("select.set", args_of({{"ids", Json::array({r1, bad})}})),
                  "invalid parameters for `select.set`: `ids` must be an array of node ids (item 1 is not one)")
            << bad.dump();
    EXPECT_EQ(tab().selection, (std::vector<NodeId>{r1, r2}));
    EXPECT_EQ(run("select.set", args_of({{"id", std::to_string(a)}})), sel({a}));
    EXPECT_EQ(run("select.set", args_of({{"ids", Json::array()}})), sel({}));
    select({r1});
    EXPECT_EQ(run("select.set"), sel({}));

    // Layers of two pages: the first one's page is shown, the others drop out.
    EXPECT_EQ(run("select.set", args_of({{"ids", ids({p2, r1})}})), sel({p2}));
    EXPECT_EQ(tab().page, page2);
    // A page id switches to that page and selects nothing.
    EXPECT_EQ(run("select.set", args_of({{"id", page1}})), sel({}));
    EXPECT_EQ(tab().page, page1);

    select({r1});
    EXPECT_EQ(fail("select.set", args_of({{"ids", ids({p2, 999999})}})), "no such node 999999");
    EXPECT_EQ(tab().page, page1);
    EXPECT_EQ(tab().selection, std::vector<NodeId>{r1});
    EXPECT_TRUE(tab().undo.empty());
}

TEST_F(SelectFixture, RevealRefusesLayersOutsideThePageList) {
    Document& doc = doc_mut(tab());
    Node store = doc_page_record(*doc_alloc_node_id(doc), "Library");
    const NodeId store_id = store.id;
    doc_nodes_insert(doc.nodes, store_id, NodeRef(std::move(store)));
    const NodeId lib = add_node(doc, RectangleKind{}, "lib", 0, 0, 5, 5, store_id);
    select({r1});
    auto r = engine_select_reveal(e.active_tab(), {lib});
    ASSERT_FALSE(r);
    EXPECT_EQ(cmd_error_fmt(r.error()), fmt::format("command `select` is not available right now: {} isn't on a page "
                                                    "(it is a library component)", lib));
    EXPECT_EQ(tab().selection, std::vector<NodeId>{r1});
}

TEST_F(SelectFixture, AddAndRemoveKeepOrderAndDropStrangers) {
    select({r2});
    EXPECT_EQ(run("select.add", args_of({{"ids", ids({r1, r2, p2, 424242})}})), sel({r2, r1}));
    EXPECT_EQ(run("select.remove", args_of({{"id", r2}})), sel({r1}));
    EXPECT_EQ(tab().page, page1);

    test::add_test_commands(e);
    run("test.close");
    EXPECT_EQ(run("select.add", args_of({{"ids", ids({r1})}})), sel({}));
    EXPECT_EQ(run("select.remove", args_of({{"ids", ids({r1})}})), sel({}));
    EXPECT_EQ(run("select.none"), cmd_ok_value());
    EXPECT_EQ(fail("select.all"), "no open document");
}

TEST_F(SelectFixture, AllInverseChildrenParent) {
    select({a});
    // Inside a frame: the frame's visible, unlocked children.
    EXPECT_EQ(run("select.all"), sel({a}));
    select({});
    EXPECT_EQ(run("select.all"), sel({f, r1, r2}));
    select({r1});
    EXPECT_EQ(run("select.inverse"), sel({f, r2}));

    select({f, r1});
    EXPECT_EQ(run("select.children"), sel({a, b, c}));  // hidden and locked ones too
    EXPECT_EQ(run("select.children"), sel({a, b, c}));  // leaves: nothing changes
    EXPECT_EQ(run("select.parent"), sel({f}));
    EXPECT_EQ(run("select.parent"), sel({f}));  // top level: nothing changes
}

TEST_F(SelectFixture, NextAndPreviousWrapAround) {
    select({a});  // the back-most child
    EXPECT_EQ(run("select.next"), sel({c}));
    EXPECT_EQ(run("select.next"), sel({b}));
    EXPECT_EQ(run("select.previous"), sel({c}));
    EXPECT_EQ(run("select.previous"), sel({a}));
    select({});
    EXPECT_EQ(run("select.previous"), sel({r2}));  // the front-most top-level layer

    run("select.set", args_of({{"id", p2}}));
    EXPECT_EQ(run("select.next"), sel({p2}));  // a single child reselects itself
    ASSERT_TRUE(doc_remove_node(doc_mut(tab()), p2));
    engine_tab_sanitize(tab());
    EXPECT_EQ(run("select.next"), sel({}));  // empty page
}

// A selection of the page's own layers in the page's order is read off the page's list; any other
// order, repeats and layers gone or moved to another page still take the layer-by-layer check.
TEST_F(SelectFixture, SanitizeKeepsPageLayersOnceAndDropsTheRest) {
    const struct {
        std::vector<NodeId> selected;
        std::vector<NodeId> kept;
    } cases[] = {
        {{f, r1, r2}, {f, r1, r2}},
        {{r1, r2}, {r1, r2}},
        {{r2, f, r2}, {r2, f}},
        {{f, r1, p2, r2}, {f, r1, r2}},
        {{page1, f, r1}, {f, r1}},
        {{f, 4242, r2}, {f, r2}},
        {{a, r1}, {a, r1}},
    };
    for (const auto& row : cases) {
        tab().selection = row.selected;
        engine_tab_sanitize(tab());
        EXPECT_EQ(tab().selection, row.kept) << ::testing::PrintToString(row.selected);
    }
    ASSERT_TRUE(doc_move_node(doc_mut(tab()), r1, page2, std::nullopt));
    tab().selection = {f, r1, r2};
    engine_tab_sanitize(tab());
    EXPECT_EQ(tab().selection, (std::vector<NodeId>{f, r2}));
}

TEST_F(SelectFixture, NoneDropsEditingStates) {
    select({a});
    tab().text_edit = TextEditState{};
    EXPECT_EQ(run("select.none"), cmd_ok_value());
    EXPECT_TRUE(tab().selection.empty());
    EXPECT_FALSE(tab().text_edit);
}

TEST_F(SelectFixture, AreaReadsTheBox) {
    EXPECT_EQ(fail("select.area", args_of({{"x", 1}})),
              "invalid parameters for `select.area`: pass x, y, width and height (numbers)");
    EXPECT_EQ(fail("select.area", args_of({{"x", 1}, {"y", 1}, {"width", "wide"}, {"height", 1}})),
              "invalid parameters for `select.area`: pass x, y, width and height (numbers)");
    EXPECT_EQ(fail("select.area", args_of({{"x", 1e9}, {"y", 0}, {"width", 1}, {"height", 1}})),
              "invalid parameters for `select.area`: the box is out of range");
    EXPECT_EQ(run("select.area", Json::object()), cmd_ok_value());
    ASSERT_FALSE(e.effects().empty());
    EXPECT_EQ(e.effects().back().name, "selectArea");
}

TEST_F(SelectFixture, AreaScopesEnclosesAndToggles) {
    auto area = [&](double x, double y, double w, double h, Json extra = Json::object()) {
        Json req = args_of({{"x", x}, {"y", y}, {"width", w}, {"height", h}});
        req.update(extra);
        return run("select.area", req);
    };
    // From empty canvas: the frame is only crossed, so neither it nor its children.
    EXPECT_EQ(area(-10, 15, 40, 5), sel({}));
    // Deep: the touched layers inside it.
    EXPECT_EQ(area(-10, 15, 40, 5, args_of({{"deep", true}})), sel({a}));
    // From the frame's background: among its children; touching is enough.
    EXPECT_EQ(area(5, 5, 6, 6), sel({a}));
    // A negative width spans to the left of x.
    EXPECT_EQ(area(460, 10, -100, 5), sel({r2}));
    // Whole enclosure selects the frame.
    EXPECT_EQ(area(-1, -1, 202, 202), sel({f}));
    // Additive: a selected hit is unselected, a new one added.
    select({r1});
    EXPECT_EQ(area(290, 10, 150, 5, args_of({{"add", true}})), sel({r2}));
    select({r1});
    EXPECT_EQ(area(360, 10, 50, 5, args_of({{"add", true}})), sel({r1, r2}));
}

TEST_F(SelectFixture, LayersAtListsFrontMostFirst) {
    EXPECT_EQ(run("select.layersAt", args_of({{"x", 20}, {"y", 20}})),
              json_parse(fmt::format(R"({{"layers":[{{"id":{},"name":"F","type":"FRAME","depth":0}},)"
                                      R"({{"id":{},"name":"a","type":"RECTANGLE","depth":1}}]}})",
                                      f, a)));
    EXPECT_EQ(run("select.layersAt", args_of({{"x", -500}, {"y", -500}})), json_parse(R"({"layers":[]})"));
    EXPECT_EQ(fail("select.layersAt", args_of({{"x", 1}})), "invalid parameters for `select.layersAt`: `y` must be a number");
}

TEST_F(SelectFixture, LayersAtSeesBooleansWholeUnlessSelected) {
    Document& d = doc_mut(tab());
    BooleanOpKind sub;
    sub.op = BoolOp::subtract;
    const NodeId bool_id = add_node(d, sub, "B", 600, 0, 100, 100);
    const NodeId base = add_node(d, RectangleKind{}, "base", 0, 0, 100, 100, bool_id);
    const NodeId hole = add_node(d, RectangleKind{}, "hole", 25, 25, 50, 50, bool_id);
    for (NodeId id : {bool_id, base, hole}) doc_node_mut_opt(d, id)->fills_mut() = {Paint{}};
    auto listed = [&](double x, double y) {
        Json out = run("select.layersAt", args_of({{"x", x}, {"y", y}}));
        std::vector<NodeId> ids;
        for (const Json& l : out["layers"]) ids.push_back(l["id"].get<NodeId>());
        return ids;
    };
    EXPECT_EQ(listed(610, 10), std::vector<NodeId>{bool_id});
    EXPECT_TRUE(listed(650, 50).empty());  // inside the cut-out: the combined outline has no fill there
    select({bool_id});
    EXPECT_EQ(listed(650, 50), std::vector<NodeId>{bool_id});  // selected: its operands are hit
}

TEST_F(SelectFixture, AreaKeepsToTheFocusedFrame) {
    tab().focused_frame = f;
    Json out = run("select.area", args_of({{"x", -50}, {"y", -50}, {"width", 1000}, {"height", 1000}}));
    EXPECT_EQ(out, sel({a}));  // r1 and r2 lie outside the focused frame; b is hidden and c locked
}

TEST_F(SelectFixture, LikenessCommands) {
    Document& doc = doc_mut(tab());
    const NodeId a2 = add_node(doc, RectangleKind{}, "a", 500, 0, 10, 10);
    const NodeId upper = add_node(doc, RectangleKind{}, "A", 520, 0, 10, 10);
    const NodeId frame_a = add_node(doc, FrameKind{}, "a", 540, 0, 10, 10);
    doc_node_mut_opt(doc, a2)->visible = false;
    doc_node_mut_opt(doc, a2)->locked = true;
    engine_tab_sanitize(tab());

    // Same name byte for byte and same kind, hidden and locked ones included.
    select({a});
    EXPECT_EQ(run("select.matching"), sel({a, a2}));
    EXPECT_NE(upper, frame_a);

    // Fills in another order do not match.
    {
        Document& d = doc_mut(tab());
        Paint p1 = doc_node(d, r1)->fills().empty() ? Paint{} : doc_node(d, r1)->fills().front();
        Paint half = p1;
        half.opacity = 0.5f;
        doc_node_mut_opt(d, r1)->fills_mut() = {p1, half};
        doc_node_mut_opt(d, r2)->fills_mut() = {half, p1};
        doc_node_mut_opt(d, a2)->fills_mut() = {p1, half};
    }
    select({r1});
    EXPECT_EQ(run("select.sameFill"), sel({r1, a2}));
    // A reference without strokes or effects, or not text or an instance, clears the selection.
    for (const char* id : {"select.sameStroke", "select.sameEffect", "select.sameFont", "select.sameText",
                           "select.sameInstance"}) {
        select({r1});
        EXPECT_EQ(run(id), sel({})) << id;
        EXPECT_TRUE(tab().selection.empty()) << id;
    }
    select({});
    EXPECT_EQ(run("select.sameFill"), sel({}));
}

TEST_F(SelectFixture, SameStrokeComparesStrokeProps) {
    Document& d = doc_mut(tab());
    Paint black;
    for (NodeId id : {a, b, r1}) doc_node_mut_opt(d, id)->strokes_mut() = {black};
    doc_node_mut_opt(d, b)->stroke_mut().dashes = {2, 2};
    doc_node_mut_opt(d, r1)->stroke_mut().weight = 3;
    select({a});
    EXPECT_EQ(run("select.sameStroke"), sel({a}));
}

TEST_F(SelectFixture, SameTextAndFont) {
    Document& d = doc_mut(tab());
    TextData t1;
    t1.characters = "one";
    TextData t2 = t1;
    t2.style.font_size += 0.5;
    TextData t3 = t1;
    t3.style.font_family = "Other";
    const NodeId x1 = add_node(d, t1, "x1", 0, 300, 10, 10);
    const NodeId x2 = add_node(d, t2, "x2", 0, 320, 10, 10);
    add_node(d, t3, "x3", 0, 340, 10, 10);
    select({x1});
    EXPECT_EQ(run("select.sameText"), sel({x1}));
    select({x1});
    EXPECT_EQ(run("select.sameFont"), sel({x1, x2}));
}

TEST_F(SelectFixture, SamePropertiesAndInstance) {
    Document& d = doc_mut(tab());
    const NodeId comp = add_node(d, ComponentKind{}, "C", 0, 500, 10, 10);
    InstanceKind ik;
    ik.component = comp;
    const NodeId i1 = add_node(d, ik, "i1", 20, 500, 10, 10);
    const NodeId i2 = add_node(d, ik, "i2", 40, 500, 10, 10);
    doc_node_mut_opt(d, r2)->corners_mut().radii = {4, 4, 4, 4};
    select({i2});
    EXPECT_EQ(run("select.sameInstance"), sel({i1, i2}));
    select({r1});
    // Rectangles without fills, strokes and effects and the same corners: a, b, c and r1; not r2.
    EXPECT_EQ(run("select.sameProperties"), sel({a, b, c, r1}));
    select({f});
    EXPECT_EQ(run("select.sameInstance"), sel({}));
}

TEST_F(SelectFixture, ByName) {
    edit(r1).name = "Ärger Box";
    edit(r2).name = "big BOX";
    EXPECT_EQ(run("select.byName", args_of({{"query", "BOX"}})), sel({r1, r2}));
    EXPECT_EQ(run("select.byName", args_of({{"query", "äRGER"}})), sel({r1}));
    edit(r1).name = "42 things";
    EXPECT_EQ(run("select.byName", args_of({{"query", "42"}})), sel({r1}));
    EXPECT_EQ(fail("select.byName", args_of({{"query", 42}})), "invalid parameters for `select.byName`: `query` must be a string");
    EXPECT_EQ(fail("select.byName"), "invalid parameters for `select.byName`: `query` must be a string");
    EXPECT_EQ(fail("select.byName", args_of({{"query", Json::array()}})),
              "invalid parameters for `select.byName`: `query` must be a string");

    // Every page: the result lists all, the first page with a match is shown.
    run("select.set", args_of({{"id", p2}}));
    Json all = run("select.byName", args_of({{"query", ""}, {"page", "all"}}));
    EXPECT_EQ(all, sel({f, a, b, c, r1, r2, p2}));
    EXPECT_EQ(tab().page, page1);
    EXPECT_EQ(tab().selection, (std::vector<NodeId>{f, a, b, c, r1, r2}));
    EXPECT_EQ(run("select.byName", args_of({{"query", "p2"}, {"page", "All"}})), sel({}));
}

}  // namespace
}  // namespace zelto
