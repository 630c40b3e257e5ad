// Buttons, check box, radio, disclosure and section header: sizes, colours, clicks and ids.
#include <gtest/gtest.h>

#include <functional>

#include "fixtures/widget_fixture.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "a11y/node.hpp"

namespace zelto {
namespace {

using namespace zelto::test;

// Packs a colour the way the toolkit stores vertex colours, so that draws_color can compare the
// two exactly.
ImU32 tk(UiColor c) { return ui_color_to_toolkit(c); }

TEST(Buttons, TextButtonSizesColoursAndDisabled) {
    WidgetHarness h;
    const Tokens& t = ui_tokens_light();
    UiResult empty, primary_off, secondary_off;
    int clicks = 0;
    auto body = [&] {
        empty = ui_text_button(h.ctx, "", false, true);
        primary_off = ui_text_button(h.ctx, "Export", true, false);
        secondary_off = ui_text_button(h.ctx, "Cancel", false, false);
        clicks += primary_off.clicked;
    };
    // The draw data belongs to the toolkit and lasts only until its next frame, so the colour
    // checks must come before the click below.
    const ImDrawData* d = h.frame(body);
    EXPECT_FLOAT_EQ(empty.rect.width(), 24);
    EXPECT_FLOAT_EQ(empty.rect.height(), 24);
    // Disabled primary: accent at 40 %; the secondary keeps its full outline.
    const UiColor dimmed{static_cast<std::uint8_t>(t.accent.r * 0.4 + 0.5), static_cast<std::uint8_t>(t.accent.g * 0.4 + 0.5),
                         static_cast<std::uint8_t>(t.accent.b * 0.4 + 0.5), 102};
    // The colour channels are scaled along with the alpha: a channel of 200 gives 200 × 0.4 + 0.5
    // = 80.5, cut to 80, and 102 is 255 × 0.4.
    EXPECT_TRUE(draws_color(d, tk(dimmed)));
    EXPECT_TRUE(draws_color(d, tk(t.border_strong)));
    // Aims with the rectangle from the frame before. The click runs the body twice, for press and
    // release, and the count adds up over both, so a report from either frame would show.
    h.click((primary_off.rect.x0 + primary_off.rect.x1) / 2, primary_off.rect.y0 + 5, body);
    EXPECT_EQ(clicks, 0);
}

TEST(Buttons, CheckBoxAndRadioWidths) {
    struct Case {
        float column;
        float checkbox, radio;
    };
    // In the narrow column both widgets fill the 150 points; in the wide one they stop at their
    // own limits, 200 and 240.
    for (Case c : {Case{150, 150, 150}, Case{600, 200, 240}}) {
        WidgetHarness h;
        float cw = 0, rw = 0;
        h.frame([&] {
            ImGui::BeginChild("col", ImVec2(c.column, 200), false, ImGuiWindowFlags_NoScrollbar);
            // Pushed after BeginChild, so the padding of this child is already settled and only
            // windows begun inside it are affected. It is popped before EndChild to leave the
            // style stack as the child found it.
            ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
            const float x = ImGui::GetCursorScreenPos().x;
            ui_checkbox(h.ctx, true, "Clip content");
            // The toolkit remembers only the last item, so each width has to be read before the
            // next widget is drawn.
            cw = ImGui::GetItemRectMax().x - x;
            ui_radio(h.ctx, false, "Fixed");
            rw = ImGui::GetItemRectMax().x - x;
            ImGui::PopStyleVar();
            ImGui::EndChild();
        });
        EXPECT_FLOAT_EQ(cw, c.checkbox) << c.column;
        EXPECT_FLOAT_EQ(rw, c.radio) << c.column;
    }
}

TEST(Buttons, CheckBoxPaintsOnAccentAndClicks) {
    WidgetHarness h;
    bool checked = false;
    auto body = [&] {
        // The widget only reports the click; the caller owns the state and flips it.
        if (ui_checkbox(h.ctx, checked, "Lock")) checked = !checked;
    };
    EXPECT_FALSE(draws_color(h.frame(body), tk(ui_rgb(0x0D99FF))));
    // The window's content starts at (8, 8), so (14, 20) falls on the first widget of the body.
    h.click(14, 20, body);
    EXPECT_TRUE(checked);
    // A further frame is needed: the one that reported the click was handed the old value and drew
    // the box unchecked.
    EXPECT_TRUE(draws_color(h.frame(body), tk(ui_rgb(0x0D99FF))));
}

// A hand holds the button down over several frames: the widget stays pressed until the release and
// then reports one click; a release away from it reports none.
TEST(Buttons, PressHeldOverFramesStillClicks) {
    struct Case {
        const char* name;
        std::function<bool(UiContext&)> draw;
    };
    const Case cases[] = {
        {"text button", [](UiContext& c) { return ui_text_button(c, "Export", true, true).clicked; }},
        {"check box", [](UiContext& c) { return ui_checkbox(c, false, "Lock"); }},
        {"radio", [](UiContext& c) { return ui_radio(c, false, "Fit"); }},
        {"disclosure", [](UiContext& c) { return ui_disclosure_button(c, "Advanced", false); }},
    };
    for (const Case& c : cases)
        for (int held_frames : {1, 2, 5}) {
            for (bool release_inside : {true, false}) {
                // A fresh harness for each combination, so no pressed button, focus or hover
                // carries over from the last one.
                WidgetHarness h;
                int clicks = 0;
                auto body = [&] { clicks += c.draw(h.ctx) ? 1 : 0; };
                h.frame(body);
                h.move(14, 20);
                // The pointer rests on the widget for a whole frame before the press, as it would
                // under a hand.
                h.frame(body);
                h.press();
                for (int i = 0; i < held_frames; ++i) h.frame(body);
                EXPECT_EQ(clicks, 0) << c.name << ": nothing before the release";
                // Moves before the release, so the pointer is off the widget when the button goes
                // up. The harness also sends a click count of 0, as the release is more than 6
                // points from the press.
                if (!release_inside) h.move(400, 500);
                h.release();
                h.frame(body);
                // One frame more than the release needs, to catch a click that is reported twice.
                h.frame(body);
                EXPECT_EQ(clicks, release_inside ? 1 : 0) << c.name << ", held " << held_frames << " frames, released "
                                                          << (release_inside ? "on it" : "away");
            }
        }
}

TEST(Buttons, EmptyCheckBoxLabelKeepsTheFocusedLabel) {
    WidgetHarness h;
    // Set before any frame runs; the label has to outlast the click's two frames and the one
    // after.
    ui_a11y_focus_label(h.ctx, "Earlier");
    auto body = [&] { (void)ui_checkbox(h.ctx, false, ""); };
    h.click(14, 20, body);
    h.frame(body);
    EXPECT_EQ(ui_a11y_focus_label_get(h.ctx), "Earlier");
}

TEST(Buttons, SectionHeaderButtonsFromTheRight) {
    WidgetHarness h;
    const std::pair<Icon, std::string_view> buttons[] = {
        {Icon::Plus, "Add"}, {Icon::Styles, "Styles"}, {Icon::Grid, "Grid"}};
    std::optional<std::size_t> hit, none;
    float right = 0;
    auto body = [&] {
        // Taken before the first header moves the cursor. The probes are built from this value, so
        // a frame must run before them.
        right = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
        hit = ui_section_header(h.ctx, "Fill", buttons, false);
        none = ui_section_header(h.ctx, "Empty", {}, true);
    };
    h.frame(body);
    // Squares [right − 80, right − 56], [right − 56, right − 32], [right − 32, right − 8], 24 high, centred on 40.
    const struct {
        float x;
        std::size_t index;
    } probes[] = {{right - 68, 0}, {right - 44, 1}, {right - 20, 2}};
    // Each x is the middle of a square: right − 68 lies halfway between right − 80 and right − 56.
    // The indices follow the order of the list, so the first button is the leftmost.
    for (auto p : probes) {
        h.click(p.x, 28, body);
        // The click ends with the release frame, so this is that frame's answer. The assertion
        // stops the test before an empty optional is read.
        ASSERT_TRUE(hit) << p.index;
        EXPECT_EQ(*hit, p.index);
        EXPECT_FALSE(none);
    }
    h.click(right - 4, 28, body);  // beyond the last square
    EXPECT_FALSE(hit);
}

TEST(Buttons, FlatIconButtonsDifferByTooltip) {
    WidgetHarness h;
    int a = 0, b = 0;
    auto body = [&] {
        a += ui_flat_icon_button(h.ctx, Icon::Plus, "Add fill");
        b += ui_flat_icon_button(h.ctx, Icon::Minus, "Remove fill");
    };
    h.frame(body);
    // The buttons are stacked, one under y = 20 and the other under y = 50. Exact counts of one
    // show that neither answers for the other's click.
    h.click(20, 20, body);
    h.click(20, 50, body);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
}

TEST(Buttons, ShortcutTextIsDescribedApart) {
    WidgetHarness h;
    // Must be set before the frame, which hands the flag to the context as it begins.
    h.a11y = true;
    UiResult r;
    // The two spaces part the name from the shortcut, and the node holds them as separate fields.
    h.frame([&] { r = ui_text_button(h.ctx, "Export  Ctrl+Shift+E", true, true); });
    const auto& n = h.ctx.current().a11y->nodes.at(r.id);
    EXPECT_EQ(n.label, "Export");
    EXPECT_EQ(n.shortcut, "Ctrl+Shift+E");
}

// A new press of Enter or Space activates it; a held key's repeats and a key with a modifier don't.
TEST(Buttons, KeyboardActivationOfTheFocusedButton) {
    struct Case {
        const char* key;
        int toolkit_key;
        UiMods mods;
        bool repeat;
        int clicks;
    };
    const Case cases[] = {
        {"Enter", ImGuiKey_Enter, {}, false, 1},  {"Space", ImGuiKey_Space, {}, false, 1},
        {"Enter", ImGuiKey_Enter, {}, true, 0},   {"Space", ImGuiKey_Space, {}, true, 0},
        {"Enter", ImGuiKey_Enter, mods(true), false, 0}, {"Enter", ImGuiKey_Enter, mods(false, true), false, 0},
    };
    for (const Case& c : cases) {
        WidgetHarness h;
        int clicks = 0;
        UiResult r;
        auto body = [&] {
            r = ui_text_button(h.ctx, "OK", true, true);
            clicks += r.clicked;
        };
        // The first frame supplies the id that the focus request needs; the key is pushed after
        // that, for the next frame to handle.
        h.frame(body);
        ui_focus_request(h.ctx, r.id);
        h.key_press(c.key, c.toolkit_key, c.mods, c.repeat);
        h.frame(body);
        EXPECT_EQ(clicks, c.clicks) << c.key << (c.repeat ? " repeated" : "") << (c.mods.any() ? " with a modifier" : "");
    }
}

}  // namespace
}  // namespace zelto
