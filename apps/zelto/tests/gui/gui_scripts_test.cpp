// Names in several scripts drawn in the layers list and the tab: every character with its own glyph,
// never the toolkit's "?" (a character drawn as "?" looks exactly like the "?" typed in its place).
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "gui_window_fixture.hpp"
#include "zelto/base/utf8.hpp"

namespace zelto::gui_test {
namespace {

// A "?" in place of every character other than a space, as a missing glyph is drawn.
std::string question_marks(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        char32_t c;
        i += utf8_decode_at(s, i, c);
        out += c == U' ' ? ' ' : '?';
    }
    return out;
}

// Pixels of the box whose colours differ between the two shots by more than a faint edge.
int differing(const Pixmap& a, const Pixmap& b, const Box& box) {
    int n = 0;
    for (double y = box.y0; y < box.y1; ++y)
        for (double x = box.x0; x < box.x1; ++x) {
            const Rgb p = pixel_at(a, x, y), q = pixel_at(b, x, y);
            n += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60;
        }
    return n;
}

// Pixels of the box darker than the panel around them: text.
int inked(const Pixmap& a, const Box& box) {
    int n = 0;
    for (double y = box.y0; y < box.y1; ++y)
        for (double x = box.x0; x < box.x1; ++x) {
            const Rgb p = pixel_at(a, x, y);
            n += p.r + p.g + p.b < 3 * 160;
        }
    return n;
}

class ScriptsWindow : public ProgramOnScreen {
protected:
    void SetUp() override {
        start_program(true);
        if (!started()) return;
        // A Han name first: Han's face is loaded, so later Han characters take the way of an atlas
        // that already has the script.
        layer_ = app().execute("node.create", Json{{"type", "rectangle"}, {"name", "中"}, {"x", 0}, {"y", 0},
                                                   {"width", 200}, {"height", 100}, {"select", false}})["id"];
        settle();
    }
    // Where the row and the tab draw the name, from the rectangles the program publishes for them
    // under that name: the row past its layer icon, the tab short of its close button.
    void find_name(const std::string& name) {
        const Box row = widget(Role::TreeItem, name), tab = widget(Role::PageTab, name);
        row_ = {row.x0 + 36, row.y0, row.x1 - 8, row.y1};
        tab_ = {tab.x0 + 8, tab.y0, tab.x1 - 32, tab.y1};
        EXPECT_GT(row_.x1 - row_.x0, 60) << name;
        EXPECT_GT(tab_.x1 - tab_.x0, 60) << name;
    }
    // The window after the layer and the document are both named `name`.
    std::optional<Pixmap> named(const std::string& name, const std::string& shot) {
        app().execute("node.set", Json{{"id", layer_}, {"props", {{"name", name}}}});
        app().execute("file.rename", Json{{"name", name}});
        settle();
        settle();  // a character first seen is added between frames; the next frame draws it
        return app().screenshot(shot);
    }

    Json layer_;
    Box row_, tab_;
};

TEST_F(ScriptsWindow, EveryScriptOfANameIsDrawnInTheListAndTheTab) {
    const std::string whole = "Ωmega שלום 中文 हिन्दी";
    const std::vector<std::string> words = {"Ωmega", "שלום", "中文", "हिन्दी", whole};
    for (std::size_t i = 0; i < words.size(); ++i) {
        SCOPED_TRACE(words[i]);
        const auto marks = named(question_marks(words[i]), "scripts_marks_" + std::to_string(i));
        const auto drawn = named(words[i], "scripts_drawn_" + std::to_string(i));
        ASSERT_TRUE(marks && drawn);
        find_name(words[i]);
        EXPECT_GT(inked(*drawn, row_), 20) << "the row shows no name";
        EXPECT_GT(inked(*drawn, tab_), 20) << "the tab shows no name";
        // Drawn as "?"s the two shots would be the same.
        EXPECT_GT(differing(*marks, *drawn, row_), 15) << "the layers list";
        EXPECT_GT(differing(*marks, *drawn, tab_), 15) << "the tab";
    }
    app().screenshot("scripts_whole");
}

}  // namespace
}  // namespace zelto::gui_test
