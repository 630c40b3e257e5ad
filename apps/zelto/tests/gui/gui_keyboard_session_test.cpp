// A whole session in a real window by the keyboard alone, keys sent as a hand types them: a file opened
// from the home view, the main menu's Actions row and the palette, a layer reached in the layers list
// and renamed, Preferences changed and closed with Escape, and the context menu by Shift+F10; and Enter
// held down, repeating, on the main menu's button and its Actions row.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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
    // A key held down over `frames` of the window's frames, repeating as the screen repeats it.
    void hold(const char* key, int frames) {
        input_->key(key, true);
        app().await_frames(frames);
        input_->key(key, false);
        settle();
    }
    // How often the program's error output names `text` so far.
    std::size_t logged(const std::string& text) {
        std::ifstream in(app().dir() / "stderr.txt", std::ios::binary);
        const std::string log((std::istreambuf_iterator<char>(in)), {});
        std::size_t n = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size())) ++n;
        return n;
    }
};

// The screen's key repeat on for a test, and off again however the test ends.
class RepeatingKeys {
public:
    explicit RepeatingKeys(XInput& input) : input_(input), on_(input.auto_repeat(true)) {}
    ~RepeatingKeys() { input_.auto_repeat(false); }
    RepeatingKeys(const RepeatingKeys&) = delete;
    RepeatingKeys& operator=(const RepeatingKeys&) = delete;
    bool on() const { return on_; }

private:
    XInput& input_;
    bool on_;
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

// A held Enter is one press: its repeats neither run the row the focus moved to nor the palette's first row.
TEST_F(KeyboardSession, EnterHeldOnTheMainMenuButtonOpensItOnceAndRunsNothing) {
    // The main menu's button, before the layers list in the left panel.
    ZELTO_STEP(reach_region("layers"));
    auto control = [&] { return inspect()["focus"]["control"]; };
    for (int i = 0; i < 20 && control() != "Main menu"; ++i) chord("Shift_L", "Tab");
    app().execute("select.set", Json{{"ids", {fixture_["rect"]}}});
    const Json selection = Json::array({fixture_["rect"]});
    Json now = inspect_until([&](const Json& j) { return j["status"]["selection"] == selection; });
    ASSERT_EQ(now["focus"]["control"], "Main menu");
    const std::uint64_t toasts = app().toasts_set();
    const RepeatingKeys repeating(*input_);
    ASSERT_TRUE(repeating.on()) << "the screen's key repeat could not be turned on";

    hold("Return", 12);
    now = inspect_until([](const Json& j) { return j["mainMenu"] == true && j["focus"]["control"] == "Actions\u2026"; });
    settle();
    now = inspect();
    EXPECT_EQ(now["mainMenu"], true);
    EXPECT_EQ(now["focus"]["control"], "Actions\u2026");
    EXPECT_EQ(now["palette"], false) << "a repeat ran the Actions row";
    EXPECT_EQ(now["status"]["selection"], selection);
    EXPECT_EQ(app().toasts_set(), toasts) << newest_toast(now).dump();
    EXPECT_EQ(logged("edit.cut"), 0u);

    hold("Return", 12);
    now = inspect_until([](const Json& j) { return j["palette"] == true && j["mainMenu"] == false; });
    settle();
    now = inspect();
    EXPECT_EQ(now["palette"], true) << "a repeat ran a row of the palette";
    EXPECT_EQ(now["status"]["selection"], selection);
    EXPECT_EQ(app().toasts_set(), toasts) << newest_toast(now).dump();
    EXPECT_EQ(logged("edit.cut"), 0u);
}

}  // namespace
}  // namespace zelto::gui_test
