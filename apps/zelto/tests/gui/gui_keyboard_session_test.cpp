// A whole session in a real window by the keyboard alone, keys sent as a hand types them: a file opened
// from the home view, the main menu's Actions row and the palette, a layer reached in the layers list
// and renamed, Preferences changed and closed with Escape, and the context menu by Shift+F10.
#include <gtest/gtest.h>

#include <filesystem>

#include "gui_window_fixture.hpp"

namespace zelto::gui_test {
namespace {

namespace fs = std::filesystem;

class KeyboardSession : public Window {
protected:
    // A key held over a frame while `modifier` is held too.
    void chord(const char* modifier, const char* key) {
        input_->key(modifier, true);
        tap(key);
        input_->key(modifier, false);
        settle();
    }
    void type(std::string_view letters) {
        for (char c : letters) {
            const char name[2] = {c, '\0'};
            tap(c == ' ' ? "space" : name);
        }
    }
    Json inspect() { return app().call("ui.inspect"); }
    std::string region() { return inspect()["focus"]["region"].get<std::string>(); }
    // F6 until the keyboard is in the region named.
    void reach_region(const std::string& name) {
        for (int i = 0; i < 5 && region() != name; ++i) tap("F6");
        ASSERT_EQ(region(), name);
    }
    void shot(const std::string& name) {
        settle();
        EXPECT_TRUE(app().screenshot(name));
    }
};

TEST_F(KeyboardSession, OpenRenameMenuPreferencesAndContextMenuWithoutAPointer) {
    // The fixture saved and closed: the home view lists it among the recent files.
    const fs::path file = app().dir() / "session.zelto";
    app().execute("file.saveAs", Json{{"path", file.string()}});
    while (inspect()["status"]["documents"] != 0) app().execute("file.close", Json{{"force", true}});
    app().execute("help.gettingStarted", Json{{"show", false}});
    app().execute("doc.home");
    inspect_until([](const Json& j) { return j["home"] == true; });

    // Tab walks the home view until the file's card holds the keyboard; Enter opens it.
    auto selected = [&] {
        const Json now = inspect();
        for (const Json& f : now["homeRecents"]["files"])
            if (f["path"] == file.string()) return f["selected"] == true;
        return false;
    };
    for (int i = 0; i < 40 && !selected(); ++i) tap("Tab");
    ASSERT_TRUE(selected()) << "Tab never reached the recent file";
    shot("keys_home_focused");
    tap("Return");
    inspect_until([](const Json& j) { return j["home"] == false && j["status"]["documents"] == 1; });

    // The main menu from its button, the first region entered with nothing selected; its Actions row
    // opens the palette, whose highlighted row runs on Enter.
    ZELTO_STEP(reach_region("layers"));
    tap("Return");
    inspect_until([](const Json& j) { return j["mainMenu"] == true && j["focus"]["control"] == "Actions\u2026"; });
    shot("keys_main_menu");
    tap("Return");
    inspect_until([](const Json& j) { return j["palette"] == true && j["mainMenu"] == false; });
    type("zoom in");
    shot("keys_palette");
    const double zoom = inspect()["status"]["zoom"].get<double>();
    tap("Return");
    inspect_until([&](const Json& j) { return j["palette"] == false && j["status"]["zoom"].get<double>() > zoom; });

    // The layers list: the down arrow selects a layer, F2 renames it.
    ZELTO_STEP(reach_region("layers"));
    tap("Down");
    Json status = inspect_until([](const Json& j) { return j["status"]["selection"].size() == 1; })["status"];
    const Json layer = status["selection"][0];
    tap("F2");
    type("omega");
    tap("Return");
    Json named;
    inspect_until([&](const Json&) {
        named = app().execute("node.get", Json{{"id", layer}});
        return named["name"].get<std::string>().find("omega") != std::string::npos;
    });
    shot("keys_renamed");

    // Preferences by its shortcut; Tab into the dialog until the up arrow raises the small nudge.
    chord("Control_L", "comma");
    const double small = app().execute("pref.nudge")["small"].get<double>();
    bool nudged = false;
    for (int i = 0; i < 20 && !nudged; ++i) {
        tap("Tab");
        tap("Up");
        nudged = app().execute("pref.nudge")["small"].get<double>() != small;
    }
    EXPECT_TRUE(nudged) << "no control of the dialog changed the nudge";
    shot("keys_preferences");
    tap("Escape");
    shot("keys_preferences_closed");

    // Shift+F10: the context menu of the selection.
    chord("Shift_L", "F10");
    shot("keys_context_menu");
    tap("Escape");
}

}  // namespace
}  // namespace zelto::gui_test
