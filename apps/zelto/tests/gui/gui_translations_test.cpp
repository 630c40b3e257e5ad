// Texts that showed in English whatever the language, read by a screen reader in each language: the
// nudge fields opened by Preferences ▸ Nudge amount… are named in the interface's language.
#include <gtest/gtest.h>

#include <string>

#include "gui_main_menu.hpp"

namespace zelto::gui_test {
namespace {

class Translations : public MainMenuWindow {};

TEST_F(Translations, TheNudgeFieldsAreNamedInTheInterfacesLanguage) {
    if (!started()) return;
    struct Language {
        const char* code;
        const char* small;
        const char* big;
    };
    for (const Language& l : {Language{"de", "Kleiner Schritt", "Großer Schritt"},
                              Language{"fr", "Petit pas", "Grand pas"},
                              Language{"ja", "小さいナッジ", "大きいナッジ"}}) {
        app().execute("pref.language", Json{{"language", l.code}});
        EXPECT_EQ(app().call("ui.menu.invoke", Json{{"id", "pref.nudge"}}).value("ok", false), true) << l.code;
        settle();
        EXPECT_FALSE(widgets(Role::SpinButton, l.small).empty()) << l.code << ": no field named " << l.small;
        EXPECT_FALSE(widgets(Role::SpinButton, l.big).empty()) << l.code << ": no field named " << l.big;
        (void)app().screenshot(std::string("translations_nudge_") + l.code);
        tap("Escape");
        tap("Escape");
        EXPECT_TRUE(unpublished(Role::SpinButton, l.big)) << l.code;
    }
}

}  // namespace
}  // namespace zelto::gui_test
