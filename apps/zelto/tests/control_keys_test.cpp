// ui.key and ui.type: the keyboard layer's decision for one key, made and carried out in the request.
#include <gtest/gtest.h>

#include "control_fixture.hpp"
#include "zelto/engine/app_actions.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/tab_selection.hpp"
#include "zelto/engine/tools/tool_kinds.hpp"
#include "zelto/ui/dialogs/dialogs.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/engine/prefs.hpp"

namespace zelto {
namespace {

struct UiKey : test::ControlCalls {
    Json rect;
    void SetUp() override {
        rect = run("node.create", Json{{"type", "rectangle"}, {"x", 0}, {"y", 0}, {"width", 40}, {"height", 30}});
    }
    Json node() { return ok("node.get", Json{{"id", rect["id"]}}); }
};

TEST_F(UiKey, ArgumentErrors) {
    for (const Json& p : {Json::object(), Json{{"key", 1}}, Json::array()}) EXPECT_EQ(error_of("ui.key", p), "`key` required");
    for (const Json& p : {Json::object(), Json{{"text", true}}}) EXPECT_EQ(error_of("ui.type", p), "`text` required");
    // Nothing is being edited: the text editor's own refusal.
    const std::string typed = error_of("ui.type", Json{{"text", "a\r\nb"}});
    EXPECT_EQ(typed, "not editing text");
}

TEST_F(UiKey, ArrowsNudgeTheSelectionOrItsSize) {
    const Json before = node();
    const double big = ui->engine.prefs().nudge_big;
    ok("ui.key", Json{{"key", "ArrowRight"}, {"shift", true}});
    EXPECT_DOUBLE_EQ(node()["x"].get<double>(), before["x"].get<double>() + big);
    ok("ui.key", Json{{"key", "Down"}});
    EXPECT_DOUBLE_EQ(node()["y"].get<double>(), before["y"].get<double>() + 1);
    ok("ui.key", Json{{"key", "ArrowRight"}, {"ctrl", true}});
    EXPECT_DOUBLE_EQ(node()["width"].get<double>(), before["width"].get<double>() + 1);
    // Alt plays no part in a nudge.
    ok("ui.key", Json{{"key", "ArrowLeft"}, {"alt", true}});
    EXPECT_DOUBLE_EQ(node()["x"].get<double>(), before["x"].get<double>() + big - 1);
}

TEST_F(UiKey, ShortcutsRunTheirActionAndUnknownKeysSaySo) {
    const AppAction* all = engine_action_for_key(true, false, "A", PressedMods{false, false, true, false});
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(ok("ui.key", Json{{"key", "A"}, {"cmd", true}}), (Json{{"command", std::string(all->id)}}));
    // A digit sets the opacity; with a modifier held it is no opacity key.
    EXPECT_EQ(ok("ui.key", Json{{"key", "5"}}), (Json{{"opacity", true}}));
    EXPECT_NEAR(node()["opacity"].get<double>(), 0.5, 1e-6);
    if (!engine_action_for_key(true, false, "5", PressedMods{false, true, false, false})) {
        EXPECT_EQ(error_of("ui.key", Json{{"key", "5"}, {"alt", true}}), "no shortcut `5`");
    }
    EXPECT_EQ(error_of("ui.key", Json{{"key", "NoSuchKey"}}), "unknown key `NoSuchKey`");
}

TEST_F(UiKey, WhileTextIsEditedKeysGoToTheEditorUnlessAnActionTakesThem) {
    ui->engine.active_tab()->text_edit = TextEditState{};
    ui->engine.active_tab()->text_edit->node = rect["id"].get<NodeId>();
    const PressedMods cmd{false, false, true, false};
    // A key with Cmd that the text-editing context binds.
    std::string key;
    const AppAction* a = nullptr;
    for (const char* k : {"B", "I", "U", "Z", "A", "C", "V", "Enter", "K"})
        if ((a = engine_action_for_key(true, true, k, cmd))) {
            key = k;
            break;
        }
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(ok("ui.key", Json{{"key", key}, {"cmd", true}}), (Json{{"command", std::string(a->id)}}));
    // Without alt, cmd or ctrl the key is the editor's, whose refusal is the answer.
    const std::string e = error_of("ui.key", Json{{"key", key}});
    EXPECT_NE(e.find("is not a text layer"), std::string::npos) << e;
}

TEST_F(UiKey, EscapeClosesTheTopmostDialogOrThePaletteBeforeTheCanvasSeesIt) {
    engine_set_selection(*ui->engine.active_tab(), {rect["id"].get<NodeId>()});
    shell::WindowUi& w = ui->main_window;
    w.dialogs.about_open = true;
    w.dialogs.preferences_open = true;
    // With Ctrl held the dialogs' rule does not take the key.
    (void)call("ui.key", Json{{"key", "Escape"}, {"ctrl", true}});
    EXPECT_TRUE(w.dialogs.preferences_open);
    EXPECT_EQ(ok("ui.key", Json{{"key", "Escape"}}), (Json{{"ok", true}}));
    EXPECT_FALSE(w.dialogs.preferences_open);
    EXPECT_TRUE(w.dialogs.about_open);
    EXPECT_EQ(engine_selection_ids(ui->engine, window_tab_id(*ui, 0)).size(), 1u);
    EXPECT_EQ(ok("ui.key", Json{{"key", "Escape"}, {"shift", true}}), (Json{{"ok", true}}));
    EXPECT_FALSE(w.dialogs.about_open);
    EXPECT_EQ(engine_selection_ids(ui->engine, window_tab_id(*ui, 0)).size(), 1u);
    // The action palette, with no dialog over it, closes next.
    w.menus.palette_query = "zoom";
    EXPECT_EQ(ok("ui.key", Json{{"key", "Escape"}}), (Json{{"ok", true}}));
    EXPECT_FALSE(w.menus.palette_query);
    EXPECT_EQ(engine_selection_ids(ui->engine, window_tab_id(*ui, 0)).size(), 1u);
    // No dialog or palette left: Escape is the canvas's again and clears the selection.
    EXPECT_FALSE(shell::dialog_escape_target(w));
    (void)call("ui.key", Json{{"key", "Escape"}});
    EXPECT_TRUE(engine_selection_ids(ui->engine, window_tab_id(*ui, 0)).empty());
}

}  // namespace
}  // namespace zelto
