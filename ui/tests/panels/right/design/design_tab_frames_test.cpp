// The Design tab's body drawn in whole frames: every kind of selection and tool, typed and scrubbed
// positions, relative entries over mixed shape values, the page background field, alignment, frame
// presets, a faded section inside an instance, and the kind conversion menu.
#include <gtest/gtest.h>

#include <imgui.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fixtures/frame_fixture.hpp"
#include "fixtures/ui_events.hpp"
#include "panels/right/design/design_tab_fixture.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/color.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/undo.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/panels/right/design/design_tab.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/vector_edit_session.hpp"
#include "zelto/engine/tab_reads.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto::shell {
namespace {

using test::FrameFixture;
using test::kPi;

// The body in whole frames: it draws for every kind of selection without leaving the toolkit's
// stacks unbalanced, and its fields and buttons run their commands as one undo step each.
struct DesignTabFrames : FrameFixture {
    UiRect widget(UiId id) {
        auto w = ui_widget_info(ctx, id);
        EXPECT_TRUE(w.has_value()) << "no widget drawn under the id";
        return w ? w->rect : UiRect{};
    }
    std::size_t depth() { return engine_undo_depths(ui_engine(ui), window_tab_id(ui, 0)).first; }
};

TEST_F(DesignTabFrames, DrawsForEachSelectionAndTool) {
    started();
    frame();  // nothing selected: the page section
    const NodeId frame_id = add(FrameKind{}, 0, 0, 100, 100);
    const NodeId text = *doc_create_node(doc_mut(tab()), frame_id, TextData{}, "T", 0, 0, 10, 10);
    const NodeId ellipse = add(EllipseKind{}, 0, 0, 10, 10);
    const NodeId star = add(StarKind{}, 0, 0, 10, 10);
    const NodeId inst = add(InstanceKind{}, 200, 0, 50, 50);
    const NodeId inside = add(RectangleKind{}, 0, 0, 10, 10, inst);
    for (std::vector<NodeId> sel : std::vector<std::vector<NodeId>>{
             {frame_id}, {frame_id, text}, {ellipse}, {star}, {inside}, {ellipse, 999999}, {frame_id, star, ellipse}}) {
        tab().selection = sel;
        frame();
        frame();
    }
    // Vector edit mode: points selected, none, and the width tool.
    VectorKind vk;
    vk.network.vertices.resize(2);
    vk.network.vertices[1].x = 10;
    vk.network.segments.push_back(Segment{0, 1, {}, {}});
    const NodeId vec = add(vk, 0, 0, 10, 10);
    tab().selection = {vec};
    VectorEditSession session;
    session.node = vec;
    for (std::vector<std::uint64_t> vertices : {std::vector<std::uint64_t>{0, 1}, std::vector<std::uint64_t>{}}) {
        session.selected_vertices = vertices;
        tab().vector_edit = session;
        frame();
        frame();
    }
    session.tool = static_cast<std::uint8_t>(VectorTool::width);
    tab().vector_edit = session;
    frame();
    tab().vector_edit.reset();
    engine_tools(ui_engine(ui)).active = tool_kind::Scale;
    frame();
    engine_tools(ui_engine(ui)).active = tool_kind::Frame;
    frame();
    EXPECT_EQ(depth(), 0u) << "drawing changes nothing";
}

TEST_F(DesignTabFrames, TypedXIsOneStepAndAScrubIsOneStepEdit) {
    const NodeId r = add(RectangleKind{}, 10, 20, 50, 50);
    tab().selection = {r};
    started();
    frame();
    const UiRect x = widget(ui_id_child(ui_id("pos_x"), "field"));
    const UiRect lead = widget(ui_id_child(ui_id("pos_x"), "lead"));
    ASSERT_GT(x.width(), 0);
    click({(x.x0 + x.x1) / 2, (x.y0 + x.y1) / 2});
    type("40");
    enter();
    EXPECT_EQ(doc_node(*tab().document, r)->transform.e(), 40);
    EXPECT_EQ(depth(), 1u);

    // Scrubbing the label 37 points to the right: one step named "Edit".
    const UiVec2 from{(lead.x0 + lead.x1) / 2, (lead.y0 + lead.y1) / 2};
    using zelto::test::button;
    using zelto::test::moved;
    frame(from, false, {moved(from)});
    frame(from, true, {button(UiButton::primary, true, from)});
    for (int i = 1; i <= 37; i += 6) {
        const UiVec2 at{from.x + static_cast<float>(i), from.y};
        frame(at, true, {moved(at)});
    }
    const UiVec2 to{from.x + 37, from.y};
    frame(to, true, {moved(to)});
    frame(to, false, {button(UiButton::primary, false, to)});
    frame();
    EXPECT_EQ(doc_node(*tab().document, r)->transform.e(), 77);
    EXPECT_EQ(depth(), 2u);
    EXPECT_EQ(engine_undo_labels(ui_engine(ui), window_tab_id(ui, 0), 1).at(0), "Edit");
    EXPECT_FALSE(tab().gesture.has_value());
}

// A relative entry typed over "Mixed" shape values applies to each layer's own value, in the field's
// unit, as one step; layers without the value are left out.
TEST_F(DesignTabFrames, RelativeShapeEntriesOverMixedApplyPerLayer) {
    const auto type_into = [&](UiId id, std::string_view text) {
        const UiRect f = widget(ui_id_child(id, "field"));
        click({(f.x0 + f.x1) / 2, (f.y0 + f.y1) / 2});
        type(text);
        enter();
    };
    const auto node = [&](NodeId id) { return doc_node(*tab().document, id); };
    EllipseKind quarter, half;
    quarter.sweep = kPi / 2;
    quarter.inner = 0.1;
    half.sweep = kPi;
    half.inner = 0.3;
    const NodeId e1 = add(quarter, 0, 0, 10, 10), e2 = add(half, 20, 0, 10, 10);
    tab().selection = {e1, e2};
    started();
    frame();
    type_into(ui_id("arc", "arcSweep"), "+10");  // 25 % and 50 % of a turn
    EXPECT_NEAR(node(e1)->as<EllipseKind>()->sweep, 0.35 * 2 * kPi, 1e-9);
    EXPECT_NEAR(node(e2)->as<EllipseKind>()->sweep, 0.60 * 2 * kPi, 1e-9);
    EXPECT_EQ(depth(), 1u);
    type_into(ui_id("arc", "arcInner"), "*2");
    EXPECT_NEAR(node(e1)->as<EllipseKind>()->inner, 0.2, 1e-9);
    EXPECT_NEAR(node(e2)->as<EllipseKind>()->inner, 0.6, 1e-9);
    EXPECT_EQ(depth(), 2u);

    StarKind five, six;
    five.count = 5;
    five.inner_ratio = 0.4;
    six.count = 6;
    six.inner_ratio = 0.5;
    const NodeId s1 = add(five, 40, 0, 10, 10), s2 = add(six, 60, 0, 10, 10);
    tab().selection = {s1, s2};
    frame();
    frame();
    type_into(ui_id("pts_count"), "+1");
    EXPECT_EQ(node(s1)->as<StarKind>()->count, 6u);
    EXPECT_EQ(node(s2)->as<StarKind>()->count, 7u);
    type_into(ui_id("pts_ratio"), "/2");
    EXPECT_NEAR(node(s1)->as<StarKind>()->inner_ratio, 0.2, 1e-9);
    EXPECT_NEAR(node(s2)->as<StarKind>()->inner_ratio, 0.25, 1e-9);
    EXPECT_EQ(depth(), 4u);
    EXPECT_EQ(engine_undo_labels(ui_engine(ui), window_tab_id(ui, 0), 1).at(0), "Edit");
}

TEST_F(DesignTabFrames, ThePageFieldSetsTheBackground) {
    started();
    frame();
    const UiRect f = widget(ui_id_child(ui_id("pagebg"), "click"));
    ASSERT_GT(f.width(), 0);
    click({(f.x0 + f.x1) / 2, (f.y0 + f.y1) / 2});
    type("FF0000");
    enter();
    const auto* p = doc_node(*tab().document, page)->as<PageKind>();
    EXPECT_EQ(doc_color_hex(p->background), "#FF0000");
    EXPECT_EQ(depth(), 1u);
    // Text that is not a colour runs nothing.
    click({(f.x0 + f.x1) / 2, (f.y0 + f.y1) / 2});
    type("xyz");
    enter();
    EXPECT_EQ(depth(), 1u);
}

TEST_F(DesignTabFrames, AlignLeftActsOnTheSelection) {
    const NodeId a = add(RectangleKind{}, 10, 0, 20, 20), b = add(RectangleKind{}, 50, 40, 20, 20);
    tab().selection = {a, b};
    started();
    frame();
    // The alignment row sits above the "Position" label row and the X field's row.
    const UiRect x = widget(ui_id_child(ui_id("pos_x"), "field"));
    const UiRect lead = widget(ui_id_child(ui_id("pos_x"), "lead"));
    const float c = x.x1 - lead.x0;
    click({lead.x0 + c / 6, x.y0 - 38});
    EXPECT_EQ(engine_command_log(ui_engine(ui)).back().id, "align.left");
    EXPECT_EQ(doc_node(*tab().document, b)->transform.e(), 10);
    EXPECT_EQ(depth(), 1u);
}

TEST_F(DesignTabFrames, APresetMakesAFrameAndReturnsToMove) {
    started();
    frame();
    // The page section's first row gives the body's top: its field sits 40 + 4 below it.
    const UiRect f = widget(ui_id_child(ui_id("pagebg"), "click"));
    const float top = f.y0 - 44, x = f.x0 + 40;
    ASSERT_TRUE(ui_engine(ui).execute("tool.set", Json{{"tool", "frame"}}).has_value());
    frame();
    frame();
    // "Frame" header 40, Phone open (32 and 7 rows of 28), Tablet 32, then Desktop.
    click({x, top + 40 + 32 + 7 * 28 + 32 + 16});
    EXPECT_TRUE(ui_mem_get_bool(ctx, ui_id("preset_cat", "Desktop")).value_or(false));
    click({x, top + 300 + 32 + 3 * 28 + 14});  // its fourth row, "Desktop"
    const DocTab& t = tab();
    ASSERT_EQ(t.selection.size(), 1u);
    const Node* made = doc_node(*t.document, t.selection[0]);
    ASSERT_TRUE(made && made->is<FrameKind>());
    EXPECT_EQ(made->width, 1440);
    EXPECT_EQ(made->height, 1024);
    EXPECT_EQ(ui_engine(ui).tools().active, tool_kind::Move);
    EXPECT_EQ(engine_command_log(ui_engine(ui)).back().id, "view.zoomSelection");
}

TEST_F(DesignTabFrames, PositionInsideAnInstanceTakesNoInput) {
    const NodeId inst = add(InstanceKind{}, 0, 0, 100, 100);
    const NodeId a = add(RectangleKind{}, 10, 0, 20, 20, inst), b = add(RectangleKind{}, 50, 40, 20, 20, inst);
    tab().selection = {a, b};
    started();
    frame();
    const UiRect x = widget(ui_id_child(ui_id("pos_x"), "field"));
    const UiRect lead = widget(ui_id_child(ui_id("pos_x"), "lead"));
    click({lead.x0 + (x.x1 - lead.x0) / 6, x.y0 - 38});  // "Align left"
    click({(x.x0 + x.x1) / 2, (x.y0 + x.y1) / 2});
    type("40");
    enter();  // not taken by the faded field, so the canvas's Enter may act on the selection
    for (const LogEntry& e : engine_command_log(ui_engine(ui)))
        EXPECT_TRUE(e.id != "align.left" && e.id != "node.set") << "the faded section ran " << e.id;
    EXPECT_EQ(doc_node(*tab().document, b)->transform.e(), 50);
}

// The kind menu drawn in a plain window: the current kind only closes, the other converts.
TEST_F(DesignTabFrames, ConvertKindMenuRunsOnlyTheOtherKind) {
    const NodeId g = add(GroupKind{}, 0, 0, 10, 10);
    add(RectangleKind{}, 0, 0, 5, 5, g);
    const NodeId ids[] = {g};
    auto draw = [&](UiVec2 at, bool down, std::vector<UiEvent> events) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = ImVec2(at.x, at.y);
        io.MouseDown[0] = down;
        for (UiEvent& e : events) ui_push_event(ctx, 0, std::move(e));
        ui_frame_begin(ctx, 0, time, false);
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(200, 100));
        ImGui::Begin("menu_test", nullptr, ImGuiWindowFlags_NoDecoration);
        convert_kind_menu(main_window_frame(ui), ctx, ids, false);
        ImGui::End();
        ImGui::Render();
        time += 1.0 / 60;
    };
    auto click_row = [&](int row) {
        const UiVec2 at{50, 13.0f + 26.0f * static_cast<float>(row)};
        draw(at, false, {zelto::test::moved(at)});
        draw(at, true, {zelto::test::button(UiButton::primary, true, at)});
        draw(at, false, {zelto::test::button(UiButton::primary, false, at)});
    };
    draw({0, 0}, false, {});
    click_row(1);  // "Group": the current kind
    EXPECT_TRUE(doc_node(*tab().document, g)->is<GroupKind>());
    EXPECT_EQ(depth(), 0u);
    click_row(0);  // "Frame"
    EXPECT_EQ(engine_command_log(ui_engine(ui)).back().id, "object.convertToFrame");
    EXPECT_TRUE(doc_node(*tab().document, g)->is<FrameKind>());
    EXPECT_EQ(depth(), 1u);
    EXPECT_EQ(gradient_stop_label(2, Color{0.2f, 0.4f, 1.0f, 0.5f}), "Stop 3  3366FF");
}

}  // namespace
}  // namespace zelto::shell
