// The Prototype tab in a real window, driven by real input: a starting point for the top-left frame,
// an interaction added from the tab opening its editor beside the panel, Escape closing it, a mixed
// selection cleared by "Remove all" in one step, and a connection dragged from a layer's handle on
// the canvas onto another frame, and that connection drawn where a pan puts it; the condition
// builder's variable picker.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gui_panel_fixture.hpp"
#include "zelto/testkit/wait_until.hpp"

namespace zelto::gui_test {
namespace {

class ProtoPanel : public PanelWindow {
protected:
    void SetUp() override {
        PanelWindow::SetUp();
        if (!started()) return;
        // Two top-level frames side by side and a layer inside the left one.
        left_ = app().execute("node.create", Json{{"type", "frame"}, {"x", 0}, {"y", 0}, {"width", 200}, {"height", 200}})["id"];
        right_ = app().execute("node.create", Json{{"type", "frame"}, {"x", 400}, {"y", 0}, {"width", 200}, {"height", 200}})["id"];
        button_ = app().execute("node.create", Json{{"type", "rectangle"}, {"x", 20}, {"y", 20}, {"width", 60},
                                                    {"height", 40}, {"parent", left_}})["id"];
        app().execute("view.set", Json{{"zoom", 1}, {"cx", 300}, {"cy", 150}});
        ASSERT_TRUE(app().call("ui.set", Json{{"rightTab", "prototype"}}).is_object());
        settle();
    }
    Json interactions(const Json& id) { return node(id).value("interactions", Json::array()); }
    // Pixels of the accent blue, also blended into what lies under a thin line.
    static int count_accent(const Pixmap& img, double x0, double y0, double x1, double y1) {
        int n = 0;
        for (double y = y0; y <= y1; ++y)
            for (double x = x0; x <= x1; ++x) {
                const Rgb p = pixel_at(img, x, y);
                n += p.b >= 140 && p.b > p.r + 40 && p.b > p.g + 20 ? 1 : 0;
            }
        return n;
    }
    std::pair<double, double> page_to_window(double px, double py) { return page_to_screen(view(), px, py); }

    Json left_, right_, button_;
};

TEST_F(ProtoPanel, AddStartingPointMakesTheTopLeftFrameAFlow) {
    if (!started()) return;
    app().execute("select.set", Json{{"ids", Json::array()}});
    settle();
    Json page;
    for (const Json& p : app().execute("page.list"))
        if (p.value("current", false)) page = p["id"];
    const std::uint64_t before = undo_depth();
    // Each press is looked for in the document: a frame or two drawn after the click may not hold it yet.
    Json flows;
    const auto flows_reach = [&](std::size_t n) {
        inspect_until([&](const Json&) { return (flows = node(page).value("flows", Json::array())).size() >= n; });
    };
    press(widget_from(Role::PushButton, "Add starting point", canvas_.x1));
    flows_reach(1);
    ASSERT_EQ(flows.size(), 1u) << flows.dump();
    EXPECT_EQ(flows[0]["start"], left_) << "the top-left frame starts the first flow";
    (void)app().screenshot("proto_flows");
    // The next press takes the other frame; then every frame is taken and nothing changes.
    press(widget_from(Role::PushButton, "Add starting point", canvas_.x1));
    flows_reach(2);
    press(widget_from(Role::PushButton, "Add starting point", canvas_.x1));
    flows = node(page).value("flows", Json::array());
    ASSERT_EQ(flows.size(), 2u) << flows.dump();
    EXPECT_EQ(flows[1]["start"], right_);
    EXPECT_EQ(undo_depth(), before + 2);
}

TEST_F(ProtoPanel, AddInteractionGivesAClickNavigateAndOpensTheEditorThatEscapeCloses) {
    if (!started()) return;
    app().execute("select.set", Json{{"ids", {button_}}});
    settle();
    press(widget_from(Role::PushButton, "Add interaction", canvas_.x1));
    const Json list = interactions(button_);
    ASSERT_EQ(list.size(), 1u) << list.dump();
    EXPECT_EQ(list[0]["trigger"]["type"], "onClick") << list.dump();
    const Json first = list[0]["actions"].is_array() ? list[0]["actions"][0] : list[0]["action"];
    EXPECT_EQ(first["type"], "navigate") << list.dump();
    EXPECT_EQ(first["dest"], right_) << list.dump();
    Json open = inspect_until([](const Json& j) { return j["protoEditor"].is_array(); });
    EXPECT_EQ(open["protoEditor"], Json::array({button_, 0}));
    const auto shot = app().screenshot("proto_editor_open");
    ASSERT_TRUE(shot);
    // The editor's close button is published left of the right panel, over the canvas (clear of the frame
    // the interaction leads to, which stands where the editor would open against the panel).
    const std::vector<Box> closes = widgets(Role::PushButton, "Close");
    bool beside = false;
    for (const Box& b : closes) beside = beside || (b.x1 <= canvas_.x1 && b.x0 >= canvas_.x0);
    EXPECT_TRUE(beside) << "no editor close button over the canvas";
    ASSERT_TRUE(input_->focus("Zelto"));
    tap("Escape");
    open = inspect_until([](const Json& j) { return j["protoEditor"].is_null(); });
    EXPECT_TRUE(open["protoEditor"].is_null());
}

// The editor opens beside the panel, but not over the layer it edits: for a layer standing where it
// would open it stands left of the layer, whose handle a hand then drags a connection from.
TEST_F(ProtoPanel, TheEditorStandsClearOfTheLayerItEdits) {
    if (!started()) return;
    // At (520, 20) on the page: placed in the frame's own space.
    const Json far = app().execute("node.create", Json{{"type", "rectangle"}, {"x", 120}, {"y", 20}, {"width", 60},
                                                       {"height", 40}, {"parent", right_}})["id"];
    // The view puts the layer 150 points left of the panel, where the editor opens.
    app().execute("view.set", Json{{"zoom", 1}, {"cx", 550 - (canvas_.x1 - 150 - (canvas_.x0 + canvas_.x1) / 2)}, {"cy", 150}});
    app().execute("select.set", Json{{"ids", {far}}});
    settle();
    const auto [x0, y0] = page_to_window(520, 20);
    const auto [x1, y1] = page_to_window(580, 60);
    ASSERT_GT(x1, canvas_.x1 - 8 - 280) << "the layer is not where the editor opens";
    press(widget_from(Role::PushButton, "Add interaction", canvas_.x1));
    ASSERT_TRUE(inspect_until([](const Json& j) { return j["protoEditor"].is_array(); })["protoEditor"].is_array());
    settle();
    const std::vector<Box> editor = published_widgets(app(), Role::Grouping, "Interaction", 1);
    ASSERT_FALSE(editor.empty()) << "the editor was not published";
    const Box e = editor.front();
    (void)app().screenshot("proto_editor_beside_its_layer");
    // Neither the layer nor its handle, 11 points right of its edge, is under the editor.
    const bool clear = e.x1 < x0 || e.x0 > x1 + 16 || e.y1 < y0 || e.y0 > y1;
    EXPECT_TRUE(clear) << "the editor (" << e.x0 << ", " << e.y0 << ", " << e.x1 << ", " << e.y1
                       << ") covers its layer (" << x0 << ", " << y0 << ", " << x1 << ", " << y1 << ")";
    EXPECT_GE(e.x0, canvas_.x0) << "the editor left the canvas";
    // The handle takes the hand: a connection dragged from it onto the left frame.
    const auto [tx, ty] = page_to_window(100, 150);
    ASSERT_TRUE(hand_drag(x1 + 11, (y0 + y1) / 2, tx, ty, "proto_connect_beside_editor"));
    const Json list = interactions(far);
    ASSERT_EQ(list.size(), 2u) << list.dump();
    const Json last = list[1]["actions"].is_array() ? list[1]["actions"][0] : list[1]["action"];
    EXPECT_EQ(last["dest"], left_) << list.dump();
}

// The frame a new interaction leads to stands where the editor would open beside the panel: the editor
// stands clear of it as well as of the layer it edits.
TEST_F(ProtoPanel, TheEditorStandsClearOfTheFrameItsActionLeadsTo) {
    if (!started()) return;
    app().execute("select.set", Json{{"ids", {button_}}});
    settle();
    const auto [dx0, dy0] = page_to_window(400, 0);
    const auto [dx1, dy1] = page_to_window(600, 200);
    ASSERT_GT(dx1, canvas_.x1 - 8 - 280) << "the destination is not where the editor opens";
    press(widget_from(Role::PushButton, "Add interaction", canvas_.x1));
    const Json list = interactions(button_);
    ASSERT_EQ(list.size(), 1u) << list.dump();
    const Json first = list[0]["actions"].is_array() ? list[0]["actions"][0] : list[0]["action"];
    ASSERT_EQ(first["dest"], right_) << list.dump();
    ASSERT_TRUE(inspect_until([](const Json& j) { return j["protoEditor"].is_array(); })["protoEditor"].is_array());
    settle();
    const std::vector<Box> editor = published_widgets(app(), Role::Grouping, "Interaction", 1);
    ASSERT_FALSE(editor.empty()) << "the editor was not published";
    const Box e = editor.front();
    (void)app().screenshot("proto_editor_beside_its_destination");
    const bool clear = e.x1 < dx0 || e.x0 > dx1 || e.y1 < dy0 || e.y0 > dy1;
    EXPECT_TRUE(clear) << "the editor (" << e.x0 << ", " << e.y0 << ", " << e.x1 << ", " << e.y1
                       << ") covers the frame it leads to (" << dx0 << ", " << dy0 << ", " << dx1 << ", " << dy1 << ")";
    const auto [bx0, by0] = page_to_window(20, 20);
    const auto [bx1, by1] = page_to_window(80, 60);
    EXPECT_TRUE(e.x1 < bx0 || e.x0 > bx1 + 16 || e.y1 < by0 || e.y0 > by1) << "the editor covers its layer";
    EXPECT_GE(e.x0, canvas_.x0) << "the editor left the canvas";
}

// An action's More menu moves it down by a real click, and the moved action stays the open one.
TEST_F(ProtoPanel, AnActionMovesDownThroughItsMoreMenu) {
    if (!started()) return;
    app().execute("proto.interaction.add", Json{{"id", button_}, {"dest", right_}});
    app().execute("proto.action.add", Json{{"ids", {button_}}, {"index", 0}, {"path", Json::array({1})},
                                           {"action", Json{{"type", "back"}}}});
    app().execute("select.set", Json{{"ids", {button_}}});
    settle();
    press(widget_from(Role::PushButton, "On click", canvas_.x1));
    inspect_until([](const Json& j) { return j["protoEditor"].is_array(); });
    const std::vector<Box> more = widgets(Role::PushButton, "More");
    ASSERT_EQ(more.size(), 2u) << "one More button a row";
    press(more[0]);
    (void)app().screenshot("proto_action_more");
    press(widgets(Role::MenuItem, "Move down").at(0));
    const Json actions = node(button_)["interactions"][0]["actions"];
    ASSERT_EQ(actions.size(), 2u) << actions.dump();
    EXPECT_EQ(actions[0]["type"], "back") << actions.dump();
    EXPECT_EQ(actions[1]["type"], "navigate") << actions.dump();
    (void)app().screenshot("proto_action_moved");
}

// The editor takes the height of the interaction it shows as soon as a click shows it, with nothing
// more from the pointer: from a Smart animate one with its easing rows to a plain "back" one.
TEST_F(ProtoPanel, TheEditorTakesTheHeightOfTheInteractionAClickShows) {
    if (!started()) return;
    app().execute("proto.interaction.add", Json{{"id", button_}, {"action", Json{{"type", "navigate"}, {"dest", right_}}},
                                                {"transition", Json{{"type", "smartAnimate"}}}, {"durationMs", 300},
                                                {"easing", "easeOut"}});
    app().execute("proto.interaction.add", Json{{"id", button_}, {"action", Json{{"type", "back"}}}});
    app().execute("select.set", Json{{"ids", {button_}}});
    settle();
    std::vector<Box> rows = widgets(Role::PushButton, "On click");
    std::erase_if(rows, [&](const Box& b) { return b.x0 < canvas_.x1; });  // the panel's rows, not the canvas'
    ASSERT_EQ(rows.size(), 2u);
    std::ranges::sort(rows, {}, &Box::y0);
    const auto editor_height = [&] {
        const std::vector<Box> e = published_widgets(app(), Role::Grouping, "Interaction", 1);
        return e.empty() ? -1.0 : e.front().y1 - e.front().y0;
    };
    press(rows[1]);
    const double short_height = editor_height();
    press(rows[0]);
    const double tall_height = editor_height();
    ASSERT_GT(short_height, 0) << "no editor for the back interaction";
    ASSERT_GT(tall_height, short_height + 40) << "the Smart animate editor is not the taller";
    (void)app().screenshot("proto_editor_tall");
    // The click alone, then only the reader's look: no request that would make the window draw again.
    click_at(rows[1].cx(), rows[1].cy());
    const bool fitted = testkit::wait_until([&] { return std::abs(editor_height() - short_height) < 1.5; },
                                            std::chrono::seconds(5), std::chrono::milliseconds(20));
    EXPECT_TRUE(fitted) << "the editor kept the height " << editor_height() << " of the last one, not " << short_height;
    (void)app().screenshot("proto_editor_short");
}

TEST_F(ProtoPanel, RemoveAllClearsAMixedSelectionInOneStep) {
    if (!started()) return;
    app().execute("proto.interaction.add", Json{{"id", button_}, {"dest", right_}});
    app().execute("proto.interaction.add", Json{{"id", right_}, {"dest", left_}});
    app().execute("proto.interaction.add", Json{{"id", right_}, {"action", Json{{"type", "back"}}}});
    app().execute("select.set", Json{{"ids", {button_, right_}}});
    settle();
    const std::uint64_t before = undo_depth();
    press(widget_from(Role::PushButton, "Remove all", canvas_.x1));
    EXPECT_TRUE(interactions(button_).empty());
    EXPECT_TRUE(interactions(right_).empty());
    EXPECT_EQ(undo_depth(), before + 1);
}

TEST_F(ProtoPanel, ADragFromALayersHandleOntoAnotherFrameMakesANavigateToIt) {
    if (!started()) return;
    app().execute("select.set", Json{{"ids", {button_}}});
    settle();
    // The handle sits 11 points right of the layer's right edge at its centre.
    const auto [hx, hy] = page_to_window(80, 40);
    const auto [tx, ty] = page_to_window(500, 100);
    const auto during = hand_drag(hx + 11, hy, tx, ty, "proto_connect_drag");
    ASSERT_TRUE(during);
    // While dragging: the preview curve and the target's outline in the accent.
    EXPECT_GT(count_accent(*during, tx - 60, hy - 30, tx - 10, ty + 30), 0) << "no preview curve";
    const Json list = interactions(button_);
    ASSERT_EQ(list.size(), 1u) << list.dump();
    const Json first = list[0]["actions"].is_array() ? list[0]["actions"][0] : list[0]["action"];
    EXPECT_EQ(first["dest"], right_) << list.dump();
    const auto after = app().screenshot("proto_connection");
    ASSERT_TRUE(after);
    // The connection's curve between the frames.
    const auto [mx, my] = page_to_window(300, 70);
    EXPECT_GT(count_accent(*after, mx - 120, my - 40, mx + 120, my + 40), 10) << "no connection drawn";
}

// A pan by less than half the canvas draws the connection's kept vertices moved on the GPU: in every
// column of the page the curve sits on the rows it sat on before, wherever the view put that column.
TEST_F(ProtoPanel, APannedViewDrawsTheConnectionWhereTheViewPutsIt) {
    if (!started()) return;
    app().execute("proto.interaction.add", Json{{"id", button_}, {"dest", right_}});
    // Selected, the curve is drawn in the whole accent.
    app().execute("select.set", Json{{"ids", {button_}}});
    pointer_to(canvas_.x0 + 5, canvas_.y1 - 5);  // hovering nothing
    settle();
    // The curve's rows in page columns between the handle and the fixture's ellipse, as drawn in a
    // screenshot.
    const auto rows = [&](const Pixmap& shot) {
        std::vector<std::pair<int, int>> out;
        for (double px = 110; px <= 240; px += 10) {
            const auto [sx, sy] = page_to_window(px, 0);
            int lo = -1, hi = -1;
            for (int y = static_cast<int>(sy); y <= static_cast<int>(sy) + 140; ++y)
                if (count_accent(shot, sx, y, sx, y) > 0) {
                    if (lo < 0) lo = y;
                    hi = y;
                }
            out.emplace_back(lo, hi);
        }
        return out;
    };
    const auto before = app().screenshot("proto_connection_before_pan");
    ASSERT_TRUE(before);
    const auto was = rows(*before);
    for (std::size_t i = 0; i < was.size(); ++i) ASSERT_GE(was[i].first, 0) << "no curve in column " << i;
    const View v = view();
    app().execute("view.set", Json{{"cx", v.cx + 50}, {"cy", v.cy}});
    (void)view_changed_from(v);
    settle();
    const auto after = app().screenshot("proto_connection_panned");
    ASSERT_TRUE(after);
    const auto now = rows(*after);
    ASSERT_EQ(now.size(), was.size());
    for (std::size_t i = 0; i < was.size(); ++i) {
        EXPECT_NEAR(now[i].first, was[i].first, 1) << "column " << i;
        EXPECT_NEAR(now[i].second, was[i].second, 1) << "column " << i;
    }
}

// A conditional's builder row: the operator menu changes the condition, one step; the duration's label
// dragged by a hand is one "Edit" step too.
TEST_F(ProtoPanel, TheBuilderRowsOperatorAndADurationDragAreOneStepEach) {
    if (!started()) return;
    app().execute("variable.createCollection", Json{{"name", "C"}, {"modes", Json::array({"M"})}});
    app().execute("variable.create",
                  Json{{"collection", "C"}, {"name", "count"}, {"type", "number"}, {"values", Json{{"M", 3}}}});
    app().execute("proto.interaction.add",
                  Json{{"id", button_},
                       {"trigger", Json{{"type", "onClick"}}},
                       {"action", Json{{"type", "conditional"},
                                       {"blocks", Json::array({Json{{"expression", "count >= 3"},
                                                                    {"actions", Json::array({Json{{"type", "back"}}})}}})}}},
                       {"transition", Json{{"type", "dissolve"}}},
                       {"durationMs", 300}});
    app().execute("select.set", Json{{"ids", {button_}}});
    settle();
    ASSERT_TRUE(app().call("ui.set", Json{{"protoEditor", Json::array({button_, 0})}}).is_object());
    settle();
    const std::uint64_t before = undo_depth();
    const std::string was = interactions(button_)[0]["actions"][0]["blocks"][0].dump();
    press(widget_from(Role::ComboBox, "Operator", canvas_.x1 - 300));
    (void)app().screenshot("proto_condition_operators");
    press(widget_from(Role::CheckMenuItem, "<", canvas_.x1 - 300));
    const Json action = interactions(button_)[0]["actions"][0];
    const std::string text = action["blocks"][0].dump();
    EXPECT_NE(text, was);
    EXPECT_TRUE(text.find("\"less\"") != std::string::npos || text.find("\"<\"") != std::string::npos) << text;
    EXPECT_EQ(undo_depth(), before + 1);
    (void)app().screenshot("proto_condition_builder");

    // The duration field's narrow label strip, left of its number, dragged 30 points right by a hand.
    const std::vector<Box> spins = widgets(Role::SpinButton, "Duration");
    ASSERT_FALSE(spins.empty());
    const Box d = spins.front();
    (void)hand_drag(d.x0 - 3, d.cy(), d.x0 + 27, d.cy(), "proto_duration_drag");
    const Json after = interactions(button_)[0];
    EXPECT_GT(after.value("duration_ms", after.value("durationMs", 0.0)), 300) << after.dump();
    EXPECT_EQ(undo_depth(), before + 2) << "the whole drag is one step";
}

// The builder's "Apply variable" opens the variable picker under the right side; a hand's click on a
// row there makes the condition compare with that variable, one undo step; the add row's tip shows.
TEST_F(ProtoPanel, TheBuilderPicksAVariableForTheRightSideFromTheVariablePicker) {
    if (!started()) return;
    app().execute("variable.createCollection", Json{{"name", "C"}, {"modes", Json::array({"M"})}});
    app().execute("variable.create",
                  Json{{"collection", "C"}, {"name", "count"}, {"type", "number"}, {"values", Json{{"M", 3}}}});
    const std::string limit = app().execute("variable.create", Json{{"collection", "C"},
                                                                    {"name", "limit"},
                                                                    {"type", "number"},
                                                                    {"values", Json{{"M", 9}}}})["id"];
    app().execute("variable.create",
                  Json{{"collection", "C"}, {"name", "done"}, {"type", "boolean"}, {"values", Json{{"M", true}}}});
    app().execute("proto.interaction.add",
                  Json{{"id", button_},
                       {"trigger", Json{{"type", "onClick"}}},
                       {"action", Json{{"type", "conditional"},
                                       {"blocks", Json::array({Json{{"expression", "count >= 3"},
                                                                    {"actions", Json::array({Json{{"type", "back"}}})}}})}}}});
    app().execute("select.set", Json{{"ids", {button_}}});
    settle();
    ASSERT_TRUE(app().call("ui.set", Json{{"protoEditor", Json::array({button_, 0})}}).is_object());
    settle();
    const std::uint64_t before = undo_depth();
    const Box apply = widget_from(Role::PushButton, "Apply variable", canvas_.x1 - 300);
    press(apply);
    // Only numbers are offered for a number on the left.
    const std::vector<Box> limits = widgets(Role::PushButton, "limit");
    ASSERT_FALSE(limits.empty()) << "the picker lists the number variable";
    EXPECT_TRUE(widgets(Role::PushButton, "done").empty()) << "a boolean offered for a number";
    EXPECT_GE(limits.back().y0, apply.y1 - 1) << "the picker opens below the button";
    (void)app().screenshot("proto_builder_picker");
    press(limits.back());
    const std::string block = interactions(button_)[0]["actions"][0]["blocks"][0].dump();
    EXPECT_NE(block.find(limit), std::string::npos) << block;
    EXPECT_EQ(undo_depth(), before + 1);
    EXPECT_FALSE(widgets(Role::ComboBox, "limit").empty()) << "the right side shows the variable's chip";

    // The add row's "Else if" tells what it adds while the hand rests on it.
    const Box else_if = widget_from(Role::PushButton, "Else if", canvas_.x1 - 300);
    pointer_to(else_if.cx(), else_if.cy());
    app().await_frames(90);
    (void)app().screenshot("proto_else_if_tip");
}

// The editor's rows by real clicks: a lone link has no toggle, no More and no animation section; a
// navigate added from "Add action" brings the section and opens at its place, and the first row's
// chevron opens that row instead.
TEST_F(ProtoPanel, AnAddedNavigateBringsTheAnimationSectionAndAChevronOpensARow) {
    if (!started()) return;
    app().execute("proto.interaction.add",
                  Json{{"id", button_}, {"action", Json{{"type", "openUrl"}, {"url", "https://example.com"}}}});
    app().execute("select.set", Json{{"ids", {button_}}});
    settle();
    ASSERT_TRUE(app().call("ui.set", Json{{"protoEditor", Json::array({button_, 0})}}).is_object());
    settle();
    // The editor floats over the canvas, left of the right panel or, once an action leads to the frame
    // standing there, left of that frame.
    const double left = canvas_.x0;
    const auto in_editor = [&](Role role, const std::string& name) {
        const std::vector<Box> editor = published_widgets(app(), Role::Grouping, "Interaction", 1);
        const Box e = editor.empty() ? Box{} : editor.front();
        std::vector<Box> found = widgets(role, name);
        std::erase_if(found, [&](const Box& b) { return b.x0 < e.x0 || b.x1 > e.x1 || b.y0 < e.y0 || b.y1 > e.y1; });
        std::ranges::sort(found, {}, &Box::y0);
        return found;
    };
    ASSERT_FALSE(widgets(Role::Grouping, "Interaction").empty());
    EXPECT_TRUE(in_editor(Role::PushButton, "More").empty()) << "a lone action has no More button";
    EXPECT_TRUE(in_editor(Role::PushButton, "Open").empty()) << "a lone action has no toggle";
    EXPECT_TRUE(unpublished(Role::ComboBox, "Animation")) << "a link alone does not animate";
    (void)app().screenshot("proto_editor_lone_link");

    press(widget_from(Role::PushButton, "Add action", left));
    press(widget(Role::MenuItem, "Navigate to"));
    const Json actions = interactions(button_)[0]["actions"];
    ASSERT_EQ(actions.size(), 2u) << actions.dump();
    EXPECT_EQ(actions[1]["type"], "navigate") << actions.dump();
    EXPECT_FALSE(widgets(Role::ComboBox, "Animation").empty()) << "no animation section for the navigate";
    EXPECT_EQ(in_editor(Role::PushButton, "More").size(), 2u);
    // The added action is the open one: the link's row above it is closed.
    std::vector<Box> opens = in_editor(Role::PushButton, "Open");
    ASSERT_EQ(opens.size(), 1u);
    const Box first_row = opens[0];
    const Pixmap two = settled_shot("proto_editor_two_actions");
    // The panel's row sums both actions up in one line that stops before the remove button: nothing is
    // drawn in the strip between its fill and the button.
    const Box row = widget_from(Role::PushButton, "On click", canvas_.x1);
    bool clean = true;
    for (double y = row.cy() + 2; y < row.cy() + 14; ++y)
        for (double x = row.x1 - 6; x < row.x1; ++x) clean = clean && !any_far(two, x, y, x + 1, y + 1, 0xFFFFFF, 30);
    EXPECT_TRUE(clean) << "the summary runs past the row into the remove button";

    press(first_row);
    opens = in_editor(Role::PushButton, "Open");
    ASSERT_EQ(opens.size(), 1u) << "one row closed, the other open";
    EXPECT_GT(opens[0].y0, first_row.y1) << "the navigate's row below is the closed one now";
    std::vector<Box> closes = in_editor(Role::PushButton, "Close");
    EXPECT_TRUE(std::ranges::any_of(closes, [&](const Box& b) { return std::abs(b.cy() - first_row.cy()) < 2; }))
        << "the first row's toggle closes it now";
    (void)app().screenshot("proto_editor_first_open");
    // Its toggle again: no row open.
    press(first_row);
    EXPECT_EQ(in_editor(Role::PushButton, "Open").size(), 2u);
}

// The easing menu draws each curve's thumbnail beside its name; picking "Custom bezier" again keeps the
// curve's own points, while from a preset it brings the default ones.
TEST_F(ProtoPanel, TheEasingMenuShowsCurvesAndKeepsACustomCurvePickedAgain) {
    if (!started()) return;
    app().execute("proto.interaction.add",
                  Json{{"id", button_}, {"action", Json{{"type", "navigate"}, {"dest", right_}}},
                       {"transition", Json{{"type", "dissolve"}}}, {"durationMs", 300},
                       {"easing", Json{{"customBezier", Json{{"x1", 0.2}, {"y1", 0.9}, {"x2", 0.3}, {"y2", 1.4}}}}}});
    app().execute("select.set", Json{{"ids", {button_}}});
    settle();
    ASSERT_TRUE(app().call("ui.set", Json{{"protoEditor", Json::array({button_, 0})}}).is_object());
    settle();
    const auto easing = [&] { return interactions(button_)[0]["easing"].dump(); };
    const std::string custom = easing();
    ASSERT_NE(custom.find("1.4"), std::string::npos) << custom;
    const auto choose = [&](const std::string& entry) {
        press(widget(Role::ComboBox, "Easing"));
        press(widget(Role::MenuItem, entry));
    };
    press(widget(Role::ComboBox, "Easing"));
    const Box linear = widget(Role::MenuItem, "Linear"), ease_in = widget(Role::MenuItem, "Ease in");
    pointer_to(ease_in.cx(), ease_in.cy());
    const Pixmap menu = settled_shot("proto_easing_menu");
    // The thumbnail: 28 by 18 points, 6 in and 4 down from the row's corner.
    const auto thumb = [&](const Box& row, const std::function<bool(const Rgb&)>& ink) {
        std::vector<bool> on;
        for (double y = row.y0 + 4; y < row.y0 + 22; ++y)
            for (double x = row.x0 + 6; x < row.x0 + 34; ++x) on.push_back(ink(pixel_at(menu, x, y)));
        return on;
    };
    const auto dark = [](const Rgb& p) { return p.r < 140 && p.g < 140 && p.b < 140; };
    const auto white = [](const Rgb& p) { return p.r > 200 && p.g > 200 && p.b > 200; };
    const std::vector<bool> line = thumb(linear, dark), hovered = thumb(ease_in, white);
    EXPECT_GT(std::ranges::count(line, true), 10) << "no curve beside Linear";
    EXPECT_GT(std::ranges::count(hovered, true), 10) << "no white curve on the hovered row's blue";
    EXPECT_TRUE(color_near(menu, ease_in.x1 - 4, ease_in.cy(), 0x0D99FF, 30)) << "the hovered row is not blue";
    EXPECT_NE(line, hovered) << "the linear and ease-in curves look the same";
    press(widget(Role::MenuItem, "Custom bezier"));
    EXPECT_EQ(easing(), custom) << "the current custom curve lost its points";
    choose("Ease in");
    EXPECT_EQ(interactions(button_)[0]["easing"], "easeIn") << easing();
    choose("Custom bezier");
    EXPECT_NE(easing().find("0.42"), std::string::npos) << easing();
    EXPECT_NE(easing().find("0.58"), std::string::npos) << easing();
}

// "Position" and "Overflow" picked for a selection set every selected layer: each shown alone
// afterwards reads as the first, and unlike a layer left out.
TEST_F(ProtoPanel, TheScrollRowsSetEveryLayerOfTheSelection) {
    if (!started()) return;
    const auto rect_in = [&](double x, double y) {
        return app().execute("node.create", Json{{"type", "rectangle"}, {"x", x}, {"y", y}, {"width", 40},
                                                 {"height", 40}, {"parent", left_}})["id"];
    };
    const Json second = rect_in(100, 20), third = rect_in(20, 120), outside = rect_in(100, 120);
    const Json far = app().execute("node.create", Json{{"type", "frame"}, {"x", 700}, {"y", 0}, {"width", 100}, {"height", 100}})["id"];
    app().execute("node.set", Json{{"ids", {button_}}, {"props", Json{{"scrollPosition", "fixed"}}}});
    // What a row's drop-down shows for one selected layer, as pixels.
    const auto shown = [&](const Json& id, const std::string& row) {
        app().execute("select.set", Json{{"ids", {id}}});
        settle();
        const Box b = widget_from(Role::ComboBox, row, canvas_.x1);
        const Pixmap shot = settled_shot("proto_scroll_row");
        std::vector<std::uint32_t> px;
        for (double y = b.y0 + 2; y < b.y1 - 2; ++y)
            for (double x = b.x0 + 2; x < b.x1 - 2; ++x) px.push_back(hex(pixel_at(shot, x, y)));
        return px;
    };
    const auto pick = [&](const Json& ids, const std::string& row, const std::string& item) {
        app().execute("select.set", Json{{"ids", ids}});
        settle();
        press(widget_from(Role::ComboBox, row, canvas_.x1));
        press(widget(Role::CheckMenuItem, item));
        (void)app().screenshot("proto_scroll_" + item);
    };
    pick(Json::array({button_, second, third}), "Position", "Sticky");
    const auto sticky = shown(button_, "Position");
    EXPECT_EQ(shown(second, "Position"), sticky);
    EXPECT_EQ(shown(third, "Position"), sticky);
    EXPECT_NE(shown(outside, "Position"), sticky) << "a layer left out reads as the picked ones";
    pick(Json::array({left_, right_}), "Overflow", "Vertical");
    const auto vertical = shown(left_, "Overflow");
    EXPECT_EQ(shown(right_, "Overflow"), vertical);
    EXPECT_NE(shown(far, "Overflow"), vertical) << "a frame left out reads as the picked ones";
}

// An undamped spring swings out to twice the distance: its preview curve is drawn on its own range,
// inside the 64-point box under the spring's fields, never across the rows around it.
TEST_F(ProtoPanel, AnUndampedSpringsPreviewStaysInItsBox) {
    if (!started()) return;
    app().execute("proto.interaction.add",
                  Json{{"id", button_}, {"action", Json{{"type", "navigate"}, {"dest", right_}}},
                       {"transition", Json{{"type", "dissolve"}}}, {"durationMs", 300},
                       {"easing", Json{{"customSpring", Json{{"mass", 1}, {"stiffness", 100}, {"damping", 0}}}}}});
    ASSERT_NE(interactions(button_)[0]["easing"].dump().find("\"damping\":0"), std::string::npos)
        << interactions(button_)[0]["easing"].dump();
    app().execute("select.set", Json{{"ids", {button_}}});
    settle();
    ASSERT_TRUE(app().call("ui.set", Json{{"protoEditor", Json::array({button_, 0})}}).is_object());
    settle();
    // The curve's box is under the easing menu and the spring's fields, as wide as the editor.
    const Box easing = widget(Role::ComboBox, "Easing");
    const Pixmap shot = settled_shot("proto_undamped_spring");
    double top = 1e9, bottom = -1e9;
    for (double y = easing.y1 + 1; y < easing.y1 + 220; ++y)
        for (double x = easing.x0; x < easing.x0 + 250; ++x)
            if (color_near(shot, x, y, 0x0D99FF, 40)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_LT(top, bottom) << "no curve drawn";
    EXPECT_LE(bottom - top, 64 - 12) << "the curve runs out of its box: " << top << " to " << bottom;
}

}  // namespace
}  // namespace zelto::gui_test
