// The rail, the left panel and the layers list driven through whole frames: the commands they run are
// read back from the engine's command log.
#include <gtest/gtest.h>

#include "fixtures/frame_fixture.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/ui/state/layers.hpp"
#include "panels/layers/internal.hpp"
#include "zelto/ui/panels/layers/layers.hpp"
#include "zelto/ui/shell/main_layout.hpp"
#include "state/panel_widths.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/versions.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "current_tab_steps.hpp"

namespace zelto::shell {
namespace {

struct Layers : test::FrameFixture {
    NodeId f1 = 0, f2 = 0, f3 = 0;

    void SetUp() override {
        FrameFixture::SetUp();
        ImGuiIO& io = ImGui::GetIO();
        for (int k : {ImGuiKey_Enter, ImGuiKey_Escape, ImGuiKey_Tab, ImGuiKey_Backspace}) io.KeyMap[k] = k;
        // Three frames with children; the list shows the top-most first: F3, F2, F1.
        f1 = named(FrameKind{}, "F1");
        f2 = named(FrameKind{}, "F2");
        f3 = named(FrameKind{}, "F3");
        for (NodeId f : {f1, f2, f3}) named(RectangleKind{}, "child", f);
        started();
    }
    NodeId named(NodeKind kind, std::string name, NodeId parent = 0) {
        auto id = doc_create_node(doc_mut(tab()), parent ? parent : page, std::move(kind), std::move(name), 0, 0, 50, 50);
        if (!id) throw std::runtime_error(id.error().message());
        return *id;
    }
    // The commands run since the last call, by id.
    std::vector<std::string> ran() {
        std::vector<std::string> out;
        const std::vector<LogEntry>& log = engine_command_log(ui.engine);
        for (std::size_t i = seen_; i < log.size(); ++i) out.push_back(log[i].id);
        seen_ = log.size();
        return out;
    }
    const Json& last_args() const { return engine_command_log(ui.engine).back().args; }

    // Places of the panel, from its fixed sizes.
    static constexpr float kPanelX = kRailWidth;
    float pages_bottom() const {
        const auto pages = static_cast<float>(tab_const().document->pages.size());
        return kTabBarHeight + kLeftHeaderHeight + kPagesRowHeight + (ui.main_window.layers->pages_expanded ? pages * kPageRowHeight + 1 : 0);
    }
    const DocTab& tab_const() const { return *ui.engine.active_tab(); }
    UiVec2 row(std::size_t i, float dy = 16) const {
        const float pitch = kLayerRowHeight + ImGui::GetStyle().ItemSpacing.y;
        float top = pages_bottom() + kLayersHeaderHeight + (ui.main_window.layers->search_open ? kLayerSearchRowHeight : 0);
        return {kPanelX + 100, top + static_cast<float>(i) * pitch + dy};
    }
    UiVec2 page_row(std::size_t i) const {
        return {kPanelX + 100, kTabBarHeight + kLeftHeaderHeight + kPagesRowHeight + static_cast<float>(i) * kPageRowHeight + 16};
    }
    UiVec2 rail_tab(std::size_t i) const { return {kRailWidth / 2, kTabBarHeight + 64 + 60 * static_cast<float>(i) + 20}; }
    UiVec2 eye(std::size_t i) const { return {kPanelX + ui.main_window.panels.panel_widths[0] - 8 - 14, row(i).y}; }
    void key(std::string name, int toolkit_key, UiMods m = {}) {
        ImGuiIO& io = ImGui::GetIO();
        io.KeysDown[toolkit_key] = true;
        io.KeyShift = m.shift;
        frame(std::nullopt, false, {zelto::test::key(std::move(name), m)});
        io.KeysDown[toolkit_key] = false;
        io.KeyShift = false;
        frame();
    }
    // Press at `from`, move there in steps with the button down, release at `to`.
    void drag(UiVec2 from, UiVec2 to) {
        frame(from, false);
        frame(from, true);
        for (int s = 1; s <= 4; ++s) {
            const float k = static_cast<float>(s) / 4;
            frame(UiVec2{from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k}, true);
        }
        frame(to, true);
        frame(to, false);
        frame(to, false);
    }
    void with_mods(bool shift, bool ctrl, UiVec2 at) {
        ImGuiIO& io = ImGui::GetIO();
        io.KeyShift = shift;
        io.KeyCtrl = ctrl;
        click(at);
        io.KeyShift = false;
        io.KeyCtrl = false;
    }

private:
    std::size_t seen_ = 0;
};

TEST_F(Layers, RailTabsSwitchCollapseAndClose) {
    struct Step {
        const char* name;
        std::size_t tab;
        LeftTab want_tab;
        bool collapsed;
    };
    // File is selected at the start: a click on it hides the panel, the next shows it again.
    const Step steps[] = {
        {"file again hides", 0, LeftTab::File, true},    {"file shows", 0, LeftTab::File, false},
        {"assets", 1, LeftTab::Assets, false},           {"assets again hides", 1, LeftTab::Assets, true},
        {"assets shows", 1, LeftTab::Assets, false},     {"back to file", 0, LeftTab::File, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        click(rail_tab(s.tab));
        EXPECT_EQ(ui.main_window.layers->tab, s.want_tab);
        EXPECT_EQ(ui.main_window.layers->collapsed, s.collapsed);
    }
    // With the version history open no tab is selected: File shows the layers and closes it.
    ui.main_window.versions->version_history_open = true;
    click(rail_tab(0));
    EXPECT_FALSE(ui.main_window.versions->version_history_open);
    EXPECT_FALSE(ui.main_window.layers->collapsed);
    // Variables opens its window and changes nothing else; a second click leaves it as it is.
    click(rail_tab(2));
    ASSERT_TRUE(ui.main_window.pickers.variables.has_value());
    ui.main_window.pickers.variables->search = "kept";
    click(rail_tab(2));
    ASSERT_TRUE(ui.main_window.pickers.variables.has_value());
    EXPECT_EQ(ui.main_window.pickers.variables->search, "kept");
    ui.main_window.pickers.variables.reset();
    EXPECT_EQ(ui.main_window.layers->tab, LeftTab::File);
    EXPECT_FALSE(ui.main_window.layers->collapsed);
    // The panel's own collapse button.
    click({kPanelX + ui.main_window.panels.panel_widths[0] - 24, kTabBarHeight + 24});
    EXPECT_TRUE(ui.main_window.layers->collapsed);
}

TEST_F(Layers, ClicksSelectWithShiftRangesAndCtrlToggles) {
    click(row(0));
    EXPECT_EQ(tab().selection, (std::vector<NodeId>{f3}));
    EXPECT_EQ(ran(), (std::vector<std::string>{"select.set"}));
    EXPECT_TRUE(ui.main_window.layers->keyboard_focus);
    with_mods(true, false, row(2));
    EXPECT_EQ(tab().selection, (std::vector<NodeId>{f3, f2, f1}));
    with_mods(false, true, row(1));
    EXPECT_EQ(tab().selection, (std::vector<NodeId>{f3, f1}));
    // A click in the list takes the selection as seen: the list does not scroll to it.
    EXPECT_EQ(ui.main_window.layers->selection_seen, tab().selection);
    // The empty space under the rows clears the selection.
    click(row(8));
    EXPECT_TRUE(tab().selection.empty());
    EXPECT_EQ(ran().back(), "select.none");
}

TEST_F(Layers, ASelectionMadeElsewhereOpensItsAncestors) {
    const NodeId inner = named(GroupKind{}, "inner", f2);
    const NodeId deep = named(RectangleKind{}, "deep", inner);
    engine_set_selection(ui.engine, {deep});
    frame();
    EXPECT_TRUE(ui.main_window.layers->expanded.contains(f2));
    EXPECT_TRUE(ui.main_window.layers->expanded.contains(inner));
    EXPECT_FALSE(ui.main_window.layers->expanded.contains(page));
    // Rows now: F3, F2, inner, deep, child (of F2), F1: the deep layer's row shows as selected.
    EXPECT_EQ(layers_current_rows(main_window_frame(ui))[3].id, deep);
    EXPECT_TRUE(ui.main_window.layers->selected.contains(deep));
}

TEST_F(Layers, TrianglesExpandAndAltExpandsTheWholeBranch) {
    const NodeId inner = named(GroupKind{}, "inner", f3);
    named(RectangleKind{}, "deep", inner);
    frame();
    const UiVec2 tri{kPanelX + 8 + 4 + 6, row(0).y};
    click(tri);
    EXPECT_TRUE(ui.main_window.layers->expanded.contains(f3));
    click(tri);
    EXPECT_FALSE(ui.main_window.layers->expanded.contains(f3));
    ImGui::GetIO().KeyAlt = true;
    click(tri);
    ImGui::GetIO().KeyAlt = false;
    EXPECT_TRUE(ui.main_window.layers->expanded.contains(f3));
    EXPECT_TRUE(ui.main_window.layers->expanded.contains(inner));
    EXPECT_TRUE(ran().empty());  // expanding is the list's own state: no command
}

TEST_F(Layers, EyeAndLockClicksAndSweeps) {
    frame(row(0));
    click(eye(0));
    EXPECT_FALSE(doc_node(*tab().document, f3)->visible);
    EXPECT_EQ(ran(), (std::vector<std::string>{"object.toggleVisible"}));
    EXPECT_EQ(last_args(), (Json{{"ids", {f3}}}));
    // A hidden layer keeps its eye without hovering; a sweep from it down two rows shows them all.
    drag(eye(0), eye(2));
    EXPECT_EQ(ran(), (std::vector<std::string>{"object.toggleVisible"}));
    EXPECT_EQ(last_args(), (Json{{"ids", {f3, f2, f1}}, {"visible", true}}));
    for (NodeId f : {f1, f2, f3}) EXPECT_TRUE(doc_node(*tab().document, f)->visible);
    // A lock sweep over two rows.
    const UiVec2 lock0{eye(0).x - 22, row(0).y}, lock1{eye(0).x - 22, row(1).y};
    drag(lock0, lock1);
    EXPECT_EQ(last_args(), (Json{{"ids", {f3, f2}}, {"locked", true}}));
    EXPECT_TRUE(doc_node(*tab().document, f2)->locked);
}

TEST_F(Layers, DoubleClickRenamesAndTabMovesOn) {
    click(row(1));
    click(row(1));
    EXPECT_EQ(ui.main_window.layers->rename.node, f2);
    frame();
    EXPECT_EQ(ui.main_window.layers->rename.stage, RenameStage::Editing);
    key("Tab", ImGuiKey_Tab);
    EXPECT_EQ(ui.main_window.layers->rename.node, f1);
    EXPECT_EQ(tab().selection, (std::vector<NodeId>{f1}));
    frame();
    EXPECT_EQ(ui.main_window.layers->rename.stage, RenameStage::Editing);
    // Tab on the last row does nothing; Shift+Tab goes back.
    key("Tab", ImGuiKey_Tab);
    EXPECT_EQ(ui.main_window.layers->rename.node, f1);
    key("Tab", ImGuiKey_Tab, zelto::test::mods(false, true));
    EXPECT_EQ(ui.main_window.layers->rename.node, f2);
    // Escape cancels: nothing renamed.
    frame();
    key("Escape", ImGuiKey_Escape);
    EXPECT_EQ(ui.main_window.layers->rename.stage, RenameStage::None);
    EXPECT_EQ(doc_node(*tab().document, f2)->name, "F2");
    // The "layers.rename" path starts a rename the same way and it commits through object.rename.
    layer_start_rename(main_window_frame(ui), f3);
    frame();
    frame();
    ImGui::GetIO().AddInputCharacter('Z');
    frame(std::nullopt, false, {[] { UiEvent e; e.kind = UiEventKind::text; e.text = "Z"; return e; }()});
    key("Enter", ImGuiKey_Enter);
    EXPECT_EQ(doc_node(*tab().document, f3)->name, "Z");
    EXPECT_EQ(engine_command_log(ui.engine).back().id, "object.rename");
}

// Under a slow frame both clicks of a double click can reach the toolkit while its button still reads
// down: it sees one long press. The platform's click count on the event list still tells.
TEST_F(Layers, ADoubleClickTheToolkitSeesAsOneHeldPressStillRenames) {
    using zelto::test::button;
    const UiVec2 at = row(1);
    frame(at, false);
    frame(at, true, {button(UiButton::primary, true, at)});
    frame(at, true,
          {button(UiButton::primary, false, at, 1), button(UiButton::primary, true, at), button(UiButton::primary, false, at, 2)});
    EXPECT_EQ(ui.main_window.layers->rename.node, f2);
    EXPECT_EQ(ui.main_window.layers->rename.stage, RenameStage::WaitingForFocus);
}

TEST_F(Layers, DragsReparentIntoFramesAndMoveToPages) {
    // F1's row dragged onto the middle of F3's row goes inside F3.
    drag(row(2), row(0, 16));
    EXPECT_EQ(doc_node(*tab().document, f1)->parent, std::optional<NodeId>(f3));
    EXPECT_EQ(ran().back(), "node.reparent");
    EXPECT_FALSE(ui_slot_is_set<NodeId>(ctx, ui_id(slot::kLayerDrag)));
    // A second page, and F2 dropped on its row: it moves there and the toast names the page.
    ASSERT_TRUE(shell_run_command(main_window_frame(ui), "page.add", Json::object()));
    ASSERT_TRUE(shell_run_command(main_window_frame(ui), "page.select", Json{{"id", page}}));
    frame();
    const NodeId page2 = tab().document->pages.back();
    drag(row(1), page_row(1));
    EXPECT_EQ(doc_page_of(*tab().document, f2), std::optional<NodeId>(page2));
    ASSERT_TRUE(ui.status);
    EXPECT_EQ(ui.status->text, "Moved to Page 2");
    // Escape during a drag cancels it: nothing moves.
    const auto before = tab().document;
    frame(row(0), false);
    frame(row(0), true);
    frame(row(1, 30), true);
    frame(row(1, 30), true, {zelto::test::key("Escape")});
    frame(row(1, 30), false);
    EXPECT_EQ(tab().document, before);
}

TEST_F(Layers, HoldingADraggedLayerOverACollapsedFrameOpensIt) {
    frame(row(2), false);
    frame(row(2), true);
    frame(row(1, 30), true);
    for (int i = 0; i < 30; ++i) frame(row(0, 16), true);  // half a second over F3's middle
    EXPECT_FALSE(ui.main_window.layers->expanded.contains(f3));
    for (int i = 0; i < 12; ++i) frame(row(0, 16), true);
    EXPECT_TRUE(ui.main_window.layers->expanded.contains(f3));
    frame(row(0, 16), true, {zelto::test::key("Escape")});
    frame(row(0, 16), false);
    EXPECT_EQ(doc_node(*tab().document, f1)->parent, std::optional<NodeId>(page));  // cancelled: nothing moved
}

TEST_F(Layers, PagesSelectRenameAndAdd) {
    ASSERT_TRUE(shell_run_command(main_window_frame(ui), "page.add", Json::object()));
    ASSERT_TRUE(shell_run_command(main_window_frame(ui), "page.select", Json{{"id", page}}));
    frame();
    ran();
    click(page_row(0));  // the current page: nothing runs
    EXPECT_TRUE(ran().empty());
    click(page_row(1));
    EXPECT_EQ(ran(), (std::vector<std::string>{"page.select"}));
    EXPECT_NE(tab().page, page);
    // Add page button.
    click({kPanelX + ui.main_window.panels.panel_widths[0] - 22, kTabBarHeight + kLeftHeaderHeight + 20});
    EXPECT_EQ(ran(), (std::vector<std::string>{"page.add"}));
    // The Pages row folds the list away.
    click({kPanelX + 40, kTabBarHeight + kLeftHeaderHeight + 20});
    EXPECT_FALSE(ui.main_window.layers->pages_expanded);
    // Find opens the find-and-replace bar empty.
    ui.main_window.dialogs.find_replace = std::pair<std::string, std::string>{"old", "new"};
    click({kPanelX + ui.main_window.panels.panel_widths[0] - 50, kTabBarHeight + kLeftHeaderHeight + 20});
    EXPECT_EQ(ui.main_window.dialogs.find_replace, (std::pair<std::string, std::string>{}));
}

TEST_F(Layers, SearchOpensEmptyAndFilters) {
    ui.main_window.layers->search = "stale";
    click({kPanelX + ui.main_window.panels.panel_widths[0] - 22, pages_bottom() + 20});
    EXPECT_TRUE(ui.main_window.layers->search_open);
    EXPECT_TRUE(ui.main_window.layers->search.empty());
    frame();
    for (char c : std::string("  F2")) {
        ImGui::GetIO().AddInputCharacter(static_cast<unsigned>(c));
        UiEvent e;
        e.kind = UiEventKind::text;
        e.text = std::string(1, c);
        frame(std::nullopt, false, {e});
    }
    EXPECT_EQ(ui.main_window.layers->search, "  F2");
    const auto rows = layers_current_rows(main_window_frame(ui));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, f2);
    click(row(0));
    EXPECT_EQ(tab().selection, (std::vector<NodeId>{f2}));
}

TEST_F(Layers, ArrowNavigationRunsThroughTheSelection) {
    EXPECT_TRUE(ui_layers_navigate(main_window_frame(ui), 0, false));
    EXPECT_EQ(tab().selection, (std::vector<NodeId>{f3}));
    EXPECT_TRUE(ui_layers_navigate(main_window_frame(ui), 0, true));
    EXPECT_EQ(tab().selection, (std::vector<NodeId>{f3, f2}));
    EXPECT_TRUE(ui_layers_navigate(main_window_frame(ui), 2, false));  // expands the last selected layer
    EXPECT_TRUE(ui.main_window.layers->expanded.contains(f2));
    EXPECT_FALSE(ui_layers_navigate(main_window_frame(ui), 4, false));
    // The shell's region navigation hands the arrow keys over by name.
    const A11yNavHooks hooks = shell_nav_hooks(main_window_frame(ui));
    const auto& arrow = hooks.layer_arrow;
    EXPECT_TRUE(arrow(ui, "ArrowUp", false));
    EXPECT_EQ(tab().selection, (std::vector<NodeId>{f3}));
    EXPECT_TRUE(arrow(ui, "ArrowDown", true));
    EXPECT_EQ(tab().selection, (std::vector<NodeId>{f3, f2}));
    EXPECT_FALSE(arrow(ui, "Tab", false));
    engine_show_tab(ui.engine, ui.engine.tabs().size());
    EXPECT_FALSE(ui_layers_navigate(main_window_frame(ui), 0, false));
}

TEST_F(Layers, RequestsRunInOrderAndTheClickComesLast) {
    const std::vector<LayerRow> rows = layers_current_rows(main_window_frame(ui));
    ran();
    LayerRequests req;
    req.hovered = f1;
    req.toggle = f2;
    req.eye = f1;
    req.rename = {f2, "Renamed"};
    req.click = LayerClick{f1, {}};
    layers_apply(main_window_frame(ui), rows, req);
    EXPECT_EQ(ran(), (std::vector<std::string>{"object.toggleVisible", "object.rename", "select.set"}));
    EXPECT_EQ(tab().hovered, std::optional<NodeId>(f1));
    EXPECT_TRUE(ui.main_window.layers->expanded.contains(f2));
    EXPECT_EQ(tab().selection, (std::vector<NodeId>{f1}));
    EXPECT_EQ(doc_node(*tab().document, f2)->name, "Renamed");
}

}  // namespace
}  // namespace zelto::shell
