// The preferences and colour profile dialogs: what their rows show and the commands they run.
#include <gtest/gtest.h>

#include "dialogs/dialog_fixture.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/ui/dialogs/dialogs.hpp"
#include "zelto/ui/keyboard/a11y_nav.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/live_wiring.hpp"
#include "a11y/node.hpp"

namespace zelto::shell {
namespace {

using test::DialogFrames;

TEST(PreferencesDialog, LanguageAndThemeChoicesIgnoreCase) {
    struct Case {
        const char* stored;
        const char* choice;
        bool selected;
    };
    const Case cases[] = {{"system", "system", true}, {"SYSTEM", "system", true}, {"System", "system", true},
                          {"pt-br", "pt-BR", true},   {"de", "de-AT", false},     {"", "system", false},
                          {"light", "Light", true},   {"dark", "Light", false}};
    for (const Case& c : cases) EXPECT_EQ(prefs_language_selected(c.stored, c.choice), c.selected) << c.stored << " " << c.choice;
}

struct PrefsFrames : DialogFrames {
    // "System" names a theme and a language: the language row is the lower one.
    const A11yNode* language_system() {
        const A11yNode* found = nullptr;
        for (const auto& [id, n] : ctx.current().a11y->nodes)
            if (n.label == "System" && n.bounds && (!found || n.bounds->y0 > found->bounds->y0)) found = &n;
        return found;
    }
};

TEST_F(PrefsFrames, PreferenceRowsRunTheirCommands) {
    main_window_frame(ui).win.dialogs.preferences_open = true;
    const bool keep = ui_engine(ui).prefs().keep_tool;
    EXPECT_TRUE(press("Keep tool selected after use", "###preferences"));
    EXPECT_EQ(ui_engine(ui).prefs().keep_tool, !keep);
    // A language chosen by its native name; the word system in any case shows as "System".
    EXPECT_TRUE(press("Deutsch", "###preferences"));
    EXPECT_EQ(ui_engine(ui).prefs().language, "de");
    engine_prefs(ui_engine(ui)).language = "en";
    frame();
    frame();
    ASSERT_NE(language_system(), nullptr);
    const A11yBounds b = *language_system()->bounds;
    click({static_cast<float>((b.x0 + b.x1) / 2), static_cast<float>((b.y0 + b.y1) / 2)});
    EXPECT_EQ(ui_engine(ui).prefs().language, "system");
    engine_prefs(ui_engine(ui)).language = "SYSTEM";
    frame();
    ASSERT_NE(language_system(), nullptr);
    EXPECT_EQ(language_system()->selected, true);
    // Switched off sharing shows its note; Reset brings the built-in server back.
    engine_prefs(ui_engine(ui)).publish_server.clear();
    EXPECT_TRUE(press("Reset", "###preferences"));
    EXPECT_EQ(ui_engine(ui).prefs().publish_server, Prefs{}.publish_server);
    frame();
    frame();
    ASSERT_NE(node("Reset", "###preferences"), nullptr);
    EXPECT_TRUE(node("Reset", "###preferences")->disabled);
}

TEST_F(PrefsFrames, TheKeyboardReachesEveryControlAndTheNudgeFieldsAreNamedNumbers) {
    engine_prefs(ui_engine(ui)).nudge_small = 1;
    engine_prefs(ui_engine(ui)).nudge_big = 10;
    main_window_frame(ui).win.dialogs.preferences_open = true;
    frame();
    frame();
    for (const auto& [name, value] : {std::pair{"Small nudge", 1.0}, std::pair{"Big nudge", 10.0}}) {
        const A11yNode* field = node(name, "###preferences");
        ASSERT_NE(field, nullptr) << name;
        EXPECT_EQ(field->role, A11yRole::SpinButton);
        EXPECT_EQ(field->numeric_value, value);
    }
    // Tab from the canvas into the dialog, on through its controls, each announcing its name.
    std::vector<std::string> heard;
    for (int i = 0; i < 40 && a11y_focused_label(ctx) != "Small nudge"; ++i) {
        frame(std::nullopt, false, {zelto::test::key("Tab")});
        frame();
        heard.push_back(a11y_focused_label(ctx));
        EXPECT_FALSE(heard.back().empty()) << "control " << i << " has no focused label";
    }
    ASSERT_EQ(a11y_focused_label(ctx), "Small nudge");
    EXPECT_EQ(heard.front(), "Keep tool selected after use");
    // The arrow keys change the focused amount by the nudge, through the preference's command.
    frame(std::nullopt, false, {zelto::test::key("ArrowUp")});
    frame();
    EXPECT_EQ(ui_engine(ui).prefs().nudge_small, 2);
    EXPECT_EQ(ui_engine(ui).prefs().nudge_big, 10);
    EXPECT_EQ(engine_command_log(ui_engine(ui)).back().id, "pref.nudge");
    // Escape closes the dialog.
    escape();
    EXPECT_FALSE(main_window_frame(ui).win.dialogs.preferences_open);
}

TEST(ColorProfileDialog, Arguments) {
    EXPECT_EQ(color_profile_args(ColorProfile::displayP3, false), (Json{{"profile", "displayP3"}, {"convert", false}}));
    EXPECT_EQ(color_profile_args(ColorProfile::srgb, true), (Json{{"profile", "srgb"}, {"convert", true}}));
}

TEST_F(DialogFrames, ColorProfileChoiceAndDecision) {
    main_window_frame(ui).win.dialogs.color_profile_dialog = 0;  // opened on the document's sRGB
    frame();
    frame();
    // The current profile again: no decision buttons.
    EXPECT_EQ(node("Keep values", "###color_profile"), nullptr);
    EXPECT_TRUE(press("Display P3", "###color_profile"));
    EXPECT_EQ(main_window_frame(ui).win.dialogs.color_profile_dialog, 1);
    EXPECT_TRUE(press("Keep values", "###color_profile"));
    EXPECT_EQ(main_window_frame(ui).win.dialogs.color_profile_dialog, 2);
    EXPECT_EQ(tab().document->color_profile, ColorProfile::displayP3);
    // Escape closes it before any other dialog.
    main_window_frame(ui).win.dialogs.color_profile_dialog = 1;
    main_window_frame(ui).win.dialogs.about_open = true;
    escape();
    EXPECT_EQ(main_window_frame(ui).win.dialogs.color_profile_dialog, 2);
    EXPECT_TRUE(main_window_frame(ui).win.dialogs.about_open);
}

}  // namespace
}  // namespace zelto::shell
