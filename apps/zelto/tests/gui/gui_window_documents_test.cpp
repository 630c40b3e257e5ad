// Two windows on two documents with real input: keys typed into the second window's canvas act on the
// second window's document, never on the one the main window shows, while the main window goes on
// drawing its own.
#include <optional>
#include <string>
#include <utility>

#include "gui_window_fixture.hpp"

namespace zelto::gui_test {
namespace {

class WindowDocuments : public Window {
protected:
    // The layers on the first page of the document window `w` shows; null when it shows none.
    Json layers_in(std::uint64_t w) {
        const Json doc = app().call("document.inspect", Json{{"depth", 1}, {"window", w}});
        if (!doc.is_object() || !doc.contains("pages") || doc["pages"].empty()) return Json();
        return doc["pages"][0].value("children", Json::array());
    }
    std::string name_in(std::uint64_t w) {
        const Json doc = app().call("document.inspect", Json{{"depth", 0}, {"window", w}});
        return doc.is_object() ? doc.value("name", std::string()) : std::string();
    }
    // A key held over a frame of the window's with `modifier` held around it, then released.
    void chord(const char* modifier, const char* key) {
        input_->key(modifier, true);
        tap(key);
        input_->key(modifier, false);
        settle();
    }
};

TEST_F(WindowDocuments, KeysInTheSecondWindowsCanvasActOnItsOwnDocument) {
    if (!started()) return;
    // A second document with one square, moved into window 1; the main window keeps the fixture.
    app().execute("file.new", Json{{"name", "Second"}});
    app().execute("node.create", Json{{"type", "rectangle"}, {"x", 0}, {"y", 0}, {"width", 80}, {"height", 80}});
    ASSERT_EQ(app().call("window.new", Json{{"index", 1}}), (Json{{"window", 1}}));
    Json list;
    inspect_until([&](const Json&) {
        list = app().call("window.list");
        return list.is_array() && list.size() == 2 && list[1].value("files", Json::array()).size() == 1;
    });
    ASSERT_EQ(list.size(), 2u) << list.dump();
    EXPECT_EQ(name_in(1), "Second");
    EXPECT_NE(name_in(0), "Second");
    ASSERT_EQ(layers_in(0).size(), 2u) << layers_in(0).dump();
    EXPECT_EQ(layers_in(1).size(), 1u) << layers_in(1).dump();

    // Real input into window 1 once the window system shows it: its canvas takes a click on an empty
    // corner, then select-all and delete.
    const Json mine = app().call("ui.inspect", Json{{"window", 1}});
    ASSERT_TRUE(mine.is_object()) << mine.dump();
    const Box canvas = box_of(mine["canvas"]["rect"]);
    std::optional<std::pair<int, int>> origin;
    inspect_until([&](const Json&) {
        origin = input_->window_origin("Second");
        return origin.has_value();
    });
    ASSERT_TRUE(origin) << "window 1 never showed";
    ASSERT_TRUE(input_->focus("Second"));
    input_->move(origin->first + static_cast<int>(canvas.x0 + 10), origin->second + static_cast<int>(canvas.y0 + 10));
    settle();
    input_->click(1);
    settle();
    const std::uint64_t frames_before = app().frames_drawn();
    chord("Control_L", "a");
    tap("Delete");

    // Window 1's document lost its square; the main window's kept both layers and drew on meanwhile.
    const auto emptied = [](const Json& layers) { return layers.is_array() && layers.empty(); };
    inspect_until([&](const Json&) { return emptied(layers_in(1)); });
    EXPECT_TRUE(emptied(layers_in(1))) << layers_in(1).dump();
    EXPECT_EQ(layers_in(0).size(), 2u) << layers_in(0).dump();
    EXPECT_GT(app().frames_drawn(), frames_before);
    const Json after = app().call("window.list");
    ASSERT_TRUE(after.is_array() && after.size() == 2) << after.dump();
    EXPECT_EQ(after[1].value("files", Json::array()).size(), 1u);
}

}  // namespace
}  // namespace zelto::gui_test
