// Every interface text the Design tab and the component panel look up while drawing, over selections that
// open each of their sections, is in every language's table (or its fallback's). A text only English
// knows stays English on a translated screen.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "fixtures/tr_lookups.hpp"
#include "panels/right/design/component_panel_fixture.hpp"
#include "i18n/translate_watch.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_ui.hpp"

namespace zelto::shell::test {
namespace {

struct DesignTabTexts : ComponentFrames {
    LookedUp seen;
    void SetUp() override {
        ComponentFrames::SetUp();
        ui_tr_watch_lookups(&seen);
    }
    void TearDown() override {
        ui_tr_watch_lookups(nullptr);
        ComponentFrames::TearDown();
    }
    void look_at(std::string what, std::vector<NodeId> ids) {
        seen.now = std::move(what);
        tab().selection = std::move(ids);
        for (int i = 0; i < 3; ++i) frame();
    }
};

TEST_F(DesignTabTexts, EveryTextDrawnIsInEveryLanguagesTable) {
    // A collection with two modes gives frames their mode rows ("Auto (Mode 1)").
    run("variable.createCollection", Json{{"name", "Theme"}, {"modes", Json::array({"Mode 1", "Mode 2"})}});
    const NodeId rect = add(RectangleKind{}, 0, 600, 80, 40);
    const NodeId ellipse = add(EllipseKind{}, 100, 600, 40, 40);
    const NodeId star = add(StarKind{}, 160, 600, 40, 40);
    const NodeId text = add(TextData{}, 220, 600, 80, 20);
    const NodeId section = add(SectionKind{}, 0, 800, 300, 200);
    const NodeId stack = add(FrameKind{}, 400, 600, 200, 100);
    edit(stack).set_layout(AutoLayout{});
    const NodeId in_stack = add(RectangleKind{}, 0, 0, 20, 20, stack);
    const NodeId plain = add(FrameKind{}, 700, 600, 100, 100);
    started();
    struct Look {
        const char* what;
        std::vector<NodeId> ids;
    };
    const std::vector<Look> looks = {
        {"nothing selected", {}},
        {"a rectangle", {rect}},
        {"an ellipse", {ellipse}},
        {"a star", {star}},
        {"a text", {text}},
        {"a section", {section}},
        {"an auto layout frame", {stack}},
        {"a layer in an auto layout frame", {in_stack}},
        {"a frame", {plain}},
        {"two layers", {rect, ellipse}},
        {"a main component", {card}},
        {"a layer of a main component", {label}},
        {"an instance", {inst}},
        {"a component and its instance", {card, inst}},
    };
    for (const Look& l : looks) look_at(l.what, l.ids);
    ASSERT_GT(seen.keys.size(), 50u) << "the watch saw the panels' texts";
    ASSERT_TRUE(seen.keys.contains("Rotation") && seen.keys.contains("Auto ({mode})"));

    expect_in_every_table(seen);
}

// The Inspect tab's section and row names come from the engine: each one drawn is in every table too.
TEST_F(DesignTabTexts, EveryTextTheInspectTabDrawsIsInEveryLanguagesTable) {
    const NodeId stack = add(FrameKind{}, 400, 600, 200, 100);
    AutoLayout wrapped;
    wrapped.mode = LayoutMode::horizontal;
    wrapped.wrap = true;
    edit(stack).set_layout(wrapped);
    const NodeId in_stack = add(RectangleKind{}, 0, 0, 20, 20, stack);
    const NodeId text = add(TextData{}, 220, 600, 80, 20);
    started();
    ui.main_window.panels.right_tab = RightTab::Inspect;
    look_at("an auto layout frame in the Inspect tab", {stack});
    look_at("a layer in an auto layout frame in the Inspect tab", {in_stack});
    look_at("a text in the Inspect tab", {text});
    ASSERT_TRUE(seen.keys.contains("Direction")) << "the watch saw the auto layout section's rows";
    expect_in_every_table(seen);
}

}  // namespace
}  // namespace zelto::shell::test
