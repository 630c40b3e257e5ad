// Commands run on the tab their caller names; whatever a command does to the current tab on its way
// to failing or throwing (in a batch, in a drag) is undone, and the next command acts where it should.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "areas/tools/tests/pointer_fixture.hpp"
#include "engine_test_support.hpp"
#include "zelto/base/json.hpp"
#include "zelto/testkit/temp_dir.hpp"
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/on_tab.hpp"
#include "core/current_tab_guard.hpp"
#include "zelto/engine/tab_reads.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/engine/text_edit.hpp"
#include "zelto/engine/tools/caret.hpp"
#include "zelto/engine/tools/tool_choice.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/branches.hpp"
#include "zelto/engine/routines/text_routines.hpp"
#include "zelto/engine/tools/pencil.hpp"
#include "zelto/engine/undo.hpp"
#include "zelto/engine/vector/edit_mode.hpp"
#include "zelto/engine/vector/pen.hpp"
#include "zelto/engine/vector/session_edit.hpp"
#include "current_tab_tools.hpp"
#include "core/tests/current_tab_steps.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/live_wiring.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto {
namespace {

using test::add_rect;
using test::args_of;

// Both move the current tab to the other one before going wrong, as a handler could half-way.
CmdResult switch_then_fail(Engine& e, const Json&) {
    engine_show_tab(e, 1 - engine_current_index(e));
    return std::unexpected(CmdError::message("went wrong"));
}

CmdResult switch_then_throw(Engine& e, const Json&) {
    engine_show_tab(e, 1 - engine_current_index(e));
    throw std::runtime_error("thrown");
}

void add_failing_switches(Engine& e) {
    e.add_local_command({"test.switchThenFail", "Switch and fail", "{}", switch_then_fail, true});
    e.add_local_command({"test.switchThenThrow", "Switch and throw", "{}", switch_then_throw, true});
}

Json rename_args(NodeId id, const std::string& name) { return args_of({{"id", id}, {"name", name}}); }

// Two tabs, each with one rectangle; the first current.
struct TwoTabs : ::testing::Test {
    Engine e;
    NodeId r1 = 0, r2 = 0;
    TabId first = 0, second = 0;
    void SetUp() override {
        Document one = new_empty_document("One");
        r1 = add_rect(one, 0, 0, 10, 10);
        e = engine_new_with_document(std::move(one));
        Document two = new_empty_document("Two");
        r2 = add_rect(two, 0, 0, 10, 10);
        second = engine_add_tab(e, engine_tab_new(std::move(two), std::nullopt, *e.context().services())).id;
        first = e.tabs()[0].id;
        engine_show_tab(e, 0);
        test::add_test_commands(e);
        add_failing_switches(e);
    }
    std::string name_in(std::size_t tab, NodeId id) { return doc_node(*e.tabs()[tab].document, id)->name; }
};

TEST_F(TwoTabs, ACommandRunsOnTheNamedTabAndTheCurrentOneStays) {
    ASSERT_TRUE(e.execute(second, "test.rename", rename_args(r2, "There")));
    EXPECT_EQ(name_in(1, r2), "There");
    EXPECT_EQ(name_in(0, r1), "Rectangle");
    EXPECT_EQ(engine_current_index(e), 0u);
    ASSERT_EQ(e.tabs()[1].undo.size(), 1u);
    EXPECT_TRUE(e.tabs()[0].undo.empty());
    // Without a tab named: the engine's own current one.
    ASSERT_TRUE(e.execute("test.rename", rename_args(r1, "Here")));
    EXPECT_EQ(name_in(0, r1), "Here");
    EXPECT_EQ(name_in(1, r2), "There");
    // A command that moves the current tab off the named one (an open, a switch) keeps its move.
    ASSERT_TRUE(e.execute(second, "test.open", args_of({{"name", "Third"}})));
    EXPECT_EQ(engine_current_index(e), 2u);
    ASSERT_TRUE(e.execute(first, "test.activate", args_of({{"index", 1}})));
    EXPECT_EQ(engine_current_index(e), 1u);
}

TEST_F(TwoTabs, AnIdNoOpenTabHasFailsAndChangesNothing) {
    const std::size_t log = engine_command_log(e).size();
    const DocPtr d0 = e.tabs()[0].document, d1 = e.tabs()[1].document;
    auto r = e.execute(second + 100, "test.rename", rename_args(r2, "Nowhere"));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, CmdError::Kind::Unavailable);
    EXPECT_EQ(cmd_error_fmt(r.error()), "command `test.rename` is not available right now: no open tab has the id " +
                                            std::to_string(second + 100));
    EXPECT_EQ(e.tabs()[0].document, d0);
    EXPECT_EQ(e.tabs()[1].document, d1);
    EXPECT_EQ(engine_current_index(e), 0u);
    EXPECT_EQ(engine_command_log(e).size(), log);
    // A closed tab's id is not handed out again: it stays unknown.
    ASSERT_TRUE(e.execute(second, "test.close", Json::object()));
    EXPECT_FALSE(e.execute(second, "test.read", Json::object()));
}

// A command that fails or throws, alone, inside a batch, or inside a batch run on the other tab,
// leaves the tab current that was before; the next command acts on it.
TEST_F(TwoTabs, AFailingOrThrowingCommandNeverLeavesAnotherTabCurrent) {
    struct Case {
        const char* how;
        bool batch;
        bool on_second;
    };
    const std::vector<Case> cases{
        {"test.switchThenFail", false, false}, {"test.switchThenThrow", false, false},
        {"test.switchThenFail", true, false},  {"test.switchThenThrow", true, false},
        {"test.switchThenFail", true, true},   {"test.switchThenThrow", true, true},
    };
    for (const Case& c : cases) {
        SetUp();
        const std::string what = std::string(c.how) + (c.batch ? " in a batch" : "") + (c.on_second ? " on the second" : "");
        if (c.batch) {
            const Json steps = Json::array({Json{{"command", "test.activate"}, {"params", args_of({{"index", 1}})}},
                                            Json{{"command", "test.rename"}, {"params", rename_args(r2, "Batched")}},
                                            Json{{"command", c.how}}});
            const auto r = c.on_second ? e.execute(second, "command.batch", Json{{"commands", steps}})
                                       : e.execute("command.batch", Json{{"commands", steps}});
            ASSERT_FALSE(r) << what;
            EXPECT_EQ(name_in(1, r2), "Rectangle") << what;
        } else {
            ASSERT_FALSE(e.execute(c.how, Json::object())) << what;
        }
        EXPECT_EQ(engine_current_index(e), 0u) << what;
        ASSERT_TRUE(e.execute("test.rename", rename_args(r1, "After"))) << what;
        EXPECT_EQ(name_in(0, r1), "After") << what;
        EXPECT_EQ(name_in(1, r2), "Rectangle") << what;
    }
}

TEST_F(TwoTabs, TheCurrentTabGuardPutsTheTabBackWhenLeftByAnException) {
    try {
        CurrentTabGuard guard(e);
        engine_show_tab(e, 1);
        EXPECT_EQ(e.active_tab()->id, second);
        throw std::runtime_error("out");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(engine_current_index(e), 0u);
    // Tabs opened meanwhile don't shift it: the tab comes back by its id.
    {
        CurrentTabGuard guard(e);
        engine_show_tab(e, 1);
        engine_insert_tab(e, 0, engine_tab_new(new_empty_document("Before"), std::nullopt, *e.context().services()));
        engine_show_tab(e, 2);
    }
    EXPECT_EQ(e.active_tab()->id, first);
    // A move kept stands.
    {
        CurrentTabGuard guard(e);
        engine_show_tab(e, 2);
        guard.keep_moves();
    }
    EXPECT_EQ(e.active_tab()->id, second);
    // Without a tab current before, none is after.
    engine_show_tab(e, e.tabs().size());
    {
        CurrentTabGuard guard(e);
        engine_show_tab(e, 1);
    }
    EXPECT_FALSE(e.active_tab());
}

// A drag on the first tab: commands going wrong mid-drag leave it current, and the drag ends on its
// own tab whatever goes wrong there.
struct DragOnTwoTabs : PointerFixture {
    NodeId a = 0, b = 0;
    void SetUp() override {
        PointerFixture::SetUp();
        a = rect(0, 0, 10, 10);
        Document two = new_empty_document("Two");
        b = add_rect(two, 0, 0, 10, 10);
        engine_add_tab(e, engine_tab_new(std::move(two), std::nullopt, *e.context().services()));
        engine_show_tab(e, 0);
        test::add_test_commands(e);
        add_failing_switches(e);
    }
};

TEST_F(DragOnTwoTabs, CommandsThatGoWrongMidDragLeaveTheDragsTabCurrent) {
    ASSERT_EQ(press(5, 5), "ok");
    ASSERT_EQ(move(25, 5), "ok");
    for (const char* how : {"test.switchThenFail", "test.switchThenThrow"}) {
        ASSERT_FALSE(e.execute(how, Json::object())) << how;
        EXPECT_EQ(engine_current_index(e), 0u) << how;
    }
    ASSERT_EQ(move(45, 5), "ok");
    ASSERT_EQ(release(45, 5), "ok");
    test::expect_box(box(a), {40, 0, 50, 10}, "dragged");
    EXPECT_EQ(undo_labels(), std::vector<std::string>{"Move"});
    ASSERT_TRUE(e.execute("test.rename", args_of({{"id", a}, {"name", "After"}})));
    EXPECT_EQ(node(a).name, "After");
    EXPECT_EQ(doc_node(*e.tabs()[1].document, b)->name, "Rectangle");
}

TEST_F(DragOnTwoTabs, ADragEndThatThrowsOnItsOwnTabLeavesTheCurrentTabCurrent) {
    // The drag's tab is shown in a live session whose sending fails by throwing.
    LiveSession s;
    s.tab = tab().id;
    engine_live(e).sessions[1] = std::move(s);
    engine_live(e).send_local_changes = [](Engine&, std::uint64_t, const std::optional<std::string>&) {
        throw std::runtime_error("send failed");
    };
    ASSERT_EQ(press(5, 5), "ok");
    ASSERT_EQ(move(25, 5), "ok");
    engine_show_tab(e, 1);  // another tab comes to the front mid-drag: the next move ends the drag on its own tab
    EXPECT_THROW((void)move(45, 5), std::runtime_error);
    EXPECT_EQ(engine_current_index(e), 1u);
    ASSERT_TRUE(e.execute("test.rename", args_of({{"id", b}, {"name", "After"}})));
    EXPECT_EQ(doc_node(*e.tabs()[1].document, b)->name, "After");
}

// The entries a window's canvas calls (pointer, keys, gestures, the readers behind its drawing) act
// on the tab the caller names, never on the one current, and leave the current one as it was.
// The drag fixture's two tabs by id, snapping off on the second too.
struct NamedTab : DragOnTwoTabs {
    TabId first = 0, second = 0;
    void SetUp() override {
        DragOnTwoTabs::SetUp();
        e.tabs()[1].viewport.snap_objects = false;
        e.tabs()[1].viewport.snap_pixel = false;
        first = e.tabs()[0].id;
        second = e.tabs()[1].id;
    }
    const Document& second_doc() { return *e.tabs()[1].document; }
    std::string send_to(TabId tab, PointerKind kind, double x, double y) {
        auto r = tool_pointer(e, tab, event(kind, x, y));
        return r ? std::string("ok") : cmd_error_fmt(r.error());
    }
    // The second tab in a live session whose sending records the tab sent and the current index then.
    std::vector<std::pair<std::uint64_t, std::size_t>> sent;
    void record_sends() {
        LiveSession s;
        s.tab = second;
        engine_live(e).sessions[1] = std::move(s);
        engine_live(e).send_local_changes = [this](Engine& en, std::uint64_t tab, const std::optional<std::string>&) {
            sent.emplace_back(tab, engine_current_index(en));
        };
    }
};

TEST_F(NamedTab, ADragOnTheNamedTabMovesItsLayerAndTheCurrentTabStays) {
    ASSERT_EQ(send_to(second, PointerKind::Press, 5, 5), "ok");
    EXPECT_EQ(engine_current_index(e), 0u);
    EXPECT_EQ(engine_selection_ids(e, second), std::vector<NodeId>{b});
    EXPECT_TRUE(engine_selection_ids(e, first).empty());
    ASSERT_EQ(send_to(second, PointerKind::Move, 25, 5), "ok");
    ASSERT_EQ(send_to(second, PointerKind::Release, 25, 5), "ok");
    EXPECT_EQ(engine_current_index(e), 0u);
    test::expect_box(doc_node_world_bounds(second_doc(), b).value(), {20, 0, 30, 10}, "dragged on the second");
    test::expect_box(box(a), {0, 0, 10, 10}, "the first untouched");
    EXPECT_TRUE(e.tabs()[0].undo.empty());
    ASSERT_EQ(e.tabs()[1].undo.size(), 1u);
    // Escape mid-drag on the named tab backs its drag out there.
    ASSERT_EQ(send_to(second, PointerKind::Press, 25, 5), "ok");
    ASSERT_EQ(send_to(second, PointerKind::Move, 45, 5), "ok");
    ASSERT_TRUE(tool_escape(e, second));
    test::expect_box(doc_node_world_bounds(second_doc(), b).value(), {20, 0, 30, 10}, "backed out on the second");
    test::expect_box(box(a), {0, 0, 10, 10}, "the first still untouched");
    EXPECT_EQ(e.tabs()[1].undo.size(), 1u);
    EXPECT_EQ(engine_current_index(e), 0u);
}

// Drawing, typing and a vector edit's point keys on the named tab: what each makes lands in that tab's
// document and session, the current tab's document and sessions stay as they were.
TEST_F(NamedTab, DrawingTypingAndPointKeysActOnTheNamedTab) {
    const std::size_t first_layers = doc_node(*e.tabs()[0].document, e.tabs()[0].page)->children.size();
    const auto second_layers = [&] { return doc_node(second_doc(), e.tabs()[1].page)->children.size(); };
    const std::size_t before = second_layers();
    tool_select(e, tool_kind::Rectangle);
    ASSERT_EQ(send_to(second, PointerKind::Press, 50, 50), "ok");
    ASSERT_EQ(send_to(second, PointerKind::Move, 80, 70), "ok");
    ASSERT_EQ(send_to(second, PointerKind::Release, 80, 70), "ok");
    ASSERT_EQ(second_layers(), before + 1);
    test::expect_box(doc_node_world_bounds(second_doc(), e.tabs()[1].selection.at(0)).value(), {50, 50, 80, 70},
                     "drawn on the second");
    EXPECT_EQ(doc_node(*e.tabs()[0].document, e.tabs()[0].page)->children.size(), first_layers);
    EXPECT_EQ(engine_current_index(e), 0u);

    tool_select(e, tool_kind::Text);
    ASSERT_EQ(send_to(second, PointerKind::Press, 200, 200), "ok");
    ASSERT_EQ(send_to(second, PointerKind::Release, 200, 200), "ok");
    ASSERT_TRUE(e.tabs()[1].text_edit);
    EXPECT_FALSE(e.tabs()[0].text_edit);
    ASSERT_TRUE(e.execute(second, "text.edit.insert", args_of({{"text", "Hi"}})));
    ASSERT_TRUE(e.execute(second, "text.edit.key", args_of({{"key", "Enter"}})));
    ASSERT_TRUE(e.execute(second, "text.edit.preedit", args_of({{"text", "yo"}})));
    const NodeId typed = e.tabs()[1].text_edit->node;
    EXPECT_EQ(doc_node(second_doc(), typed)->as<TextData>()->characters, "Hi\n");
    EXPECT_EQ(e.tabs()[1].text_edit->preedit.value().text, "yo");
    EXPECT_EQ(engine_current_index(e), 0u);
    // A drag across the typed text selects characters there: its caret is found in the named tab's layer.
    ASSERT_TRUE(e.execute(second, "text.edit.preedit", args_of({{"text", ""}})));
    const Rect typed_box = doc_node_world_bounds(second_doc(), typed).value();
    const double mid_y = typed_box.y0 + 4;
    ASSERT_EQ(send_to(second, PointerKind::Press, typed_box.x0 + 0.5, mid_y), "ok");
    ASSERT_EQ(send_to(second, PointerKind::Move, typed_box.x1 + 20, mid_y), "ok");
    ASSERT_EQ(send_to(second, PointerKind::Release, typed_box.x1 + 20, mid_y), "ok");
    ASSERT_TRUE(e.tabs()[1].text_edit);
    EXPECT_NE(e.tabs()[1].text_edit->anchor, e.tabs()[1].text_edit->caret) << "characters selected";
    EXPECT_EQ(engine_current_index(e), 0u);
    ASSERT_TRUE(e.execute(second, "text.edit.end", Json::object()));
    EXPECT_FALSE(e.tabs()[1].text_edit);

    tool_select(e, tool_kind::Move);
    ASSERT_TRUE(e.execute(second, "vector.edit.begin", args_of({{"ids", Json::array({b})}})));
    ASSERT_TRUE(e.tabs()[1].vector_edit);
    const std::uint64_t revision = e.tabs()[1].revision;
    const auto stepped = tool_key(e, second, "Tab", false, false, false);
    ASSERT_TRUE(stepped && *stepped);
    EXPECT_EQ(e.tools().overlay.vector_hover_on, b);
    EXPECT_GT(e.tabs()[1].revision, revision);
    EXPECT_FALSE(e.tabs()[0].vector_edit);
    EXPECT_EQ(engine_current_index(e), 0u);
    // The same key on the current tab, which edits no vector, is no point key.
    const auto plain = tool_key(e, first, "Tab", false, false, false);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(*plain);
}

TEST_F(NamedTab, GesturesAndReadersFollowTheNamedTab) {
    ASSERT_TRUE(engine_gesture_begin(e, second, "Edit"));
    EXPECT_TRUE(e.tabs()[1].gesture.has_value());
    EXPECT_FALSE(e.tabs()[0].gesture.has_value());
    doc_node_mut_opt(doc_mut(e.tabs()[1]), b)->name = "Edited";
    ASSERT_TRUE(engine_gesture_end(e, second));
    ASSERT_EQ(e.tabs()[1].undo.size(), 1u);
    EXPECT_EQ(e.tabs()[1].undo.back().label, "Edit");
    auto token = engine_gesture_begin(e, second, "Held", "panel");
    ASSERT_TRUE(token);
    EXPECT_EQ(token->tab, second);
    EXPECT_EQ(engine_current_index(e), 0u);
    // A layer only the second tab's document has: a caret asked of that tab finds it, of the current not.
    const NodeId only = add_rect(doc_mut(e.tabs()[1]), 50, 50, 10, 10);
    ASSERT_FALSE(doc_node(*e.tabs()[0].document, only));
    EXPECT_TRUE(tool_text_caret_at(e, second, only, 55, 55));
    EXPECT_FALSE(tool_text_caret_at(e, first, only, 55, 55));
    EXPECT_EQ(tool_snapshot(e, second)["tool"], tool_snapshot(e, first)["tool"]);
}

// The forms that take the tab itself: whatever they do lands on that tab while another is current,
// with no step through the current tab to go wrong on the way.
TEST_F(NamedTab, GesturesAndUndoOnTheGivenTabLeaveTheCurrentOneAlone) {
    DocTab& two = e.tabs()[1];
    ASSERT_TRUE(engine_gesture_begin(e, two, "Edit"));
    doc_node_mut_opt(doc_mut(two), b)->name = "Edited";
    engine_gesture_end(e, two);
    ASSERT_TRUE(engine_gesture_begin(e, two, "Dropped"));
    doc_node_mut_opt(doc_mut(two), b)->name = "Dropped";
    engine_gesture_cancel(two);
    EXPECT_EQ(doc_node(second_doc(), b)->name, "Edited");
    EXPECT_EQ(engine_undo_labels(e, second, 5), std::vector<std::string>{"Edit"});
    auto token = engine_gesture_begin(e, two, "Held", "panel");
    ASSERT_TRUE(token && token->opened);
    EXPECT_EQ(token->tab, second);
    ASSERT_TRUE(engine_gesture_end(e, *token));

    ASSERT_EQ(engine_undo(e, two), true);
    EXPECT_EQ(doc_node(second_doc(), b)->name, "Rectangle");
    ASSERT_EQ(engine_redo(e, two), true);
    EXPECT_EQ(doc_node(second_doc(), b)->name, "Edited");
    // The command form on the named tab goes the same way.
    ASSERT_TRUE(e.execute(second, "edit.undo", Json::object()));
    EXPECT_EQ(doc_node(second_doc(), b)->name, "Rectangle");

    EXPECT_EQ(engine_current_index(e), 0u);
    EXPECT_FALSE(e.tabs()[0].gesture);
    EXPECT_TRUE(e.tabs()[0].undo.empty());
    EXPECT_TRUE(e.tabs()[0].redo.empty());
    EXPECT_EQ(node(a).name, "Rectangle");
}

// A vector edit open on both tabs: the tool, Escape and the end given the second change only its session.
TEST_F(NamedTab, AVectorEditEndsAndChangesToolOnTheGivenTab) {
    ASSERT_TRUE(e.execute("vector.edit.begin", args_of({{"ids", Json::array({a})}})));
    ASSERT_TRUE(e.execute(second, "vector.edit.begin", args_of({{"ids", Json::array({b})}})));
    DocTab& two = e.tabs()[1];
    vec_set_tool(e, two, VectorTool::bend);
    EXPECT_EQ(two.vector_edit->tool, static_cast<std::uint8_t>(VectorTool::bend));
    EXPECT_EQ(e.tabs()[0].vector_edit->tool, static_cast<std::uint8_t>(VectorTool::move));
    ASSERT_TRUE(vec_edit_escape(e, two));  // no open pen path: Escape leaves the mode
    EXPECT_FALSE(two.vector_edit);
    EXPECT_TRUE(e.tabs()[0].vector_edit);
    ASSERT_TRUE(e.execute(second, "vector.edit.begin", args_of({{"ids", Json::array({b})}})));
    ASSERT_TRUE(e.execute(second, "vector.edit.tool", args_of({{"tool", "pen"}})));
    EXPECT_EQ(e.tabs()[1].vector_edit->tool, static_cast<std::uint8_t>(VectorTool::pen));
    vec_edit_end(e, e.tabs()[1]);
    EXPECT_FALSE(e.tabs()[1].vector_edit);
    ASSERT_TRUE(e.tabs()[0].vector_edit);
    EXPECT_EQ(e.tabs()[0].vector_edit->tool, static_cast<std::uint8_t>(VectorTool::move));
    EXPECT_EQ(engine_current_index(e), 0u);
}

// The pen's path and the pencil's stroke become layers of the tab given, their steps its undo steps.
TEST_F(NamedTab, PenAndPencilDrawOnTheGivenTab) {
    const auto layers = [&](std::size_t i) { return doc_node(*e.tabs()[i].document, e.tabs()[i].page)->children.size(); };
    const std::size_t first_layers = layers(0), second_layers = layers(1);
    tool_select(e, tool_kind::Pen);
    ASSERT_TRUE(tool_pen_press(e, &e.tabs()[1], event(PointerKind::Press, 100, 100)));
    engine_tools(e).drag = DragState{};
    ASSERT_TRUE(tool_pen_press(e, &e.tabs()[1], event(PointerKind::Press, 160, 100)));
    engine_tools(e).drag = DragState{};
    EXPECT_TRUE(e.tabs()[1].gesture);
    EXPECT_FALSE(e.tabs()[0].gesture);
    ASSERT_TRUE(tool_pen_finish(e, &e.tabs()[1]));
    EXPECT_EQ(layers(1), second_layers + 1);
    EXPECT_EQ(engine_undo_labels(e, second, 5), std::vector<std::string>{"Pen"});

    tool_select(e, tool_kind::Pencil);
    drag::Pencil stroke;
    stroke.points = {{200, 200}, {240, 220}, {280, 200}};
    stroke.pressures.resize(3);
    ASSERT_TRUE(tool_pencil_release(e, &e.tabs()[1], std::move(stroke)));
    EXPECT_EQ(layers(1), second_layers + 2);

    EXPECT_EQ(layers(0), first_layers);
    EXPECT_TRUE(e.tabs()[0].undo.empty());
    EXPECT_EQ(engine_current_index(e), 0u);
}

// A text session begun, stepped and ended on the tab given: the other tab's edit stays as it was.
TEST_F(NamedTab, TextEditingRunsOnTheGivenTab) {
    TextData t = text_data_default();
    t.characters = "one two";
    t.auto_resize = AutoResize::none;
    const NodeId on_first = test::add_node(doc_mut(e.tabs()[0]), t, "T", 0, 100, 400, 200);
    const NodeId on_second = test::add_node(doc_mut(e.tabs()[1]), t, "T", 0, 100, 400, 200);
    ASSERT_TRUE(text_edit_begin(e, &e.tabs()[0], on_first, 1, false));
    ASSERT_TRUE(text_edit_begin(e, &e.tabs()[1], on_second, 0, false));
    ASSERT_TRUE(text_edit_select_word(e, &e.tabs()[1], 5));
    EXPECT_EQ(e.tabs()[1].text_edit->anchor, 4u);
    EXPECT_EQ(e.tabs()[1].text_edit->caret, 7u);
    ASSERT_TRUE(text_edit_set_caret(e, &e.tabs()[1], 2, true));
    EXPECT_EQ(e.tabs()[1].text_edit->anchor, 4u);
    EXPECT_EQ(e.tabs()[1].text_edit->caret, 2u);
    ASSERT_TRUE(text_edit_end(e, &e.tabs()[1]));
    EXPECT_FALSE(e.tabs()[1].text_edit);
    ASSERT_TRUE(e.tabs()[0].text_edit);
    EXPECT_EQ(e.tabs()[0].text_edit->node, on_first);
    EXPECT_EQ(e.tabs()[0].text_edit->caret, 1u);
    EXPECT_EQ(e.tabs()[0].selection, std::vector<NodeId>{on_first});
    EXPECT_EQ(engine_current_index(e), 0u);
    EXPECT_EQ(text_edit_end(e, nullptr).error().kind, CmdError::Kind::NoDocument);
}

// A branch's records are found from the tab given: the branch tab's own link, its main tab's list.
TEST_F(NamedTab, BranchesAreFoundFromTheGivenTab) {
    ASSERT_TRUE(e.execute(second, "branch.create", args_of({{"name", "Idea"}})));
    const DocTab* branch_tab = nullptr;
    for (const DocTab& t : e.tabs())
        if (t.branch) branch_tab = &t;
    ASSERT_TRUE(branch_tab);
    const auto main = file_branch_main_tab(e, branch_tab, "branch.list");
    ASSERT_TRUE(main);
    EXPECT_EQ(e.tabs()[*main].id, second);
    const auto found = file_find_branch(e, branch_tab, "branch.review", std::nullopt);
    ASSERT_TRUE(found);
    EXPECT_EQ(e.tabs()[found->tab].id, second);
    // The current tab has no branch to name.
    EXPECT_FALSE(file_find_branch(e, &e.tabs()[0], "branch.review", std::nullopt));
    EXPECT_EQ(file_branch_main_tab(e, nullptr, "branch.list").error().kind, CmdError::Kind::NoDocument);
}

// What the named tab's pointer and Escape keep reaches the rest of the engine with the current tab as
// it was: a live session's sending, called as each edit of the named tab is kept, finds the first tab
// current, however the edit came (a move, a drawn layer, typing ended by Escape).
TEST_F(NamedTab, PointerAndEscapeOnTheNamedTabNeverMakeItCurrent) {
    record_sends();
    const std::vector<std::pair<std::uint64_t, std::size_t>> on_second{{second, 0}};
    const auto drag = [&](double x0, double x1) {
        ASSERT_EQ(send_to(second, PointerKind::Press, x0, 5), "ok");
        ASSERT_EQ(send_to(second, PointerKind::Move, x1, 5), "ok");
        ASSERT_EQ(send_to(second, PointerKind::Release, x1, 5), "ok");
    };
    ASSERT_NO_FATAL_FAILURE(drag(5, 25));
    EXPECT_EQ(sent, on_second) << "a move";
    test::expect_box(doc_node_world_bounds(second_doc(), b).value(), {20, 0, 30, 10}, "moved on the second");

    sent.clear();
    tool_select(e, tool_kind::Rectangle);
    ASSERT_NO_FATAL_FAILURE(drag(100, 140));
    EXPECT_EQ(sent, on_second) << "a drawn layer";

    tool_select(e, tool_kind::Text);
    ASSERT_EQ(send_to(second, PointerKind::Press, 200, 200), "ok");
    ASSERT_EQ(send_to(second, PointerKind::Release, 200, 200), "ok");
    ASSERT_TRUE(e.tabs()[1].text_edit);
    ASSERT_TRUE(e.execute(second, "text.edit.insert", args_of({{"text", "Hi"}})));
    sent.clear();
    ASSERT_TRUE(tool_escape(e, second));
    EXPECT_FALSE(e.tabs()[1].text_edit);
    EXPECT_EQ(sent, on_second) << "typing ended by Escape";

    // The eyedropper fills the named tab's selection and hands the Move tool back there.
    e.tabs()[0].selection = {a};
    e.tabs()[1].selection = {b};
    const DocPtr first_doc = e.tabs()[0].document, second_before = e.tabs()[1].document;
    tool_select(e, tool_kind::Eyedropper);
    ASSERT_EQ(send_to(second, PointerKind::Press, 500, 500), "ok");
    EXPECT_EQ(e.tools().active, tool_kind::Move);
    EXPECT_NE(e.tabs()[1].document, second_before) << "the picked fill on the second";
    EXPECT_EQ(e.tabs()[0].document, first_doc);

    // A point dragged in the named tab's vector editing: the edit mode's pointer runs on that tab too.
    ASSERT_TRUE(e.execute(second, "vector.edit.begin", args_of({{"ids", Json::array({b})}})));
    ASSERT_TRUE(e.tabs()[1].vector_edit);
    sent.clear();
    const DocPtr before_point = e.tabs()[1].document;
    ASSERT_EQ(send_to(second, PointerKind::Press, 20, 0), "ok");
    ASSERT_EQ(send_to(second, PointerKind::Move, 20, 40), "ok");
    ASSERT_EQ(send_to(second, PointerKind::Release, 20, 40), "ok");
    EXPECT_NE(e.tabs()[1].document, before_point) << "the point moved on the second";
    EXPECT_EQ(sent, on_second) << "a vector point's drag";
    EXPECT_EQ(e.tabs()[0].document, first_doc);

    EXPECT_EQ(engine_current_index(e), 0u);
    EXPECT_TRUE(e.tabs()[0].undo.empty());
}

// Commands of the areas whose handlers find their tab in the context, for a tab that is not current,
// run on it without making it current: each kept edit reaches a live session's sending with the first
// tab current, and what the handlers read (the selection, the view, the editing range, the selected
// characters) is the named tab's.
TEST_F(NamedTab, CommandsForTheNamedTabNeverMakeItCurrent) {
    ASSERT_TRUE(e.execute("text.create", args_of({{"text", "First"}, {"x", 300}, {"y", 300}})));
    e.tabs()[0].selection.push_back(a);
    const std::vector<NodeId> first_selection = e.tabs()[0].selection;
    const NodeId c = add_rect(doc_mut(e.tabs()[1]), 40, 40, 10, 10);
    record_sends();
    const std::vector<std::pair<std::uint64_t, std::size_t>> on_second{{second, 0}};
    const DocPtr first_doc = e.tabs()[0].document;
    const double first_zoom = e.tabs()[0].viewport.zoom;

    enum class Changes { document, view, selection, nothing };
    struct Case {
        const char* id;
        Json args;
        std::vector<NodeId> selected;  // the second tab's selection before
        Changes changes = Changes::document;
    };
    const std::vector<Case> cases{
        {"align.left", Json::object(), {b, c}},
        {"arrange.back", Json::object(), {c}},
        {"fill.add", Json::object(), {c}},
        {"stroke.add", Json::object(), {c}},
        {"object.flipH", Json::object(), {c}},
        {"transform.nudge", args_of({{"dx", 5}}), {c}},
        {"edit.repeat", Json::object(), {c}},  // the nudge again, on the named tab
        // A batch's steps and its one undo step on the named tab.
        {"command.batch",
         args_of({{"commands", Json::array({Json{{"command", "transform.nudge"}, {"params", args_of({{"dx", 5}})}},
                                            Json{{"command", "fill.add"}}})}}),
         {c}},
        {"object.group", Json::object(), {b, c}},
        {"guide.add", args_of({{"vertical", true}, {"offset", 5}}), {}},
        {"view.zoomIn", Json::object(), {}, Changes::view},
        {"view.zoomSelection", Json::object(), {c}, Changes::view},
        {"select.all", Json::object(), {c}, Changes::selection},
        {"page.add", Json::object(), {}},
        {"text.create", args_of({{"text", "Second"}, {"x", 300}, {"y", 300}}), {}},
        // Whole layers by the selection: a toggle that reads their styles, a paragraph setting, a list,
        // a size step.
        {"text.bold", Json::object(), {}},
        {"text.alignCenter", Json::object(), {}},
        {"text.bulletList", Json::object(), {}},
        {"text.sizeUp", Json::object(), {}},
        // Layers made, copied, moved and marked up on the named tab.
        {"shape.rectangle", args_of({{"x", 60}, {"y", 60}, {"width", 5}, {"height", 5}}), {}},
        {"node.reorder", args_of({{"id", c}, {"index", 1}}), {}},
        {"edit.duplicate", Json::object(), {c}},
        {"annotation.add", args_of({{"label", "Note"}}), {c}},
        {"devResource.add", args_of({{"url", "https://example.com/guide"}}), {c}},
        {"variable.createCollection", args_of({{"name", "State"}}), {}},
        {"tool.rectangle", Json::object(), {}, Changes::nothing},
        {"tool.place", args_of({{"x", 300}, {"y", 40}}), {}},
        {"tool.move", Json::object(), {}, Changes::nothing},
        {"layout.add", Json::object(), {b, c}},
        {"component.create", Json::object(), {c}},
        {"vector.flatten", Json::object(), {b}},
        {"comment.add", args_of({{"text", "Here"}, {"x", 10}, {"y", 10}}), {}},
    };
    // The regions of two overlapping layers only the named tab has: each alone and their overlap.
    const NodeId d = add_rect(doc_mut(e.tabs()[1]), 45, 45, 10, 10);
    const auto regions = e.execute(second, "shapeBuilder.regions", args_of({{"ids", Json::array({c, d})}}));
    ASSERT_TRUE(regions);
    EXPECT_EQ(regions->at("sources"), Json::array({c, d}));
    EXPECT_EQ(regions->at("regions").size(), 3u);

    NodeId there = 0;  // the text layer made on the named tab
    for (const Case& k : cases) {
        if (!k.selected.empty()) e.tabs()[1].selection = k.selected;
        sent.clear();
        const DocPtr before = e.tabs()[1].document;
        const Viewport view = e.tabs()[1].viewport;
        const std::vector<NodeId> selection = e.tabs()[1].selection;
        const CmdResult ran = e.execute(second, k.id, k.args);
        ASSERT_TRUE(ran) << k.id << ": " << cmd_error_fmt(ran.error());
        const DocTab& now = e.tabs()[1];
        if (std::string_view(k.id) == "text.create") there = now.selection.at(0);
        switch (k.changes) {
            case Changes::document:
                EXPECT_NE(now.document, before) << k.id;
                // A drawing tool's click keeps its layer and then the command: each send on the second.
                EXPECT_FALSE(sent.empty()) << k.id;
                for (const auto& one : sent) EXPECT_EQ(one, on_second[0]) << k.id;
                break;
            case Changes::view:
                EXPECT_TRUE(view.zoom != now.viewport.zoom || view.cx != now.viewport.cx) << k.id;
                EXPECT_TRUE(sent.empty()) << k.id;
                break;
            case Changes::selection:
                EXPECT_NE(now.selection, selection) << k.id;
                EXPECT_TRUE(sent.empty()) << k.id;
                break;
            case Changes::nothing:
                EXPECT_EQ(now.document, before) << k.id;
                break;
        }
        EXPECT_EQ(engine_current_index(e), 0u) << k.id;
    }

    // Editing the named tab's text (the layer made above): a style goes on the characters selected there.
    ASSERT_NE(there, 0u);
    ASSERT_TRUE(e.execute(second, "text.edit.begin", args_of({{"id", there}, {"caret", 0}})));
    ASSERT_TRUE(e.execute(second, "text.edit.caret", args_of({{"index", 3}, {"extend", true}})));
    const auto selected = e.execute(second, "text.edit.selection", Json::object());
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->at("text"), "Sec");
    ASSERT_TRUE(e.execute(second, "text.italic", Json::object()));
    const TextData* t = doc_node(*e.tabs()[1].document, there)->as<TextData>();
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->runs.empty()) << "italic on the selected characters only";
    sent.clear();
    ASSERT_TRUE(e.execute(second, "text.edit.end", Json::object()));
    EXPECT_FALSE(e.tabs()[1].text_edit);
    EXPECT_EQ(sent, on_second) << "the editing's one step";

    // The named tab's live session takes the cursor (started from that tab, so the sync keeps it).
    engine_live(e).sessions.at(1).origin_tab = second;
    ASSERT_TRUE(e.execute(second, "collab.cursor", args_of({{"x", 7}, {"y", 8}})));
    EXPECT_EQ(e.live_state().sessions.at(1).cursor, (std::pair<double, double>{7, 8}));
    // The tab list marks the current tab, not the one the list was asked on.
    const auto listed = e.execute(second, "doc.list", Json::object());
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->at(0).at("active"), true);
    EXPECT_EQ(listed->at(1).at("active"), false);

    // Saving the named tab writes its document and records the path there.
    const test::TempDir scratch("zelto-named-save");
    const std::string path = (scratch.path / "second.zelto").string();
    ASSERT_TRUE(e.execute(second, "file.saveAs", args_of({{"path", path}})));
    EXPECT_EQ(e.tabs()[1].file, path);
    EXPECT_FALSE(e.tabs()[0].file);

    EXPECT_EQ(engine_current_index(e), 0u);
    EXPECT_EQ(e.tabs()[0].document, first_doc);
    EXPECT_EQ(e.tabs()[0].viewport.zoom, first_zoom);
    EXPECT_EQ(e.tabs()[0].selection, first_selection);
    EXPECT_FALSE(e.tabs()[0].text_edit);
}

TEST_F(NamedTab, ATabThatIsNotOpenRefusesAsNoDocument) {
    const TabId gone = second + 100;
    for (const CmdStatus& r : {tool_pointer(e, gone, event(PointerKind::Press, 5, 5)),
                               tool_escape(e, gone),
                               engine_gesture_begin(e, gone, "Edit"), tool_pen_finish(e, gone)}) {
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().kind, CmdError::Kind::NoDocument);
    }
    EXPECT_FALSE(tool_key(e, gone, "ArrowRight", false, false, false));
    EXPECT_TRUE(engine_selection_ids(e, gone).empty());
    EXPECT_FALSE(text_edit_range(e, gone));
    EXPECT_EQ(engine_current_index(e), 0u);
    EXPECT_TRUE(e.tabs()[0].selection.empty());
    // With no tab current the entry answers as it does without a tab named, and none becomes current.
    engine_show_tab(e, e.tabs().size());
    const auto named = tool_escape(e, gone);
    const auto plain = tool_escape(e);
    ASSERT_EQ(named.has_value(), plain.has_value());
    if (!named) {
        EXPECT_EQ(cmd_error_fmt(named.error()), cmd_error_fmt(plain.error()));
    }
    EXPECT_FALSE(e.active_tab());
}

}  // namespace
}  // namespace zelto
