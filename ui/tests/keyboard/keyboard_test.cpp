// The keyboard dispatcher's canvas pass: tool keys, the action table, repeats, clipboard events,
// the keyboard selection box, arrows, Enter, Escape and digit keys.
#include <gtest/gtest.h>

#include <array>

#include "fixtures/keys_fixture.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/app_actions.hpp"
#include "zelto/engine/doc_compare.hpp"
#include "zelto/engine/layer_clipboard.hpp"
#include "zelto/engine/tools/pointer.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/engine/live_wiring.hpp"
#include "current_tab_steps.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto::shell {
namespace {

using test::cmd_mods;
using test::key_event;
using test::KeysFixture;
using test::plain_event;
using test::shift_mods;

TEST_F(KeysFixture, ToolKeysChooseToolsInOrderEvenInOneBurst) {
    struct Case {
        const char* key;
        ToolKind want;
    };
    for (auto [key, want] : std::to_array<Case>({{"R", tool_kind::Rectangle},
                                                 {"V", tool_kind::Move},
                                                 {"O", tool_kind::Ellipse},
                                                 {"T", tool_kind::Text},
                                                 {"H", tool_kind::Hand}})) {
        press(key);
        EXPECT_EQ(ui.engine.tools().active, want) << key;
    }
    // A burst of queued presses in one frame runs every one, in arrival order.
    std::vector<UiEvent> burst;
    for (int i = 0; i < 500; ++i) {
        burst.push_back(key_event("R"));
        burst.push_back(key_event("O"));
    }
    burst.push_back(key_event("L"));
    frame(burst);
    EXPECT_EQ(ui.engine.tools().active, tool_kind::Line);
    EXPECT_FALSE(ui.status);
}

TEST_F(KeysFixture, DeleteWithTheColourPopupOpenRemovesTheGradientStopFirst) {
    const NodeId r = add(RectangleKind{}, 0, 0, 100, 100);
    Gradient g;
    g.stops = {{0, {1, 0, 0, 1}}, {0.5f, {0, 1, 0, 1}}, {1, {0, 0, 1, 1}}};
    doc_node_mut(doc_mut(tab()), r).value()->set_fills({Paint{g}});
    engine_set_selection(ui.engine, {r});
    ui.main_window.pickers.color_popup = color_target::NodePaint{{r}, 0, true};
    UiContext ctx;
    KeyFrame f;
    const std::vector<UiEvent> del{key_event("Delete")};
    f.events = del;
    f.ctx = &ctx;
    keyboard_dispatch(main_window_frame(ui), f);
    EXPECT_EQ(std::get<Gradient>(node(r).fills()[0].kind).stops.size(), 2u);  // the stop, not the layer
    keyboard_dispatch(main_window_frame(ui), f);  // two stops stay, and the key is still the popup's
    EXPECT_EQ(page_children(), 1u);
    ui.main_window.pickers.color_popup.reset();
    keyboard_dispatch(main_window_frame(ui), f);
    EXPECT_EQ(page_children(), 0u);
}

TEST_F(KeysFixture, ArrowBurstNudgesOncePerPressAndPansWithoutSelection) {
    NodeId r = add(RectangleKind{}, 10, 20, 30, 40);
    engine_set_selection(ui.engine, {r});
    std::vector<UiEvent> burst(7, key_event("ArrowRight"));
    burst.push_back(key_event("ArrowDown", shift_mods()));
    frame(burst);
    EXPECT_DOUBLE_EQ(node(r).transform.m[4], 17);
    EXPECT_DOUBLE_EQ(node(r).transform.m[5], 30);
    // Command resizes instead of moving.
    press("ArrowRight", cmd_mods());
    EXPECT_DOUBLE_EQ(node(r).width, 31);
    // Alt: nothing at all.
    UiMods alt;
    alt.alt = true;
    press("ArrowLeft", alt);
    EXPECT_DOUBLE_EQ(node(r).transform.m[4], 17);

    engine_set_selection(ui.engine, {});
    const double cx = tab().viewport.cx;
    press("ArrowRight");
    EXPECT_GT(tab().viewport.cx, cx);
    EXPECT_DOUBLE_EQ(node(r).transform.m[4], 17);
}

TEST_F(KeysFixture, HeldKeysRepeatOnlyUndoRedoAndZoom) {
    NodeId r = add(RectangleKind{}, 0, 0, 10, 10);
    engine_set_selection(ui.engine, {r});
    press("D", cmd_mods());
    ASSERT_EQ(page_children(), 2u);
    // A held Cmd+D: its repeats duplicate nothing more.
    frame({key_event("D", cmd_mods(), true), key_event("D", cmd_mods(), true)});
    EXPECT_EQ(page_children(), 2u);
    // A held Cmd+Z: each repeat undoes.
    press("D", cmd_mods());
    press("D", cmd_mods());
    ASSERT_EQ(page_children(), 4u);
    frame({key_event("Z", cmd_mods(), true), key_event("Z", cmd_mods(), true)});
    EXPECT_EQ(page_children(), 2u);
    const double zoom = tab().viewport.zoom;
    frame({key_event("=", cmd_mods(), true)});
    EXPECT_GT(tab().viewport.zoom, zoom);
    // Tool keys ignore repeats too.
    frame({key_event("R", {}, true)});
    EXPECT_EQ(ui.engine.tools().active, tool_kind::Move);
}

TEST_F(KeysFixture, ClipboardGoesThroughItsEventsOnceAndPasteKeyWorksWithoutAnEvent) {
    NodeId r = add(RectangleKind{}, 0, 0, 10, 10);
    engine_set_selection(ui.engine, {r});
    // The Copy event copies; the Cmd+C press of the same frame does not copy again.
    frame({key_event("C", cmd_mods()), plain_event(UiEventKind::copy)});
    ASSERT_EQ(host->texts_set.size(), 1u);
    ASSERT_TRUE(ui.clipboard_marker);
    EXPECT_EQ(*ui.clipboard_marker, host->texts_set.back());
    // Cmd+V without a Paste event (an image-only clipboard) pastes, once per frame however many presses.
    frame({key_event("V", cmd_mods()), key_event("V", cmd_mods())});
    EXPECT_EQ(page_children(), 2u);
    // With a Paste event the event pastes and the key does not add a second one.
    frame({key_event("V", cmd_mods()), plain_event(UiEventKind::paste, *ui.clipboard_marker)});
    EXPECT_EQ(page_children(), 3u);
    // A repeated press never pastes by itself.
    frame({key_event("V", cmd_mods(), true)});
    EXPECT_EQ(page_children(), 3u);
}

TEST_F(KeysFixture, ChordShiftIsDroppedOnlyForUnshiftedPunctuationOnAnotherLayout) {
    struct Case {
        const char* key;
        const char* physical;
        bool want_shift;
    };
    for (auto [key, physical, want] : std::to_array<Case>({
             {"/", "7", false},   // a layout that needs Shift for "/"
             {"/", "/", true},    // same key: shift held means shift
             {"/", "", true},     // physical key unknown
             {"?", "/", true},    // Questionmark keeps shift
             {"+", "=", true},    // Plus keeps shift
             {"]", "9", false},
             {"A", "Q", true},    // letters keep shift
         })) {
        const UiEvent e = key_event(key, shift_mods(), false, physical);
        EXPECT_EQ(key_chord_mods(e).shift, want) << key << " on " << physical;
    }
    const UiEvent slash = key_event("/", shift_mods(), false, "7");
    const AppAction* a = engine_action_for_key(true, false, slash.key, key_chord_mods(slash));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->id, "collab.cursorChat");
}

TEST_F(KeysFixture, SelectAreaKeysMoveSizeCancelAndCommit) {
    tab().viewport.zoom = 2;
    struct Case {
        const char* key;
        UiMods mods;
        PageBox want;
    };
    const PageBox start{0, 0, 10, 10};
    for (auto [key, mods, want] : std::to_array<Case>({
             {"ArrowRight", {}, {5, 0, 15, 10}},
             {"ArrowUp", {}, {0, -5, 10, 5}},
             {"ArrowRight", cmd_mods(), {0, 0, 15, 10}},
             {"ArrowDown", shift_mods(), {0, 0, 10, 15}},
             {"ArrowRight", cmd_mods(true), {0, 0, 35, 10}},
             {"ArrowLeft", cmd_mods(true), {0, 0, -15, 10}},
         })) {
        ui.main_window.canvas.select_area = start;
        press(key, mods);
        ASSERT_TRUE(ui.main_window.canvas.select_area) << key;
        EXPECT_EQ(*ui.main_window.canvas.select_area, want) << key;
    }
    ui.main_window.canvas.select_area = start;
    press("Escape");
    EXPECT_FALSE(ui.main_window.canvas.select_area);

    NodeId inside = add(RectangleKind{}, 2, 2, 4, 4);
    add(RectangleKind{}, 100, 100, 4, 4);
    ui.main_window.canvas.select_area = start;
    press("Enter");
    EXPECT_FALSE(ui.main_window.canvas.select_area);
    EXPECT_EQ(engine_selection_ids(ui.engine, window_tab_id(ui, 0)), std::vector<NodeId>{inside});
}

TEST_F(KeysFixture, DigitsSetOpacityAloneOrAsPairsWithinTheWindow) {
    NodeId r = add(RectangleKind{}, 0, 0, 10, 10);
    engine_set_selection(ui.engine, {r});
    struct Step {
        const char* key;
        double time;
        double want;
    };
    for (auto [key, time, want] : std::to_array<Step>({
             {"1", 0.0, 0.1},
             {"5", 0.5, 0.15},   // within 0.6 s: 15 %
             {"7", 0.6, 0.7},    // a third digit starts anew
             {"0", 10.0, 1.0},   // "0" alone is 100 %
             {"1", 20.0, 0.1},
             {"5", 20.7, 0.5},   // 0.7 s later: 50 %
         })) {
        press(key, {}, time);
        EXPECT_NEAR(node(r).opacity, want, 1e-6) << key << " at " << time;
    }
    // With a modifier, a repeat, no selection or the preference off the digits do nothing.
    press("3", shift_mods(), 30);
    frame({key_event("3", {}, true)}, 31);
    EXPECT_NEAR(node(r).opacity, 0.5, 1e-6);
    engine_prefs(ui.engine).number_keys_opacity = false;
    EXPECT_FALSE(handle_number_key(main_window_frame(ui), "3", 40));
    engine_prefs(ui.engine).number_keys_opacity = true;
    engine_set_selection(ui.engine, {});
    EXPECT_FALSE(handle_number_key(main_window_frame(ui), "3", 50));
    EXPECT_FALSE(handle_number_key(main_window_frame(ui), "A", 50));
}

// Enter's routes: a drawing tool places without complaint; vector editing, missing in this build,
// reports itself by its command.
TEST_F(KeysFixture, EnterPlacesWithADrawingToolOrEditsTheSelectedShapes) {
    NodeId r = add(RectangleKind{}, 0, 0, 10, 10);
    NodeId g = add(BooleanOpKind{}, 20, 0, 10, 10);
    NodeId f = add(FrameKind{}, 40, 0, 10, 10);
    struct Case {
        ToolKind tool;
        std::vector<NodeId> selection;
        bool edits_points;  // vector edit mode begins
    };
    for (const auto& [tool, selection, edits] : std::vector<Case>{
             {tool_kind::Rectangle, {r}, false},  // a drawing tool places even over a selection
             {tool_kind::Move, {r}, true},
             {tool_kind::Move, {g, r}, true},
             {tool_kind::Move, {g}, false},  // a boolean group alone: into its children
             {tool_kind::Move, {f}, false},
         }) {
        ui.status.reset();
        engine_tools(ui.engine).active = tool;
        engine_set_selection(ui.engine, selection);
        press("Enter");
        EXPECT_EQ(ui.status ? ui.status->text : "", "");
        EXPECT_EQ(ui.engine.active_tab()->vector_edit.has_value(), edits) << selection.size();
        ui.engine.active_tab()->vector_edit.reset();
    }
}

TEST_F(KeysFixture, EscapeClosesTheContextMenuAndStepsBackToTheMoveTool) {
    ui.main_window.menus.context_menu = ContextMenu{10, 10, std::nullopt};
    press("R");
    press("Escape");
    EXPECT_EQ(ui.engine.tools().active, tool_kind::Move);
    EXPECT_FALSE(ui.main_window.menus.context_menu);
    EXPECT_FALSE(ui.status);
}

// Escape during a move drag (the button still down) cancels it: the document is as at the press, the
// selection stays and no undo step is left, whatever holds the keyboard.
TEST_F(KeysFixture, EscapeDuringADragCancelsIt) {
    const NodeId r = add(RectangleKind{}, 0, 0, 100, 50);
    engine_set_selection(ui.engine, {r});
    const DocPtr before = tab().document;
    auto pointer = [&](PointerKind kind, double x, double y) {
        PointerEvent ev;
        ev.kind = kind;
        ev.x = ev.screen_x = x;
        ev.y = ev.screen_y = y;
        ASSERT_TRUE(tool_pointer(ui.engine, ui.engine.active_tab()->id, ev));
    };
    pointer(PointerKind::Press, 50, 25);
    pointer(PointerKind::Move, 50, 85);
    pointer(PointerKind::Move, 50, 125);
    ASSERT_TRUE(tool_state_busy(ui.engine.tools()));
    ASSERT_NE(tab().document, before);
    press("Escape");
    EXPECT_FALSE(tool_state_busy(ui.engine.tools()));
    EXPECT_TRUE(engine_document_eq(doc(), *before));
    EXPECT_EQ(tab().selection, std::vector<NodeId>{r});
    EXPECT_TRUE(tab().undo.empty());
    pointer(PointerKind::Release, 50, 125);  // the button comes up later: nothing moves again
    EXPECT_TRUE(engine_document_eq(doc(), *before));
    EXPECT_TRUE(tab().undo.empty());

    // Wherever the keyboard focus is (a panel's field, or focus just moved), the frame's Escape still
    // reaches the drag, and only the drag: the selection stays.
    for (bool focus_moved : {false, true}) {
        pointer(PointerKind::Press, 50, 25);
        pointer(PointerKind::Move, 50, 85);
        ASSERT_TRUE(tool_state_busy(ui.engine.tools()));
        UiContext ctx;
        UiEvent esc = key_event("Escape");
        ui_push_event(ctx, 1, esc);
        ui_frame_begin(ctx, 1, 0, false);
        ui_focus_request(ctx, ui_id("properties", "width"));
        handle_keyboard_shortcuts(main_window_frame(ui), ctx, focus_moved);
        EXPECT_FALSE(tool_state_busy(ui.engine.tools())) << focus_moved;
        EXPECT_TRUE(engine_document_eq(doc(), *before)) << focus_moved;
        EXPECT_EQ(tab().selection, std::vector<NodeId>{r}) << focus_moved;
        EXPECT_FALSE(ui_escape_pressed(ctx)) << "taken by the drag";
        pointer(PointerKind::Release, 50, 85);
    }
    EXPECT_TRUE(tab().undo.empty());
}

TEST_F(KeysFixture, WithoutADocumentArrowsPanNothingAndKeysDoNoHarm) {
    ASSERT_TRUE(ui.engine.execute("file.close", Json::object()));
    ASSERT_EQ(ui.engine.active_tab(), nullptr);
    frame({key_event("ArrowRight"), key_event("1"), key_event("R")});
    EXPECT_EQ(ui.engine.tools().active, tool_kind::Rectangle);
}

}  // namespace
}  // namespace zelto::shell
