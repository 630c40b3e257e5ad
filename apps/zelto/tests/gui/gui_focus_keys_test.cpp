// Keys wherever the focus is, in a real window: shortcuts from a focused layer row, the layers list's
// menu on a right click, one Escape out of text editing after a word was retyped, Ctrl+A in a text
// field, and fast presses of one key each reaching the field.
#include <algorithm>
#include <string>
#include <tuple>

#include "gui_window_fixture.hpp"

namespace zelto::gui_test {
namespace {

class FocusKeys : public Window {
protected:
    void SetUp() override {
        Window::SetUp();
        if (!started()) return;
        app().execute("object.rename", Json{{"ids", {fixture_["rect"]}}, {"name", "Card"}});
        app().execute("object.rename", Json{{"ids", {fixture_["ellipse"]}}, {"name", "Badge"}});
        app().execute("select.set", Json{{"ids", Json::array()}});
        ASSERT_TRUE(input_->focus("Zelto"));
        settle();
    }
    void chord(std::initializer_list<const char*> held, const char* key) {
        for (const char* m : held) input_->key(m, true);
        tap(key);
        for (const char* m : held) input_->key(m, false);
        settle();
    }
    // Keys pressed and let go at once, without waiting for the window in between.
    void burst(const char* key, int times) {
        for (int i = 0; i < times; ++i) {
            input_->key(key, true);
            input_->key(key, false);
        }
        input_->flush();
        settle();
    }
    int renames_ = 0;
    std::pair<double, double> on_row(const std::string& layer) {
        const Box r = widget(Role::TreeItem, layer);
        return {std::min(r.x0 + 100, r.cx()), r.cy()};
    }
    Json selection() { return app().call("ui.inspect")["status"]["selection"]; }
    // Whether the layer is still on the page.
    bool exists(const Json& id) {
        const Json doc = app().call("document.inspect", Json{{"depth", 2}});
        const Json pages = doc.is_object() ? doc.value("pages", Json::array()) : Json::array();
        if (pages.empty()) {
            ADD_FAILURE() << "no pages in " << doc.dump();
            return false;
        }
        for (const Json& child : pages[0].value("children", Json::array()))
            if (child.value("id", Json()) == id) return true;
        return false;
    }
    std::string tool() { return app().call("ui.inspect")["tool"]["tool"].get<std::string>(); }
    std::string name_of(const Json& id) { return app().call("node.get", Json{{"id", id}})["name"].get<std::string>(); }
    // Opens the rename field of a layer's row by a double click on it. Each one lands 40 px from the one
    // before, past the window system's double-click radius (32 px): the program types faster than a hand,
    // and clicks at one place within the double-click time count on (a third and fourth click, no double).
    void rename_row(const std::string& layer) {
        const auto [x, y] = on_row(layer);
        pointer_to(x - 40.0 * (renames_++ % 2), y);
        settle();
        input_->click(1);
        app().await_frames(1);
        input_->click(1);
        settle();
        app().await_frames(2);
    }
};

TEST_F(FocusKeys, ShortcutsReachTheActionTableFromAFocusedLayerRow) {
    if (!started()) return;
    // A click on a layer's row selects it and gives the row the keyboard. Each click lands 40 px from the
    // one before, past the window system's double-click radius (32 px), so a row clicked again, or one
    // that moved up under the pointer, is not double-clicked into renaming.
    int clicks = 0;
    auto select_on_row = [&](const std::string& row, const Json& id) {
        const auto [x, y] = on_row(row);
        click_at(x - 40.0 * (clicks++ % 2), y);
        settle();
        return selection() == Json::array({id});
    };
    ASSERT_TRUE(select_on_row("Card", fixture_["rect"]));
    // Tool keys still switch tools.
    for (auto [key, want] : {std::pair{"r", "rectangle"}, {"t", "text"}, {"v", "move"}}) {
        tap(key);
        inspect_until([&](const Json& s) { return s["tool"]["tool"] == want; });
        EXPECT_EQ(tool(), want) << "after " << key << " from a focused layer row";
    }
    // Delete removes the layer selected on its row; Backspace the next one.
    for (auto [row, id, key] : {std::tuple{"Card", fixture_["rect"], "Delete"}, {"Badge", fixture_["ellipse"], "BackSpace"}}) {
        ASSERT_TRUE(select_on_row(row, id)) << row;
        tap(key);
        inspect_until([&](const Json&) { return !exists(id); });
        EXPECT_FALSE(exists(id)) << key << " from a focused layer row did nothing";
    }
}

TEST_F(FocusKeys, ARightClickOnALayerRowOpensItsMenuThatActsOnThatLayer) {
    if (!started()) return;
    const auto [x, y] = on_row("Badge");
    pointer_to(x, y);
    settle();
    input_->click(3);
    settle();
    // The menu opens on that row's layer, which it selects.
    ASSERT_FALSE(widgets(Role::MenuItem, "Delete").empty()) << "no menu after a right click on a layer row";
    EXPECT_EQ(selection(), Json::array({fixture_["ellipse"]}));
    app().settle();
    const std::optional<Pixmap> shot = app().screenshot("layers_row_menu");
    ASSERT_TRUE(shot);
    const Box del = widget(Role::MenuItem, "Delete");
    EXPECT_GT(del.x0, x - 8) << "the menu opens at the pointer";
    click_at(del.cx(), del.cy());
    inspect_until([&](const Json&) { return !exists(fixture_["ellipse"]); });
    EXPECT_FALSE(exists(fixture_["ellipse"])) << "the menu's Delete did not act on the row's layer";
    EXPECT_TRUE(exists(fixture_["rect"]));
}

TEST_F(FocusKeys, OneEscapeEndsTextEditingAfterADoubleClickedWordWasRetyped) {
    if (!started()) return;
    const Json text = app().execute("node.create", Json{{"type", "text"}, {"characters", "Red shoe"}, {"x", 0}, {"y", 160},
                                                       {"width", 400}, {"height", 60},
                                                       {"props", {{"fontSize", 40}, {"textAutoResize", "none"}}}});
    app().execute("select.set", Json{{"ids", Json::array()}});
    settle();
    const View v = view();
    // Into the editing by a double click on the text, then a double click on its second word.
    auto double_click = [&](double px, double py) {
        const auto [sx, sy] = page_to_screen(v, px, py);
        pointer_to(sx, sy);
        settle();
        input_->double_click(1);
        settle();
    };
    double_click(30, 185);
    Json sel;
    inspect_until([&](const Json&) { return (sel = app().execute("text.edit.selection")).is_object(); });
    ASSERT_TRUE(sel.is_object()) << "no editing session after the double click";
    double_click(120, 185);
    inspect_until([&](const Json&) {
        sel = app().execute("text.edit.selection");
        return sel.is_object() && sel["text"] == "shoe";
    });
    ASSERT_EQ(sel["text"], "shoe") << sel.dump();
    for (const char* k : {"b", "o", "o", "t"}) tap(k);
    inspect_until([&](const Json&) {
        return app().call("node.get", Json{{"id", text["id"]}})["characters"] == "Red boot";
    });
    EXPECT_EQ(app().call("node.get", Json{{"id", text["id"]}})["characters"], "Red boot");
    tap("Escape");
    inspect_until([&](const Json&) { return app().execute("text.edit.selection").is_null(); });
    EXPECT_TRUE(app().execute("text.edit.selection").is_null()) << "one Escape did not end the editing";
    EXPECT_EQ(selection(), Json::array({text["id"]})) << "the edited text stays selected";
}

TEST_F(FocusKeys, CtrlASelectsAFieldsTextAndFastPressesAllArrive) {
    if (!started()) return;
    rename_row("Card");
    // The rename field holds "Card"; the caret goes to its end, then Ctrl+A takes all of it.
    tap("End");
    chord({"Control_L"}, "a");
    for (const char* k : {"s", "h", "o", "e", "s", "t", "r", "i", "n", "g", "s"}) tap(k);
    tap("Return");
    inspect_until([&](const Json&) { return name_of(fixture_["rect"]) != "Card"; });
    EXPECT_EQ(name_of(fixture_["rect"]), "shoestrings") << "Ctrl+A did not select the field's text";
    // Ten Backspaces pressed faster than the window draws: each one takes a character.
    rename_row("shoestrings");
    tap("End");
    burst("BackSpace", 10);
    tap("Return");
    inspect_until([&](const Json&) { return name_of(fixture_["rect"]) != "shoestrings"; });
    EXPECT_EQ(name_of(fixture_["rect"]), "s") << "fast key presses were lost";
}

}  // namespace
}  // namespace zelto::gui_test
