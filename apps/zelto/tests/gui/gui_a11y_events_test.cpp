// What a screen reader hears, by real keys, with a listener on the private accessibility bus: Tab and
// F6 move the focus (told with the focused node's name), a dialog opening is a child added to the
// window, and typing into a field is told letter by letter from the field, named by its row.
#include <algorithm>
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

}  // namespace
}  // namespace zelto::gui_test
