// The text and comment tools in a real window by real keys only: T and Enter make a text in the middle of
// the view that takes what is typed (a selected rectangle keeps its kind: none of the letters runs its
// shortcut), Escape ends it; C and Enter start a comment draft there, two Escapes drop it and leave the
// tool. Then the Design tab of a selected rectangle and the component panel in every language, kept for a person.
#include <gtest/gtest.h>

#include <cctype>
#include <initializer_list>
#include <string>
#include <string_view>

#include "gui_window_fixture.hpp"

namespace zelto::gui_test {
namespace {

class ToolKeys : public Window {
protected:
    void type(std::string_view letters) {
        for (char c : letters) {
            const char name[2] = {static_cast<char>(std::tolower(static_cast<unsigned char>(c))), '\0'};
            if (std::isupper(static_cast<unsigned char>(c))) input_->key("Shift_L", true);
            tap(name);
            if (std::isupper(static_cast<unsigned char>(c))) input_->key("Shift_L", false);
        }
        settle();
    }
    Json layers() { return app().call("document.inspect", Json{{"depth", 4}})["pages"][0]["children"]; }
    std::string tool() { return app().call("ui.inspect")["tool"]["tool"].get<std::string>(); }
};

TEST_F(ToolKeys, TextAndCommentToolsWithoutAPointer) {
    ASSERT_TRUE(input_->focus("Zelto"));
    app().execute("select.set", Json{{"ids", {fixture_["rect"]}}});
    settle();
    const Json rect_before = app().execute("node.get", Json{{"id", fixture_["rect"]}});

    tap("t");
    inspect_until([](const Json& j) { return j["tool"]["tool"] == "text"; });
    tap("Return");
    Json sel = app().execute("text.edit.selection");
    for (int i = 0; i < 100 && !sel.is_object(); ++i) {
        app().await_frames(1);
        sel = app().execute("text.edit.selection");
    }
    ASSERT_TRUE(sel.is_object()) << "Enter with the text tool started no text";
    const auto id = sel["id"];
    type("Hello");
    EXPECT_TRUE(app().screenshot("tool-keys-text"));
    tap("Escape");
    Json made;
    for (const Json& l : layers())
        if (l["id"] == id) made = l;
    ASSERT_TRUE(made.is_object());
    EXPECT_EQ(made["characters"], "Hello");
    // The rectangle selected before is as it was: none of the letters ran its shortcut on it.
    EXPECT_EQ(app().execute("node.get", Json{{"id", fixture_["rect"]}}), rect_before);

    tap("c");
    inspect_until([](const Json& j) { return j["tool"]["tool"] == "comment"; });
    tap("Return");
    settle();
    EXPECT_TRUE(app().screenshot("tool-keys-comment-draft"));
    tap("Escape");
    tap("Escape");
    inspect_until([](const Json& j) { return j["tool"]["tool"] == "move"; });
    EXPECT_EQ(tool(), "move");
}

// Screenshots of the Design tab and the component panel in every language, for a person to look at: the
// labels are translated, whole, and the Japanese, Korean and Chinese ones drawn at the size of the Latin ones.
TEST_F(ToolKeys, DesignTabAndComponentPanelInEveryLanguage) {
    const Json card = app().execute("component.create", Json{{"ids", {fixture_["ellipse"]}}})["id"];
    for (const char* lang : {"de", "es", "es-419", "fr", "ja", "ko", "pt-BR", "zh-Hans"}) {
        app().execute("pref.language", Json{{"language", lang}});
        for (const auto& [what, id] : {std::pair<const char*, Json>{"design-tab-", fixture_["rect"]},
                                       std::pair<const char*, Json>{"component-panel-", card}}) {
            app().execute("select.set", Json{{"ids", {id}}});
            settle();
            app().await_frames(3);
            const auto shot = app().screenshot(what + std::string(lang));
            ASSERT_TRUE(shot) << lang;
        }
    }
    app().execute("pref.language", Json{{"language", "en"}});
}

}  // namespace
}  // namespace zelto::gui_test
