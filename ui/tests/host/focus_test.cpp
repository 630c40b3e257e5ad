// Widgets of this and the previous frame, focus by id, areas, style and the text-input area.
#include <gtest/gtest.h>

#include <cmath>

#include "fixtures/ui_events.hpp"
#include "zelto/ui/host/input.hpp"

namespace zelto {
namespace {

using namespace zelto::test;

// Both flags default to true, so a test names only what it switches off.
UiWidget widget(UiId id, UiLayer layer, UiRect r, bool focusable = true, bool enabled = true) {
    UiWidget w;
    w.id = id;
    w.layer = layer;
    w.rect = r;
    w.click = true;
    w.focusable = focusable;
    w.enabled = enabled;
    return w;
}

// A widget's rectangle can be read as soon as it is added, while ui_widget_info answers from the
// frame before. Beginning a frame turns the current widgets into the previous ones.
TEST(UiWidgets, ThisAndThePreviousFrame) {
    UiContext ctx;
    const UiLayer bg{UiOrder::background, ui_id("background")};
    ui_frame_begin(ctx, 1, 0, false);
    ui_widget_add(ctx, widget(ui_id("a"), bg, {0, 0, 10, 10}));
    EXPECT_EQ(ui_widget_rect_now(ctx, ui_id("a")), (UiRect{0, 0, 10, 10}));
    EXPECT_FALSE(ui_widget_info(ctx, ui_id("a")));  // not in the previous frame yet
    // "a" is not added again here, so it is gone from the current frame and found only in the
    // previous one.
    ui_frame_begin(ctx, 1, 0, false);
    EXPECT_FALSE(ui_widget_rect_now(ctx, ui_id("a")));
    ASSERT_TRUE(ui_widget_info(ctx, ui_id("a")));
    EXPECT_EQ(ui_widget_info(ctx, ui_id("a"))->layer, bg);
}

TEST(UiWidgets, FirstFocusableAndRegionWidgets) {
    UiContext ctx;
    const UiLayer bg{UiOrder::background, ui_id("background")};
    const UiLayer popup{UiOrder::foreground, ui_id("popup")};
    ui_frame_begin(ctx, 1, 0, false);
    ui_widget_add(ctx, widget(ui_id("flat"), popup, {0, 0, 0, 10}));         // zero width: skipped
    ui_widget_add(ctx, widget(ui_id("off"), popup, {0, 0, 10, 10}, true, false));  // disabled
    ui_widget_add(ctx, widget(ui_id("label"), popup, {0, 0, 10, 10}, false));     // not focusable
    ui_widget_add(ctx, widget(ui_id("ex"), popup, {0, 0, 10, 10}));
    ui_widget_add(ctx, widget(ui_id("ok"), popup, {0, 0, 10, 10}));
    ui_widget_add(ctx, widget(ui_id("b1"), bg, {0, 0, 5, 5}));
    ui_widget_add(ctx, widget(ui_id("b2"), bg, {50, 0, 55, 5}));
    // The third argument is an id to pass over. "ex" was added before "ok" and would win
    // otherwise, as the next call with 0 shows.
    EXPECT_EQ(ui_layer_first_focusable(ctx, popup, ui_id("ex")), ui_id("ok"));
    EXPECT_EQ(ui_layer_first_focusable(ctx, popup, 0), ui_id("ex"));
    // A layer without widgets gives id 0, which stands for no widget.
    EXPECT_EQ(ui_layer_first_focusable(ctx, UiLayer{UiOrder::tooltip, 1}, 0), 0u);
    // A null filter accepts every candidate, yet "ex" and "ok" are missing although both are
    // focusable: popup widgets don't count as region widgets.
    auto all = ui_region_widgets(ctx, nullptr);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].first, ui_id("b1"));  // in the order added
    auto right = ui_region_widgets(ctx, [](const UiWidget& w) { return w.rect.x0 > 10; });
    ASSERT_EQ(right.size(), 1u);
    EXPECT_EQ(right[0].first, ui_id("b2"));
}

TEST(UiFocus, ByIdSurrenderAndClear) {
    UiContext ctx;
    ui_frame_begin(ctx, 1, 0, false);
    // Surrendering takes the number 7 rather than an id, and it drops the focus only if the
    // focused id is the one built this way from that number. A change to either part of the id
    // must be made on both sides.
    UiId rename7 = ui_id_child(ui_id("rename", std::uint64_t{7}), "te");
    ui_focus_request(ctx, ui_id("home_recent_file", "k1"));
    // The string form takes the bare key; the focused id was made from "home_recent_file" and that
    // key.
    EXPECT_TRUE(ui_has_focus(ctx, "k1"));
    EXPECT_FALSE(ui_has_focus(ctx, "k2"));
    ui_focus_surrender(ctx, 7);  // another widget's focus stays
    EXPECT_TRUE(ui_has_focus(ctx, "k1"));
    ui_focus_request(ctx, rename7);
    ui_focus_surrender(ctx, 8);
    EXPECT_EQ(ui_focused_widget(ctx), rename7);
    ui_focus_surrender(ctx, 7);
    EXPECT_EQ(ui_focused_widget(ctx), 0u);
    ui_focus_request(ctx, rename7);
    ui_focus_clear(ctx);
    EXPECT_FALSE(ui_has_focus_id(ctx, rename7));
    // Id 0 never counts as focused here, even though ui_focused_widget returns 0 when nothing has
    // the focus.
    EXPECT_FALSE(ui_has_focus_id(ctx, 0));
    // Focus survives into the next frame.
    ui_focus_request(ctx, rename7);
    ui_frame_begin(ctx, 1, 0, false);
    EXPECT_TRUE(ui_has_focus_id(ctx, rename7));
    // A pending move is set by hand, so the cancel has something to reset.
    ctx.current().focus_move = UiFocusMove::next;
    ui_focus_move_cancel(ctx);
    EXPECT_EQ(ctx.current().focus_move, UiFocusMove::none);
}

TEST(UiFocus, FirstKeyPressAndAreas) {
    UiContext ctx;
    frame(ctx, moved({1, 1}), key("K", mods(true)), key("L"));
    // The pointer move ahead of the keys is skipped, and of the two presses the earlier one is
    // returned with its modifiers.
    auto first = ui_first_key_press(ctx);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->key, "K");
    EXPECT_TRUE(first->mods.ctrl);
    // A frame without events reports no key, so a press is not carried over from the frame before.
    frame(ctx);
    EXPECT_FALSE(ui_first_key_press(ctx));
    // An area has no rectangle until one is set; afterwards it can be read within the same frame.
    EXPECT_FALSE(ui_area_rect(ctx, ui_id("color_picker")));
    ui_area_set(ctx, ui_id("color_picker"), {1, 2, 3, 4});
    EXPECT_EQ(ui_area_rect(ctx, ui_id("color_picker")), (UiRect{1, 2, 3, 4}));
    ui_popup_open_at(ctx, "fx_menu", {5, 6});
    ui_popup_open_at(ctx, "fill_menu", {7, 8});  // one popup per window: replaces
    EXPECT_EQ(ctx.current().open_popup, "fill_menu");
}

TEST(UiStyle, InstallWithAndWithoutReducedMotion) {
    UiContext ctx;
    ui_style_install(ctx, false);
    const UiStyle& s = ctx.style();
    EXPECT_EQ(s.item_spacing, (UiVec2{8, 6}));
    EXPECT_EQ(s.button_padding, (UiVec2{8, 4}));
    EXPECT_EQ(s.interact_size, (UiVec2{24, 24}));
    EXPECT_EQ(s.window_margin, 12);
    EXPECT_EQ(s.menu_margin, 8);
    // The count is asserted before the lookups by style, so a missing or added style shows up here
    // first.
    ASSERT_EQ(s.text_styles.size(), 5u);
    EXPECT_EQ(s.text_styles.at(UiTextStyle::heading), (UiFontSpec{13, "semibold"}));
    EXPECT_EQ(s.text_styles.at(UiTextStyle::small), (UiFontSpec{10, "proportional"}));
    EXPECT_EQ(s.text_styles.at(UiTextStyle::monospace), (UiFontSpec{11, "monospace"}));
    EXPECT_FLOAT_EQ(s.tooltip_delay, 0.4f);
    EXPECT_FLOAT_EQ(s.animation_time, 0.2f);
    EXPECT_EQ(s.scroll_speed, 1000);
    // Installing again over the same context replaces the earlier values. Reduced motion sets the
    // durations to zero and the scroll speed to infinity, so a distance divided by the speed takes
    // no time.
    ui_style_install(ctx, true);
    EXPECT_EQ(ctx.style().animation_time, 0);
    EXPECT_EQ(ctx.style().scroll_max_duration, 0);
    EXPECT_TRUE(std::isinf(ctx.style().scroll_speed));
}

TEST(UiIme, RectangleLastsOneFrame) {
    UiContext ctx;
    ui_frame_begin(ctx, 1, 0, false);
    // The second rectangle, 1 wide and 14 high, is the one kept as the text cursor.
    ui_ime_rect_set(ctx, {0, 0, 800, 600}, {100, 100, 101, 114});
    EXPECT_EQ(ctx.current().ime_cursor, (UiRect{100, 100, 101, 114}));
    // Beginning a frame clears the cursor rectangle, so a text field must set it again in each
    // frame where it should apply.
    ui_frame_begin(ctx, 1, 0, false);
    EXPECT_FALSE(ctx.current().ime_cursor);
}

}  // namespace
}  // namespace zelto
