// What a screen reader hears, by real keys, with a listener on the private accessibility bus: Tab and
// F6 move the focus (told with the focused node's name), a dialog opening is a child added to the
// window, and typing into a field is told letter by letter from the field, named by its row.
#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "a11y_listener.hpp"
#include "a11y_reader.hpp"
#include "gui_window_fixture.hpp"

namespace zelto::gui_test {
namespace {

class ReaderEvents : public Window {
protected:
    void SetUp() override {
        Window::SetUp();
        if (!started()) return;
        ASSERT_TRUE(input_->focus("Zelto"));
        settle();
    }
    void chord(const char* held, const char* key) {
        input_->key(held, true);
        tap(key);
        input_->key(held, false);
        settle();
    }
};

TEST_F(ReaderEvents, TabF6ADialogAndTypingAreHeard) {
    if (!started()) return;
    Listener ear;
    ear.forget();

    // Tab: the focus lands on a named control, told as the focused state and a focus event.
    tap("Tab");
    std::vector<Heard> heard = ear.until(gained_focus);
    auto focus = std::ranges::find_if(heard, gained_focus);
    ASSERT_NE(focus, heard.end()) << "Tab told no focus:\n" << listing(heard);
    EXPECT_FALSE(focus->source.empty()) << listing(heard);
    EXPECT_NE(focus->role, ATSPI_ROLE_INVALID);
    EXPECT_TRUE(std::ranges::any_of(heard, [](const Heard& h) { return h.type.starts_with("focus:"); }))
        << listing(heard);
    const std::string first = focus->source;

    // F6: the keyboard goes to another region, and the reader hears where.
    tap("F6");
    heard = ear.until(gained_focus);
    focus = std::ranges::find_if(heard, gained_focus);
    ASSERT_NE(focus, heard.end()) << "F6 told no focus:\n" << listing(heard);
    EXPECT_FALSE(focus->source.empty()) << listing(heard);
    // The control that had it is told it lost it.
    EXPECT_TRUE(std::ranges::any_of(heard, [&](const Heard& h) {
        return h.type == "object:state-changed:focused" && h.detail1 == 0 && h.source == first;
    })) << listing(heard);

    // Nothing changes, nothing is said.
    ear.forget();
    app().await_frames(5);
    heard = ear.until([](const Heard&) { return false; });
    EXPECT_TRUE(heard.empty()) << "events while nothing changed:\n" << listing(heard);

    // A dialog opened by its shortcut is a child added to the window.
    chord("Control_L", "comma");
    auto dialog_added = [](const Heard& h) {
        return h.type == "object:children-changed:add" && h.data == "Preferences";
    };
    heard = ear.until(dialog_added);
    EXPECT_TRUE(std::ranges::any_of(heard, dialog_added)) << listing(heard);
    tap("Escape");
    auto dialog_removed = [](const Heard& h) { return h.type == "object:children-changed:remove"; };
    heard = ear.until(dialog_removed);
    EXPECT_TRUE(std::ranges::any_of(heard, dialog_removed)) << listing(heard);

    // Typing into a layer's name field: the field, named by what it holds, takes the keyboard and tells
    // each letter as it comes.
    app().execute("select.set", Json{{"ids", {fixture_["rect"]}}});
    settle();
    ear.forget();
    tap("F2");
    auto field_focused = [](const Heard& h) { return gained_focus(h) && h.source == "Layer name"; };
    heard = ear.until(field_focused);
    ASSERT_TRUE(std::ranges::any_of(heard, field_focused)) << listing(heard);
    tap("q");
    auto typed = [](const Heard& h) {
        return h.type == "object:text-changed:insert" && h.source == "Layer name" && h.data == "q";
    };
    heard = ear.until(typed);
    EXPECT_TRUE(std::ranges::any_of(heard, typed)) << listing(heard);
    tap("z");
    auto typed_z = [](const Heard& h) {
        return h.type == "object:text-changed:insert" && h.data == "z" && h.detail1 == 1 && h.detail2 == 1;
    };
    heard = ear.until(typed_z);
    EXPECT_TRUE(std::ranges::any_of(heard, typed_z)) << listing(heard);
    tap("Return");
    settle();
}

// A new dialog's first frame only measures it, at the toolkit's first place for a window: the reader meets it
// in the frame that draws it, centred in the window as it is drawn. Its place is asked as the event is heard,
// while the frames that follow are still being drawn. An open dialog keeps its top as it grows (on a busy
// machine the system's fonts may arrive after it opened and widen its rows), so down the window it is its top
// that must be where it is drawn.
TEST_F(ReaderEvents, ADialogIsToldWhereItIsDrawnFromTheFirstFrameThatHasIt) {
    if (!started()) return;
    Listener ear;
    ear.forget();
    input_->key("Control_L", true);
    input_->key("comma", true);
    auto dialog_added = [](const Heard& h) {
        return h.type == "object:children-changed:add" && h.data == "Preferences";
    };
    std::vector<Heard> heard = ear.through(dialog_added);
    input_->key("comma", false);
    input_->key("Control_L", false);
    const auto added = std::ranges::find_if(heard, dialog_added);
    ASSERT_NE(added, heard.end()) << listing(heard);
    ASSERT_TRUE(added->added_at) << "the added dialog had no place";
    settle();

    const Found application = find_application(std::chrono::seconds(10));
    ASSERT_NE(application.node, nullptr);
    const Found window(atspi_accessible_get_child_at_index(application.node, 0, nullptr));
    ASSERT_NE(window.node, nullptr);
    const std::optional<WindowRect> whole = window_rect_of(window.node);
    const Found dialog(find_under(application.node, role_named(ATSPI_ROLE_DIALOG, "Preferences")));
    ASSERT_NE(dialog.node, nullptr) << dump(application.node);
    const std::optional<WindowRect> drawn = window_rect_of(dialog.node);
    ASSERT_TRUE(whole && drawn);
    const WindowRect first = *added->added_at;
    const std::string places = std::to_string(first.x0) + "," + std::to_string(first.y0) + " as told, then " +
                               std::to_string(drawn->x0) + "," + std::to_string(drawn->y0);
    // The toolkit's first place (60, 60) would put its centre far from the window's.
    EXPECT_NEAR((first.x0 + first.x1) / 2, (whole->x0 + whole->x1) / 2, 2) << places;
    EXPECT_NEAR(first.y0, drawn->y0, 1) << places;
    EXPECT_NEAR(first.x0, drawn->x0, 1) << places;
    EXPECT_NEAR(first.x1, drawn->x1, 1) << places;
}

}  // namespace
}  // namespace zelto::gui_test
