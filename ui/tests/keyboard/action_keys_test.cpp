// The action a key press of the frame stands for.
#include <gtest/gtest.h>

#include <array>

#include "fixtures/ui_events.hpp"
#include "zelto/engine/app_actions.hpp"
#include "keyboard/action_keys.hpp"

namespace zelto {
namespace {

using namespace zelto::test;

TEST(UiActionKeys, FollowTheShiftRuleOfPunctuation) {
    auto action_for = [](UiEvent e) -> std::string {
        UiContext ctx;
        frame(ctx, std::move(e));
        std::vector<std::string_view> all;
        for (const AppAction& a : engine_app_actions()) all.push_back(a.id);
        auto r = ui_action_key_pressed(ctx, all);
        return r ? r->action : std::string();
    };
    struct Case {
        UiEvent press;
        bool want_actions;  // Ctrl+/ opens the actions list
    };
    for (const Case& c : std::to_array<Case>({
             {key("/", mods(true), true, "/"), true},
             // The slash's character already carries the Shift of another physical key.
             {key("/", mods(true, true), true, "7"), true},
             {key("/", mods(true, true), true, "/"), false},
             {key("/", mods(true, true), true, ""), false},  // physical key unknown: Shift counts
         }))
        EXPECT_EQ(action_for(c.press) == "app.actions", c.want_actions) << c.press.physical;
    // Plus is not one of those keys: its Shift counts.
    EXPECT_EQ(action_for(key("+", mods(false, true), true, "=")), "view.zoomIn");
    // An action outside the list is not answered.
    UiContext ctx;
    frame(ctx, key("/", mods(true)));
    std::array<std::string_view, 1> none{"no.such"};
    EXPECT_FALSE(ui_action_key_pressed(ctx, none));
}

}  // namespace
}  // namespace zelto
