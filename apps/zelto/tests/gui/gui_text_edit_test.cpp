// Editing a text layer in a real window: a double click opens its editing, typed keys (real and sent
// through the control channel), a bold range, a new line and Escape end as one undo step, and an input
// method's composition shows underlined at the caret before it is committed.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <string>

#include "gui_canvas_screen.hpp"
#include "x_display.hpp"

namespace zelto::gui_test {
namespace {

class TextEditing : public CanvasOnScreen {
protected:
    void SetUp() override {
        start_program();
        if (!started()) return;
        find_canvas();
    }
    void real_click() {
        input_->click(1);
        input_->flush();
    }
    // A key pressed with modifiers held around it.
    void chord(std::initializer_list<const char*> held, const char* key) {
        for (const char* m : held) input_->key(m, true);
        tap(key);
        for (const char* m : held) input_->key(m, false);
        settle();
    }
    // The layer as the document describes it now.
    Json layer(std::uint64_t id) {
        const Json doc = app().call("document.inspect", Json{{"depth", 4}});
        for (const Json& child : doc["pages"][0]["children"])
            if (child["id"] == id) return child;
        ADD_FAILURE() << "no layer " << id << " in " << doc.dump();
        return Json::object();
    }
    // The undo titles, newest first.
    Json history() { return app().call("document.inspect", Json{{"depth", 0}})["history"]["undo"]; }
    // The editing session once the window has drawn a frame with it in the given state.
    Json selection_when(const std::function<bool(const Json&)>& ok) {
        Json s = app().execute("text.edit.selection");
        for (int i = 0; i < 100 && !ok(s); ++i) {
            app().await_frames(1);
            s = app().execute("text.edit.selection");
        }
        return s;
    }
    static bool dark(const Rgb& p) { return p.r < 160 && p.g < 160 && p.b < 160; }
    // A point inside a letter's stroke in the area: dark with all its neighbours two pixels around.
    static std::optional<std::pair<double, double>> stroke_in(const Pixmap& img, Box area) {
        for (double y = area.y0 + 2; y <= area.y1 - 2; ++y)
            for (double x = area.x0 + 2; x <= area.x1 - 2; ++x) {
                bool solid = true;
                for (double dy = -2; dy <= 2 && solid; ++dy)
                    for (double dx = -2; dx <= 2 && solid; ++dx) solid = dark(pixel_at(img, x + dx, y + dy));
                if (solid) return std::pair{x, y};
            }
        return std::nullopt;
    }
};

TEST_F(TextEditing, DoubleClickTypeBoldEnterEscapeIsOneUndoStep) {
    const std::uint64_t id =
        app().execute("node.create", Json{{"type", "text"}, {"characters", "Note"}, {"x", 40}, {"y", 40},
                                          {"width", 400}, {"height", 80},
                                          {"props", {{"fontSize", 40}, {"textAutoResize", "none"}}}})["id"];
    app().execute("select.set", Json{{"ids", Json::array()}});
    const std::size_t steps_before = history().size();
    // On a letter's stroke: the pointer picks a text by its ink.
    const auto [x0, y0] = page_to_window(40, 40);
    const auto [x1, y1] = page_to_window(440, 120);
    const auto ink = stroke_in(shot("text-edit-before"), {x0, y0, x1, y1});
    ASSERT_TRUE(ink) << "the text is not drawn";
    pointer_to(ink->first - 10, ink->second);
    settle();
    pointer_to(ink->first, ink->second);
    settle();
    real_click();
    real_click();
    settle();
    Json sel = selection_when([](const Json& s) { return s.is_object(); });
    ASSERT_TRUE(sel.is_object()) << "no editing session after the double click";
    EXPECT_EQ(sel["id"], id);
    EXPECT_EQ(sel["text"], "Note") << "a double click on a layer not yet edited selects its text";
    ASSERT_TRUE(input_->focus("Zelto"));
    settle();

    // Typed over the selection: three letters by the keyboard, two through the control channel.
    chord({"Shift_L"}, "h");
    tap("e");
    tap("l");
    app().call("ui.type", Json{{"text", "lo"}});
    sel = selection_when([](const Json& s) { return s.is_object() && s["caret"] == 5; });
    EXPECT_EQ(layer(id)["characters"], "Hello");
    EXPECT_EQ(sel["anchor"], 5);

    // Shift+Left twice selects "lo"; the bold key makes it bold.
    input_->key("Shift_L", true);
    tap("Left");
    tap("Left");
    input_->key("Shift_L", false);
    sel = selection_when([](const Json& s) { return s.is_object() && s["caret"] == 3; });
    EXPECT_EQ(sel["text"], "lo");
    chord({"Control_L"}, "b");
    Json l = layer(id);
    ASSERT_TRUE(l["styledRuns"].is_array()) << l.dump();
    ASSERT_EQ(l["styledRuns"].size(), 1u) << l.dump();
    EXPECT_NE(l["styledRuns"][0].dump().find("Bold"), std::string::npos) << l.dump();

    // To the end, a new line and one more letter; Escape ends the editing.
    tap("Right");
    tap("Return");
    tap("x");
    sel = selection_when([](const Json& s) { return s.is_object() && s["caret"] == 7; });
    EXPECT_EQ(layer(id)["characters"], "Hello\nx");
    auto typed = app().screenshot("text-edit-typed");
    ASSERT_TRUE(typed);
    tap("Escape");
    sel = selection_when([](const Json& s) { return s.is_null(); });
    EXPECT_TRUE(sel.is_null()) << "Escape ends the editing";
    l = layer(id);
    EXPECT_EQ(l["characters"], "Hello\nx");
    EXPECT_EQ(l["styledRuns"].size(), 1u);
    const Json steps = history();
    ASSERT_EQ(steps.size(), steps_before + 1) << steps.dump();
    EXPECT_EQ(steps.front(), "Edit text");
    auto ended = shot("text-edit-ended");
    // Two lines now: ink in the box's second line, where the first shot of the test had none.
    int second_line = 0;
    const auto [lx0, ly0] = page_to_window(40, 90);
    const auto [lx1, ly1] = page_to_window(80, 130);
    for (double y = ly0; y < ly1; ++y)
        for (double x = lx0; x < lx1; ++x) second_line += dark(pixel_at(ended, x, y)) ? 1 : 0;
    EXPECT_GT(second_line, 20) << "the typed second line is drawn";

    // One undo restores the layer as it was.
    chord({"Control_L"}, "z");
    inspect_until([&](const Json&) { return layer(id)["characters"] == "Note"; });
    l = layer(id);
    EXPECT_EQ(l["characters"], "Note");
    EXPECT_TRUE(l["styledRuns"].is_null()) << l.dump();
}

TEST_F(TextEditing, ACompositionShowsUnderlinedAndCommitsAsTyped) {
    const std::uint64_t id =
        app().execute("node.create", Json{{"type", "text"}, {"characters", "Ab"}, {"x", 40}, {"y", 240},
                                          {"props", {{"fontSize", 40}, {"textAutoResize", "widthAndHeight"}}}})["id"];
    app().execute("select.set", Json{{"ids", Json::array()}});
    app().execute("text.edit.begin", Json{{"id", id}, {"caret", 2}});
    const Json before_layer = layer(id);
    const double w = before_layer["width"].get<double>(), h = before_layer["height"].get<double>();
    const Pixmap before = shot("text-compose-before");
    app().execute("text.edit.preedit", Json{{"text", "wo"}, {"cursor", 2}});
    Json sel = selection_when([](const Json& s) { return s.is_object() && s["preedit"].is_object(); });
    EXPECT_EQ(sel["preedit"]["text"], "wo");
    EXPECT_EQ(layer(id)["characters"], "Ab") << "a composition stays out of the document";
    const Pixmap composing = shot("text-compose-underline");
    // The underline: along the bottom of the line box, right of "Ab", a row dark over most of the
    // composed characters' width that was not dark before.
    const auto [ex, ey] = page_to_window(40 + w, 240 + h);
    int longest = 0;
    for (double y = ey - 4; y <= ey + 4; ++y) {
        int run = 0;
        for (double x = ex + 2; x < ex + 90; ++x) {
            const bool now = dark(pixel_at(composing, x, y)) && !dark(pixel_at(before, x, y));
            run = now ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    EXPECT_GE(longest, 30) << "no underline under the composed characters";

    // Committed as typed text: into the document, the composition gone.
    app().execute("text.edit.insert", Json{{"text", "wo"}});
    sel = selection_when([](const Json& s) { return s.is_object() && s["preedit"].is_null(); });
    EXPECT_EQ(sel["caret"], 4);
    EXPECT_EQ(layer(id)["characters"], "Abwo");
    app().execute("text.edit.end");
    const Pixmap committed = shot("text-compose-committed");
    int underline_left = 0;
    for (double x = ex + 2; x < ex + 90; ++x) underline_left += dark(pixel_at(committed, x, ey)) ? 1 : 0;
    EXPECT_LT(underline_left, 30) << "the underline goes with the composition";
}

}  // namespace
}  // namespace zelto::gui_test
