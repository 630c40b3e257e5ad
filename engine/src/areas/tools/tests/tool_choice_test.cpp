#include <gtest/gtest.h>

#include "engine_test_support.hpp"
#include "zelto/document/color.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/doc_compare.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/tools/tool_choice.hpp"
#include "zelto/engine/undo.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/vector_edit_session.hpp"
#include "zelto/engine/live_wiring.hpp"
#include "current_tab_tools.hpp"
#include "core/tests/current_tab_steps.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto {
namespace {

using test::args_of;
using test::error_text;

struct Fixture {
    Engine e = engine_new_with_document(new_empty_document("tools"));
    NodeId rect = 0;
    NodeId text = 0;
    Fixture() {
        DocTab& tab = *e.active_tab();
        Document& doc = doc_mut(tab);
        rect = *doc_create_node(doc, tab.page, RectangleKind{}, "R", 0, 0, 100, 50);
        TextData t;
        t.characters = "T";  // an empty one would go when its edit ends
        text = *doc_create_node(doc, tab.page, t, "T", 200, 0, 10, 10);
    }
    DocTab& tab() { return *e.active_tab(); }
    void edit_vector() {
        tab().vector_edit = VectorEditSession{};
        tab().vector_edit->node = rect;
    }
    void edit_text() {
        tab().text_edit = TextEditState{};
        tab().text_edit->node = text;
    }
};

TEST(ToolChoice, LabelsKeysAndChosenCursors) {
    struct Case {
        ToolKind id;
        std::string_view key, label;
        CursorKind cursor;
    };
    for (const Case& c : {Case{tool_kind::Move, "move", "Move", CursorKind::default_},
                          Case{tool_kind::Hand, "hand", "Hand tool", CursorKind::grab},
                          Case{tool_kind::Frame, "frame", "Frame", CursorKind::crosshair},
                          Case{tool_kind::Pen, "pen", "Pen", CursorKind::pen},
                          Case{tool_kind::Comment, "comment", "Comment", CursorKind::comment},
                          Case{tool_kind::Eyedropper, "eyedropper", "Pick color", CursorKind::eyedropper},
                          Case{tool_kind::ShapeBuilder, "shapeBuilder", "Shape builder", CursorKind::crosshair}}) {
        EXPECT_EQ(tool_name(c.id), c.key);
        EXPECT_EQ(tool_label(c.id), c.label);
        Engine e;
        engine_tools(e).overlay.guides.push_back({0, 0, 1, 1, "x", false});
        tool_select(e, c.id);
        EXPECT_EQ(e.tools().active, c.id);
        EXPECT_EQ(e.tools().overlay.cursor.kind, c.cursor) << c.key;
        EXPECT_EQ(e.tools().overlay.cursor.pen, PenCursor::new_);
        EXPECT_TRUE(e.tools().overlay.guides.empty());  // the overlay is reset
    }
    EXPECT_EQ(tool_label(200), "Move");
}

TEST(ToolChoice, VectorAndTextEditing) {
    struct Case {
        ToolKind tool;
        bool keeps_vector, keeps_text;
    };
    for (const Case& c : {Case{tool_kind::Move, true, true}, Case{tool_kind::Scale, true, false},
                          Case{tool_kind::Hand, true, false}, Case{tool_kind::Rectangle, false, false},
                          Case{tool_kind::Text, false, true}}) {
        Fixture f;
        f.edit_vector();
        f.edit_text();
        const auto rev = f.tab().revision;
        const DocPtr doc = f.tab().document;
        tool_select(f.e, c.tool);
        EXPECT_EQ(f.tab().vector_edit.has_value(), c.keeps_vector) << int(c.tool);
        EXPECT_EQ(f.tab().text_edit.has_value(), c.keeps_text) << int(c.tool);
        EXPECT_GT(f.tab().revision, rev);
        EXPECT_EQ(f.tab().document, doc);  // ending the edit of a text with characters changes nothing
    }
}

TEST(ToolChoice, ShapeBuilderModeAndRegionCache) {
    Engine e;
    tool_select(e, tool_kind::ShapeBuilder);
    EXPECT_FALSE(e.tools().overlay.builder_remove);
    engine_tools(e).builder_remove = true;
    engine_tools(e).region_cache = std::make_shared<const BuilderRegions>();
    tool_select(e, tool_kind::ShapeBuilder);
    EXPECT_TRUE(e.tools().overlay.builder_remove);
    EXPECT_EQ(e.tools().region_cache, nullptr);  // without a document there are no regions to fill it with
    tool_select(e, tool_kind::Rectangle);
    EXPECT_FALSE(e.tools().overlay.builder_remove);
    EXPECT_TRUE(e.tools().builder_remove);  // the mode itself stays
}

TEST(ToolChoice, LeavingThePenDropsThePendingPath) {
    Engine e;
    tool_select(e, tool_kind::Pen);
    engine_tools(e).pen_path = PenPath{};
    engine_tools(e).pen_path->points = {PenPoint{{0, 0}, {}, {}}, PenPoint{{10, 0}, {}, {}}};
    tool_select(e, tool_kind::Pen);
    EXPECT_TRUE(e.tools().pen_path.has_value());
    tool_select(e, tool_kind::Move);
    EXPECT_FALSE(e.tools().pen_path.has_value());
}

// Choosing a tool mid-drag cancels the gesture the drag holds: the document and the undo stack are
// as before the press, and a later edit starts a step of its own.
TEST(ToolChoice, ChoosingDuringADragCancelsItsGesture) {
    Fixture f;
    ASSERT_TRUE(f.e.execute("node.set", args_of({{"id", f.rect}, {"props", args_of({{"x", 5}})}})));
    const DocPtr before = f.tab().document;
    const auto undo_before = f.tab().undo.size();
    f.tab().selection = {f.rect};
    ASSERT_TRUE(engine_gesture_begin(f.e, "Move"));
    drag::Move m;
    m.ids = {f.rect};
    engine_tools(f.e).drag = m;
    doc_node_mut_opt(doc_mut(f.tab()), f.rect)->transform.m[4] = 300;  // the drag moved the layer

    tool_select(f.e, tool_kind::Rectangle);
    EXPECT_FALSE(tool_state_busy(f.e.tools()));
    EXPECT_FALSE(f.tab().gesture.has_value());
    EXPECT_TRUE(engine_document_eq(*f.tab().document, *before));
    EXPECT_EQ(f.tab().undo.size(), undo_before);

    ASSERT_TRUE(f.e.execute("node.set", args_of({{"id", f.rect}, {"props", args_of({{"x", 9}})}})));
    ASSERT_EQ(f.tab().undo.size(), undo_before + 1);
    ASSERT_TRUE(engine_undo(f.e));
    EXPECT_TRUE(engine_document_eq(*f.tab().document, *before));

    // A drag that holds no gesture leaves an open gesture of someone else alone.
    ASSERT_TRUE(engine_gesture_begin(f.e, "Typing"));
    engine_tools(f.e).drag = drag::Pan{};
    tool_select(f.e, tool_kind::Move);
    EXPECT_TRUE(f.tab().gesture.has_value());
}

TEST(ToolKeys, SelectedGuide) {
    struct Case {
        bool vertical;
        std::string_view key;
        bool shift, alt;
        bool used;
        double offset;  // afterwards
    };
    const Case cases[] = {
        {false, "ArrowDown", false, false, true, 51},
        {false, "ArrowDown", true, false, true, 60},
        {false, "Up", false, false, true, 49},  // normalised
        {false, "ArrowLeft", false, false, false, 50},
        {true, "ArrowRight", false, false, true, 51},
        {true, "ArrowUp", false, false, false, 50},
        {false, "Delete", false, true, false, 50},  // Alt: not a guide key
    };
    for (const Case& c : cases) {
        Fixture f;
        engine_prefs(f.e).nudge_small = 1;
        engine_prefs(f.e).nudge_big = 10;
        ASSERT_TRUE(f.e.execute("guide.add", args_of({{"vertical", c.vertical}, {"offset", 50}})));
        ASSERT_TRUE(f.e.execute("guide.select", args_of({{"index", 0}})));
        auto used = tool_key(f.e, c.key, c.shift, c.alt, false);
        ASSERT_TRUE(used) << c.key;
        EXPECT_EQ(*used, c.used) << c.key;
        const auto* page = doc_node(*f.tab().document, f.tab().page)->as<PageKind>();
        ASSERT_EQ(page->guides.size(), 1u);
        EXPECT_EQ(page->guides[0].offset, c.offset) << c.key;
    }

    Fixture f;
    ASSERT_TRUE(f.e.execute("guide.add", args_of({{"vertical", false}, {"offset", 50}})));
    ASSERT_TRUE(f.e.execute("guide.select", args_of({{"index", 0}})));
    ASSERT_EQ(tool_key(f.e, "Escape", false, false, false), true);
    EXPECT_FALSE(f.tab().selected_guide.has_value());
    ASSERT_TRUE(f.e.execute("guide.select", args_of({{"index", 0}})));
    ASSERT_EQ(tool_key(f.e, "Delete", false, false, false), true);
    EXPECT_TRUE(doc_node(*f.tab().document, f.tab().page)->as<PageKind>()->guides.empty());
    // No guide left to act on: the key is not used.
    EXPECT_EQ(tool_key(f.e, "Delete", false, false, false), false);
}

TEST(ToolKeys, EnterModesAndErrors) {
    Engine none;
    auto no_doc = tool_key(none, "Enter", false, false, false);
    ASSERT_FALSE(no_doc);
    EXPECT_EQ(no_doc.error().kind, CmdError::Kind::NoDocument);
    EXPECT_EQ(tool_key(none, "a", false, false, true), false);  // with Command no document is needed

    Fixture f;
    tool_select(f.e, tool_kind::Rectangle);
    EXPECT_EQ(tool_key(f.e, "Enter", false, false, false), false);
    tool_select(f.e, tool_kind::ShapeBuilder);
    EXPECT_EQ(tool_key(f.e, "Escape", false, false, false), false);
    EXPECT_EQ(tool_key(f.e, "Return", false, false, false), true);
    EXPECT_EQ(f.e.tools().active, tool_kind::Move);
    tool_select(f.e, tool_kind::ShapeBuilder);
    EXPECT_EQ(tool_key(f.e, "Enter", false, true, false), true);
    EXPECT_EQ(f.e.tools().active, tool_kind::Move);

    // Keys in vector edit mode belong to that mode: its tool keys are used, a key it has no use for
    // is not, and the error of a command a key runs is the key's answer (the layer is no vector).
    f.edit_vector();
    EXPECT_EQ(tool_key(f.e, "Q", false, false, false), true);
    EXPECT_EQ(f.tab().vector_edit->tool, static_cast<std::uint8_t>(VectorTool::lasso));
    EXPECT_EQ(tool_key(f.e, "Return", false, false, false), false);
    auto vec = tool_key(f.e, "Delete", false, false, false);
    ASSERT_FALSE(vec);
    EXPECT_EQ(cmd_error_fmt(vec.error()), "not a vector");
}

TEST(ToolSnapshot, NoDocumentAndOverlay) {
    Engine none;
    Json s = tool_snapshot(none, 0);
    EXPECT_EQ(s["tool"], "move");
    EXPECT_EQ(s["busy"], false);
    EXPECT_TRUE(s["arcHandles"].is_null());
    EXPECT_EQ(s["shapeHandles"], Json::array());
    EXPECT_EQ(s["overlay"].size(), 23u);
    EXPECT_EQ(s["overlay"]["cursor"], "Default");

    // Keys are byte-sorted, as in every engine value: "builder_regions" before "cursor".
    std::vector<std::string> keys;
    for (auto it = s["overlay"].begin(); it != s["overlay"].end(); ++it) keys.push_back(it.key());
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));

    tool_select(none, tool_kind::Pen);
    EXPECT_TRUE(json_strict_eq(tool_snapshot(none, 0)["overlay"]["cursor"], json_parse(R"({"Pen": "New"})")));
    engine_tools(none).overlay.cursor = cursor_pen(true);
    engine_tools(none).drag = drag::PenHandle{};
    Json pen = tool_snapshot(none, 0);
    EXPECT_TRUE(json_strict_eq(pen["overlay"]["cursor"], json_parse(R"({"Pen": "Close"})")));
    EXPECT_EQ(pen["tool"], "pen");
    EXPECT_EQ(pen["busy"], true);
}

TEST(ToolSnapshot, ShapeHandlesOnlyOutsideEditing) {
    Fixture f;
    f.tab().selection = {f.rect};
    f.tab().viewport.zoom = 1;
    const Json shapes = tool_snapshot(f.e, f.tab().id)["shapeHandles"];
    ASSERT_FALSE(shapes.empty());
    EXPECT_EQ(shapes[0]["kind"], "radius");
    f.edit_text();
    EXPECT_EQ(tool_snapshot(f.e, f.tab().id)["shapeHandles"], Json::array());
    f.tab().text_edit.reset();
    f.edit_vector();
    EXPECT_EQ(tool_snapshot(f.e, f.tab().id)["shapeHandles"], Json::array());
}

// The engine's named writes of its tool state: each changes what it names and leaves the rest as it was.
// A state with something in every field the writes touch.
struct ToolWrites : ::testing::Test {
    Engine e;
    const ToolState& t = e.tools();
    void SetUp() override {
        ToolState& w = engine_tools(e);
        w.label_areas = {LabelArea{1, {}}};
        w.label_areas_stamp = 5;
        w.overlay.vector_hover = VectorHover{VectorHoverVertex{2}};
        w.overlay.vector_hover_on = NodeId{7};
        w.overlay.guides = {GuideLine{0, 0, 1, 1, "x", false}};
        w.overlay.drop_target = NodeId{3};
        w.overlay.insert_line = OverlayQuad{0, 0, 1, 1};
        w.overlay.marquee = OverlayQuad{1, 1, 2, 2};
        w.picked_colors = {Color{0, 0, 1, 1}, Color{0, 1, 0, 1}};
    }
};

TEST_F(ToolWrites, EachChangesWhatItNamesAndNothingElse) {
    // Every new set of frame-title areas is a new stamp, so a hit test kept for the old set is asked again.
    e.set_label_areas({LabelArea{2, {}}, LabelArea{3, {}}});
    ASSERT_EQ(t.label_areas.size(), 2u);
    EXPECT_EQ(t.label_areas[0].id, 2u);
    EXPECT_EQ(t.label_areas_stamp, 6u);
    e.set_label_areas({LabelArea{2, {}}, LabelArea{3, {}}});
    EXPECT_EQ(t.label_areas_stamp, 7u);

    e.clear_vector_hover();
    EXPECT_FALSE(t.overlay.vector_hover);
    EXPECT_FALSE(t.overlay.vector_hover_on);
    EXPECT_EQ(t.overlay.guides.size(), 1u);

    e.clear_tool_guides();
    EXPECT_TRUE(t.overlay.guides.empty());
    EXPECT_TRUE(t.overlay.marquee);

    // A preview replaces all three places at once: a swap shows no drop line left from before.
    e.set_drop_preview(std::nullopt, std::nullopt, NodeId{9});
    EXPECT_FALSE(t.overlay.drop_target);
    EXPECT_FALSE(t.overlay.insert_line);
    EXPECT_EQ(t.overlay.swap_target, NodeId{9});
    e.set_drop_preview(NodeId{4}, OverlayQuad{1, 2, 3, 4}, std::nullopt);
    EXPECT_EQ(t.overlay.drop_target, NodeId{4});
    EXPECT_EQ(t.overlay.insert_line, (OverlayQuad{1, 2, 3, 4}));
    EXPECT_FALSE(t.overlay.swap_target);
    EXPECT_TRUE(t.overlay.marquee);

    // A colour already kept moves to the front instead of showing twice.
    e.remember_picked_color(Color{0, 1, 0, 1});
    EXPECT_EQ(t.picked_colors, (std::vector<Color>{Color{0, 1, 0, 1}, Color{0, 0, 1, 1}}));

    e.set_inspect(true);
    EXPECT_TRUE(t.inspect);
    e.set_inspect(false);
    EXPECT_FALSE(t.inspect);
    EXPECT_EQ(t.active, tool_kind::Move);
}

}  // namespace
}  // namespace zelto
