// The quit question, asked through File ▸ Quit by real pointer input with three untitled documents
// changed: a screen reader hears each document named so they can be told apart, and only Cancel is
// drawn as the default button.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "a11y_reader.hpp"
#include "gui_main_menu.hpp"

namespace zelto::gui_test {
namespace {

class QuitNames : public MainMenuWindow {
protected:
    // The question's text as a screen reader reads it, once `done` holds for it (or the last read).
    std::string question_heard(const std::function<bool(const std::string&)>& done) {
        std::string heard;
        const Found reader_app = find_application(std::chrono::seconds(20));
        EXPECT_TRUE(reader_app.node);
        if (!reader_app.node) return heard;
        wait_until(
            [&] {
                const Found label(find_under(reader_app.node, [](AtspiAccessible* a) {
                    return atspi_accessible_get_role(a, nullptr) == ATSPI_ROLE_LABEL &&
                           name_of(a).starts_with("Unsaved changes in");
                }));
                heard = label.node ? name_of(label.node) : std::string();
                return done(heard);
            },
            std::chrono::seconds(20));
        return heard;
    }
};

TEST_F(QuitNames, TheQuestionTellsTheUntitledFilesApartAndHasOneDefaultButton) {
    if (!started()) return;
    // The fixture's document has no frame: its page tells it apart. The second has a frame; the third is
    // alike the first and is numbered.
    app().execute("file.new");
    const Json frame = app().execute("node.create", Json{{"type", "frame"}, {"x", 0}, {"y", 0}, {"width", 100}, {"height", 100}});
    app().execute("node.set", Json{{"id", frame["id"]}, {"name", "Sign in"}});
    app().execute("file.new");
    app().execute("node.create", Json{{"type", "rectangle"}, {"x", 0}, {"y", 0}, {"width", 10}, {"height", 10}});
    settle();

    choose_in_main_menu({"File", "Quit"});
    const Box save = widget(Role::PushButton, "Save");
    const Box cancel = widget(Role::PushButton, "Cancel");
    ASSERT_GT(save.x1, save.x0) << "File > Quit asked nothing";

    const std::string want =
        "Unsaved changes in Untitled (Page 1), Untitled (Sign in), Untitled (Page 1) 2. Quit and lose them?";
    const std::string heard = question_heard([&](const std::string& h) { return h == want; });
    EXPECT_EQ(heard, want);

    // One default: Cancel filled with the accent, Save drawn like the other plain button.
    const auto shot = app().screenshot("quit_names");
    ASSERT_TRUE(shot);
    const Rgb save_fill = pixel_at(*shot, save.x0 + 5, save.cy());
    const Rgb cancel_fill = pixel_at(*shot, cancel.x0 + 5, cancel.cy());
    const auto differs = [](Rgb a, Rgb b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > 0x40; };
    EXPECT_TRUE(differs(save_fill, cancel_fill)) << "Save and Cancel are both drawn as the default";
    tap("Escape");
    EXPECT_TRUE(unpublished(Role::Dialog, "Unsaved changes"));
}

// A joined file whose host went away holds edits that never reached it: quitting would lose them, so the
// question lists that tab too.
TEST_F(QuitNames, AJoinedTabWithEditsTheHostNeverGotIsListed) {
    if (!started()) return;
    GuiProgram host(screen_->display());
    ASSERT_TRUE(host.ready());
    host.execute("node.create", Json{{"type", "rectangle"}, {"x", 0}, {"y", 0}, {"width", 40}, {"height", 40}});
    host.execute("file.saveAs", Json{{"path", (host.dir() / "Board.zelto").string()}});
    const Json hosted = host.execute("collab.host", Json{{"bind", "local"}, {"port", 0}});
    ZELTO_REQUIRE_NETWORK_LINK(hosted.is_object() && hosted.value("status", "") == "live", "no network link: " << hosted.dump());
    // The fixture's own document saved, so only the joined tab has anything to lose.
    app().execute("file.saveAs", Json{{"path", (app().dir() / "Own.zelto").string()}});
    (void)app().execute("collab.join", Json{{"link", hosted["link"]}});
    inspect_until([](const Json& j) { return j["live"]["status"] == "live" && j["tabs"].back()["live"] == "shared"; });
    host.kill();
    inspect_until([](const Json& j) { return j["live"]["status"] == "reconnecting"; });
    (void)app().execute("node.create", Json{{"type", "ellipse"}, {"x", 80}, {"y", 0}, {"width", 20}, {"height", 20}});
    settle();

    choose_in_main_menu({"File", "Quit"});
    ASSERT_FALSE(widgets(Role::Dialog, "Unsaved changes").empty()) << "quitting asked nothing";
    const std::string heard =
        question_heard([](const std::string& h) { return h.find("Board") != std::string::npos; });
    EXPECT_NE(heard.find("Board"), std::string::npos) << "the joined tab is not listed: \"" << heard << "\"";
    (void)app().screenshot("quit_names_live");
    tap("Escape");
}

}  // namespace
}  // namespace zelto::gui_test
