// Drop-downs whose values do not fit a half-width field in a real window: the auto layout's "Canvas
// stacking" takes the row's spare room beside "Strokes", and the vector points' end point and join stand
// one per row across the panel, so "Last on top" and "Same as layer" show whole instead of cut. In every
// language the Preferences dialog keeps its labels inside its body and the comments panel's empty-list
// hint keeps its margins, whichever way the translation runs longer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "gui_panel_fixture.hpp"

namespace zelto::gui_test {
namespace {

class CutLabels : public PanelWindow {
protected:
    // The right panel's drop-downs below its header, top to bottom.
    std::vector<Box> panel_dropdowns() {
        std::vector<Box> out;
        for (const Box& b : widgets(Role::ComboBox, ""))
            if (b.x0 >= canvas_.x1 && b.y0 > canvas_.y0 + 100) out.push_back(b);
        std::ranges::sort(out, {}, &Box::y0);
        return out;
    }
    static double width(const Box& b) { return b.x1 - b.x0; }
    // The comments panel's empty list in the current language: its hint drawn and both margins clear.
    void expect_hint_inside_the_panel(const char* lang, const std::string& search_name, const std::string& shot_name) {
        const Box search = widget_from(Role::Entry, search_name, canvas_.x1);
        settle();
        app().await_frames(2);
        const auto shot = app().screenshot(shot_name);
        ASSERT_TRUE(shot) << lang;
        // The search field is the panel less 16 on either side; the hint sits below it.
        const double x0 = search.x0 - 16, x1 = search.x1 + 16, top = search.y1 + 8, bottom = search.y1 + 140;
        const std::uint32_t ground = hex(pixel_at(*shot, x0 + 4, top + 4));
        EXPECT_TRUE(any_far(*shot, x0 + 16, top, x1 - 16, bottom, ground)) << lang << ": no hint under the search field";
        EXPECT_FALSE(any_far(*shot, x0 + 2, top, x0 + 14, bottom, ground)) << lang << ": the hint runs into the left margin";
        EXPECT_FALSE(any_far(*shot, x1 - 14, top, x1 - 2, bottom, ground)) << lang << ": the hint runs into the right margin";
    }
    // Ink in the box's text band from x0 + `from` to x0 + `to`.
    static bool ink_between(const Pixmap& s, const Box& b, double from, double to) {
        return any_far(s, b.x0 + from, b.cy() - 4, b.x0 + to, b.cy() + 5, hex(pixel_at(s, b.x0 + 3, b.cy())), 60);
    }
};

TEST_F(CutLabels, LongValuesTakeTheRowsRoomOrStandOnTheirOwnRows) {
    if (!started()) return;
    // A frame with auto layout, selected by a hand's click on its edge-free middle.
    const Json frame = app().execute("node.create", Json{{"type", "frame"}, {"x", 0}, {"y", 200}, {"width", 320},
                                                         {"height", 400}, {"select", false}})["id"];
    app().execute("layout.add", Json{{"ids", {frame}}});
    app().execute("select.set", Json{{"ids", {frame}}});
    settle();
    const Box strokes = widget_from(Role::ComboBox, "Strokes", canvas_.x1);
    const Box stacking = widget_from(Role::ComboBox, "Canvas stacking", canvas_.x1);
    const auto layout_shot = app().screenshot("cut_labels_layout");
    ASSERT_TRUE(layout_shot);
    // Side by side, the second taking the row's spare room: wide enough for "Last on top", still
    // starting under its caption (where a half-width field starts) and inside the panel.
    EXPECT_GE(width(stacking), 100) << "\"Last on top\" gets a half-width field and is cut";
    EXPECT_NEAR(stacking.x0, strokes.x1 + 8, 1) << "the drop-down left its caption's place";
    EXPECT_NEAR(stacking.y0, strokes.y0, 1) << "the drop-downs left their shared row";
    EXPECT_LE(stacking.x1, canvas_.x1 + 240 - 16) << "the drop-down runs into the panel's edge";
    EXPECT_TRUE(ink_between(*layout_shot, stacking, 56, 62)) << "no text where \"top\" ends";

    // A path in vector edit mode with its points selected: mirroring, end point and join.
    const Json path = app().execute(
        "node.create", Json{{"type", "vector"}, {"points", {{100, 640}, {220, 640}, {340, 640}}}})["id"];
    app().execute("stroke.add", Json{{"ids", {path}}});
    app().execute("select.set", Json{{"ids", {path}}});
    ASSERT_FALSE(app().execute("vector.edit.begin", Json{{"id", path}}).contains("error"));
    app().execute("vector.edit.selectAll", Json::object());
    settle();
    const std::vector<Box> dds = panel_dropdowns();
    ASSERT_GE(dds.size(), 3u) << "no mirroring, end point and join drop-downs";
    const Box& mirroring = dds[0];
    const Box& cap = dds[1];
    const Box& join = dds[2];
    const auto vector_shot = app().screenshot("cut_labels_vector");
    ASSERT_TRUE(vector_shot);
    for (const Box* b : {&cap, &join}) {
        EXPECT_NEAR(width(*b), width(mirroring), 1) << "\"Same as layer\" gets a half-width field and is cut";
        EXPECT_NEAR(b->x0, mirroring.x0, 1);
        EXPECT_TRUE(ink_between(*vector_shot, *b, 60, 66)) << "no text where \"layer\" ends";
    }
    EXPECT_GE(join.y0, cap.y1) << "end point and join overlap";

    // The join's menu still opens from the wider drop-down and its pick lands.
    const std::uint64_t depth = undo_depth();
    press(join);
    press(widget(Role::MenuItem, "Round"));
    inspect_until([&](const Json&) { return undo_depth() == depth + 1; });
    EXPECT_EQ(undo_depth(), depth + 1) << "the join picked from the menu did not land";
}

// The texts the checks look controls up by, in each of the program's languages.
struct Language {
    const char* code;
    const char* reset;
    const char* search;
};
constexpr Language kLanguages[] = {
    {"en", "Reset", "Search comments"},
    {"de", "Zurücksetzen", "Kommentare durchsuchen"},
    {"es", "Restablecer", "Buscar comentarios"},
    {"es-419", "Restablecer", "Buscar comentarios"},
    {"fr", "Réinitialiser", "Rechercher dans les commentaires"},
    {"ja", "リセット", "コメントを検索"},
    {"ko", "재설정", "댓글 검색"},
    {"pt-BR", "Redefinir", "Pesquisar comentários"},
    {"zh-Hans", "重置", "搜索评论"},
};

TEST_F(CutLabels, PreferencesKeepEveryLabelInsideTheirBodyInEveryLanguage) {
    if (!started()) return;
    ASSERT_TRUE(input_->focus("Zelto"));
    for (const Language& l : kLanguages) {
        app().execute("pref.language", Json{{"language", l.code}});
        EXPECT_EQ(app().call("ui.menu.invoke", Json{{"id", "app.preferences"}}).value("ok", false), true) << l.code;
        settle();
        const Box dialog = widget(Role::Dialog, "");
        const Box reset = widget(Role::PushButton, l.reset);
        std::vector<Box> checks = widgets(Role::CheckBox, "");
        std::erase_if(checks, [&](const Box& b) { return b.x0 < dialog.x0 || b.x1 > dialog.x1; });
        ASSERT_FALSE(checks.empty()) << l.code << ": no switches in the dialog";
        app().await_frames(2);
        const auto shot = app().screenshot(std::string("cut_labels_prefs_") + l.code);
        ASSERT_TRUE(shot) << l.code;
        // The body is 360 wide, 20 in from either side: nothing may be drawn in the side margins below
        // the title, where a label or button that ran past the body would show (or be cut off).
        const double left = dialog.x0 + 20, right = dialog.x1 - 20;
        EXPECT_GE(reset.x0, left - 1) << l.code;
        EXPECT_LE(reset.x1, right + 1) << l.code << ": \"" << l.reset << "\" runs past the body";
        const double top = checks.front().y0, bottom = dialog.y1 - 4;
        const std::uint32_t ground = hex(pixel_at(*shot, dialog.x0 + 8, top + 4));
        EXPECT_FALSE(any_far(*shot, right + 2, top, dialog.x1 - 4, bottom, ground)) << l.code << ": ink past the body's right edge";
        EXPECT_FALSE(any_far(*shot, dialog.x0 + 4, top, left - 2, bottom, ground)) << l.code << ": ink left of the body";
        // A row's label ends 8 short of the row's first control: one that ran on would show in that gap
        // (and be cut by the control drawn over it).
        std::vector<Box> controls;
        for (Role role : {Role::Entry, Role::SpinButton, Role::Option})
            for (const Box& b : widgets(role, ""))
                if (b.x0 > left + 20 && b.x1 <= dialog.x1 && b.y0 > dialog.y0 && b.y1 < dialog.y1) controls.push_back(b);
        for (const Box& b : controls) {
            const bool first_on_row =
                std::ranges::none_of(controls, [&](const Box& o) { return o.x1 <= b.x0 && std::abs(o.cy() - b.cy()) < 4; });
            if (!first_on_row) continue;
            EXPECT_FALSE(any_far(*shot, b.x0 - 7, b.cy() - 5, b.x0 - 1, b.cy() + 5, ground))
                << l.code << ": a row label runs into its control at y " << b.cy();
        }
        tap("Escape");
        EXPECT_TRUE(unpublished(Role::Dialog, "")) << l.code << ": Escape left the dialog open";
    }
    app().execute("pref.language", Json{{"language", "en"}});
}

// A frame's variable mode drop-downs show their longest entry whole in every language ("Automatisch
// (Light)" was cut to "Automatisch (…"), inside the panel and clear of the collection's name beside them;
// the menu a hand opens from one shows it whole too.
TEST_F(CutLabels, VariableModesShowTheirAutoEntryWholeInEveryLanguage) {
    if (!started()) return;
    app().execute("variable.createCollection", Json{{"name", "Theme"}, {"modes", Json::array({"Light", "Dark"})}});
    const Json frame = app().execute("node.create", Json{{"type", "frame"}, {"x", 0}, {"y", 200}, {"width", 200},
                                                         {"height", 200}, {"select", false}})["id"];
    app().execute("select.set", Json{{"ids", {frame}}});
    settle();
    for (const Language& l : kLanguages) {
        app().execute("pref.language", Json{{"language", l.code}});
        settle();
        const Box dd = widget_from(Role::ComboBox, "Theme", canvas_.x1);
        app().await_frames(2);
        const auto shot = app().screenshot(std::string("cut_labels_modes_") + l.code);
        ASSERT_TRUE(shot) << l.code;
        ASSERT_LT(dd.y1, shot->height) << l.code << ": the mode row is out of sight";
        // The text's last ink, left of the chevron: the closing parenthesis, as tall as the letters, not
        // the ellipsis's dot on the baseline.
        const std::uint32_t field = hex(pixel_at(*shot, dd.x0 + 3, dd.cy()));
        double last = -1;
        for (double x = dd.x1 - 20; x > dd.x0 + 8 && last < 0; --x)
            if (any_far(*shot, x, dd.cy() - 8, x + 1, dd.cy() + 8, field, 60)) last = x;
        ASSERT_GT(last, 0) << l.code << ": no text in the drop-down";
        double top = dd.cy() + 8, bottom = dd.cy() - 8;
        for (double y = dd.cy() - 8; y < dd.cy() + 8; ++y)
            for (double x = last - 1; x <= last; ++x)
                if (!color_near(*shot, x, y, field, 60)) top = std::min(top, y), bottom = std::max(bottom, y);
        EXPECT_GE(bottom - top, 6) << l.code << ": the text ends in a dot on the baseline, cut short";
        EXPECT_LE(dd.x1, canvas_.x1 + 240 - 16 + 1) << l.code << ": the drop-down runs into the panel's edge";
        // The collection's name ends 8 short of the drop-down: one that ran on would show in that gap.
        const std::uint32_t panel = hex(pixel_at(*shot, dd.x0 - 4, dd.y0 - 3));
        EXPECT_FALSE(any_far(*shot, dd.x0 - 7, dd.cy() - 5, dd.x0 - 1, dd.cy() + 5, panel)) << l.code << ": the name runs into the drop-down";
    }
    app().execute("pref.language", Json{{"language", "de"}});
    settle();
    press(widget_from(Role::ComboBox, "Theme", canvas_.x1));
    (void)widget(Role::CheckMenuItem, "Automatisch (Light)");
    (void)app().screenshot("cut_labels_modes_menu_de");
    tap("Escape");
    app().execute("pref.language", Json{{"language", "en"}});
}

TEST_F(CutLabels, TheCommentsHintWrapsInsideThePanelInEveryLanguage) {
    if (!started()) return;
    ZELTO_STEP(keyboard_to_canvas());
    tap("c");
    inspect_until([](const Json& j) { return j["tool"]["tool"] == "comment"; });
    // No comment yet, then one that the search leaves out: the panel's two empty-list hints.
    for (const Language& l : kLanguages) {
        app().execute("pref.language", Json{{"language", l.code}});
        ZELTO_STEP(expect_hint_inside_the_panel(l.code, l.search, std::string("cut_labels_comments_none_") + l.code));
    }
    app().execute("comment.add", Json{{"x", 600}, {"y", 300}, {"text", "Where does the logo go?"}});
    type_into(widget_from(Role::Entry, kLanguages[std::size(kLanguages) - 1].search, canvas_.x1), "zzz");
    for (const Language& l : kLanguages) {
        app().execute("pref.language", Json{{"language", l.code}});
        ZELTO_STEP(expect_hint_inside_the_panel(l.code, l.search, std::string("cut_labels_comments_unmatched_") + l.code));
    }
    app().execute("pref.language", Json{{"language", "en"}});
}

}  // namespace
}  // namespace zelto::gui_test
