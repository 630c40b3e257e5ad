// Dialogs and popups keep the keys typed while they are open, by real keys: a digit, Ctrl+A and a tool's
// letter change nothing behind any dialog or popup the shell opens, Escape closes the dialog or popup and
// nothing else, and after it the same keys work on the canvas again. A dialog with a search or a first
// field gives it the keyboard when it opens.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gui_window_fixture.hpp"

namespace zelto::gui_test {
namespace {

class DialogKeys : public Window {
protected:
    Json inspect() { return app().call("ui.inspect"); }
    Json selection() { return inspect()["status"]["selection"]; }
    std::string tool() { return inspect()["tool"]["tool"].get<std::string>(); }
    // A layer at full opacity leaves the key out.
    double opacity(const Json& id) { return app().execute("node.get", Json{{"id", id}}).value("opacity", 1.0); }
    std::string focused() {
        app().await_frames(3);
        const Json f = inspect()["focus"]["control"];
        return f.is_string() ? f.get<std::string>() : std::string();
    }
    void invoke(const char* id) {
        const Json r = app().call("ui.menu.invoke", Json{{"id", id}});
        EXPECT_EQ(r.value("ok", false), true) << id;
        settle();
    }
    // The keyboard on the canvas, then the layers given selected.
    void canvas_with(const Json& ids) {
        ZELTO_STEP(keyboard_to_canvas());
        app().execute("select.set", Json{{"ids", ids}});
        settle();
    }
    // A digit, Ctrl+A and the rectangle tool's letter, as a hand types them.
    void type_canvas_keys() {
        tap("5");
        chord({"Control_L"}, "a");
        tap("r");
        app().await_frames(3);
    }
    // Nothing the keys would do on the canvas happened.
    void expect_untouched(const std::string& what, const Json& selected) {
        EXPECT_EQ(opacity(fixture_["rect"]), 1.0) << what << ": a digit set the opacity behind it";
        EXPECT_EQ(selection(), selected) << what << ": the selection changed behind it";
        EXPECT_EQ(tool(), "move") << what << ": a letter chose a tool behind it";
    }
};

TEST_F(DialogKeys, EveryDialogKeepsTheKeysAndEscapeClosesOnlyIt) {
    if (!started()) return;
    const Json rect = Json::array({fixture_["rect"]});
    const Json both = Json::array({fixture_["rect"], fixture_["ellipse"]});
    struct Case {
        const char* title;
        std::function<void()> open;
        Json selected;
    };
    const std::vector<Case> cases = {
        {"Export", [&] { chord({"Control_L", "Shift_L"}, "e"); }, rect},
        {"Keyboard shortcuts", [&] { invoke("help.shortcuts"); }, rect},
        {"Preferences", [&] { invoke("app.preferences"); }, rect},
        {"About Zelto", [&] { invoke("help.about"); }, rect},
        {"Find and replace", [&] { chord({"Control_L"}, "f"); }, rect},
        {"Color profile", [&] { invoke("file.colorProfile"); }, rect},
        {"Rename layers", [&] { invoke("object.rename"); }, both},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ZELTO_STEP(canvas_with(c.selected));
        c.open();
        ASSERT_FALSE(widgets(Role::Dialog, c.title).empty()) << c.title << " did not open";
        type_canvas_keys();
        (void)app().screenshot(std::string("dialog_keys_") + c.title);
        expect_untouched(c.title, c.selected);
        EXPECT_FALSE(widgets(Role::Dialog, c.title).empty()) << "the keys closed " << c.title;
        tap("Escape");
        EXPECT_TRUE(unpublished(Role::Dialog, c.title)) << "Escape left " << c.title << " open";
        EXPECT_EQ(selection(), c.selected) << "the Escape that closed " << c.title << " changed the selection";
        app().execute("node.set", Json{{"ids", {fixture_["rect"]}}, {"props", Json{{"opacity", 1}}}});
    }
    // With no dialog open the same digit reaches the canvas.
    ZELTO_STEP(canvas_with(rect));
    tap("5");
    inspect_until([&](const Json&) { return opacity(fixture_["rect"]) == 0.5; });
    EXPECT_EQ(opacity(fixture_["rect"]), 0.5) << "the digit does nothing on the canvas either";
}

TEST_F(DialogKeys, TheShortcutsSearchTakesTheTypingWhenItOpens) {
    if (!started()) return;
    ZELTO_STEP(canvas_with(Json::array({fixture_["rect"]})));
    chord({"Control_L", "Shift_L"}, "question");
    ASSERT_FALSE(widgets(Role::Dialog, "Keyboard shortcuts").empty());
    EXPECT_EQ(focused(), "Search shortcuts") << "the search has no keyboard when the window opens";
    for (const char* k : {"z", "o", "o", "m"}) tap(k);
    app().await_frames(3);
    EXPECT_EQ(tool(), "move") << "typing in the window chose a tool";
    EXPECT_EQ(focused(), "Search shortcuts") << "the typing moved the keyboard out of the search";
    (void)app().screenshot("dialog_keys_shortcuts_search");
    tap("Escape");
    EXPECT_TRUE(unpublished(Role::Dialog, "Keyboard shortcuts"));
}

TEST_F(DialogKeys, PopupsKeepTheKeysAndOneEscapeOnlyClosesThem) {
    if (!started()) return;
    // A rectangle inside a frame, so that an Escape reaching the canvas would select the frame.
    const Json frame = app().execute("node.create", Json{{"type", "frame"}, {"x", 0}, {"y", 200}, {"width", 300},
                                                          {"height", 200}, {"select", false}})["id"];
    const Json inner = app().execute("node.create", Json{{"type", "rectangle"}, {"x", 40}, {"y", 40}, {"width", 100},
                                                          {"height", 60}, {"parent", frame}, {"select", false}})["id"];
    app().execute("fill.set", Json{{"ids", {inner}}, {"color", "#00AA00"}});
    const Json selected = Json::array({inner});

    // The colour popup, opened by a click on the fill's swatch.
    ZELTO_STEP(canvas_with(selected));
    std::optional<Box> swatch;
    for (const Box& b : widgets(Role::PushButton, "Color"))
        if (b.x0 > canvas_.x1 && !swatch) swatch = b;
    ASSERT_TRUE(swatch) << "no fill swatch in the right panel";
    click_at(swatch->cx(), swatch->cy());
    settle();
    ASSERT_FALSE(widgets(Role::Entry, "Hex").empty()) << "the swatch did not open the colour popup";
    const Json fills = app().execute("node.get", Json{{"id", inner}})["fills"];
    tap("5");
    chord({"Control_L"}, "a");
    tap("r");
    app().await_frames(3);
    EXPECT_EQ(opacity(inner), 1.0) << "a digit set the opacity behind the popup";
    EXPECT_EQ(selection(), selected) << "Ctrl+A selected behind the popup";
    EXPECT_EQ(tool(), "move");
    (void)app().screenshot("dialog_keys_colour_popup");
    tap("Escape");
    EXPECT_TRUE(unpublished(Role::Entry, "Hex")) << "Escape left the colour popup open";
    EXPECT_EQ(selection(), selected) << "the Escape that closed the popup also selected the parent";
    EXPECT_EQ(app().execute("node.get", Json{{"id", inner}})["fills"], fills);

    // The canvas's context menu, opened by a right click on the rectangle.
    ZELTO_STEP(canvas_with(selected));
    const View v = view();
    const auto [px, py] = page_to_screen(v, 90, 270);
    pointer_to(px, py);
    settle();
    input_->click(3);
    settle();
    ASSERT_FALSE(widgets(Role::MenuItem, "").empty()) << "the right click opened no menu";
    tap("5");
    chord({"Control_L"}, "a");
    app().await_frames(3);
    EXPECT_EQ(opacity(inner), 1.0) << "a digit set the opacity behind the menu";
    (void)app().screenshot("dialog_keys_context_menu");
    tap("Escape");
    EXPECT_TRUE(unpublished(Role::MenuItem, "")) << "Escape left the context menu open";
    EXPECT_EQ(selection(), selected) << "the Escape that closed the menu also changed the selection";
}

TEST_F(DialogKeys, TheVariablePickerKeepsTheKeysForItsSearch) {
    if (!started()) return;
    const Json coll = app().execute("variable.createCollection", Json{{"name", "Spacing"}});
    app().execute("variable.create", Json{{"collection", coll["id"]}, {"name", "Gap"}, {"type", "number"}});
    const Json rect = Json::array({fixture_["rect"]});
    ZELTO_STEP(canvas_with(rect));
    // The width field's own button opens the picker, by a click as a hand gives it.
    const Box w = widget(Role::SpinButton, "Width");
    std::optional<Box> bind;
    for (const Box& b : widgets(Role::PushButton, "Apply variable to Width"))
        if (std::abs(b.cy() - w.cy()) < 3 && b.x0 >= w.x1 - 1 && b.x0 < w.x1 + 8) bind = b;
    ASSERT_TRUE(bind) << "the width field has no Apply variable button";
    click_at(bind->cx(), bind->cy());
    settle();
    ASSERT_FALSE(widgets(Role::PushButton, "Gap").empty()) << "the picker did not open";
    type_canvas_keys();
    (void)app().screenshot("dialog_keys_variable_picker");
    expect_untouched("the variable picker", rect);
    EXPECT_EQ(focused(), "Search") << "the picker's search has no keyboard";
    // The letter went to the search: no variable is named with an r.
    EXPECT_TRUE(unpublished(Role::PushButton, "Gap")) << "the search did not get the typed letter";
    tap("Escape");
    EXPECT_EQ(selection(), rect) << "the Escape that closed the picker changed the selection";
}

}  // namespace
}  // namespace zelto::gui_test
