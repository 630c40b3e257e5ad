// Elision, property row columns, the drag ghost's box, and labels in a frame.
#include <gtest/gtest.h>

#include "fixtures/widget_fixture.hpp"
#include "zelto/ui/widgets/labels.hpp"

namespace zelto {
namespace {

using namespace zelto::test;

// Every character 10 wide, the ellipsis 6.
float adv(char32_t c) { return c == U'\u2026' ? 6 : 10; }

TEST(Elide, Cases) {
    struct Case {
        std::string text;
        float width;
        std::string want;
    };
    const Case cases[] = {
        {"Rectangle 12", 96, "Rectangle\u2026"},   // "Rectangle" + … fits (96), "Rectangle 1" + … does not
        {"Rectangle 12", 120, "Rectangle 12"},     // exactly as wide: unchanged
        {"Rectangle 12", 119, "Rectangle 1\u2026"},
        {"R", 5, "\u2026"},
        {"", 0, ""},
        {"", -1, "\u2026"},
        {"ab", 15, "\u2026"},                       // "a…" is 16
        {"ab", 16, "a\u2026"},
        {"a   b", 40, "a\u2026"},                    // trailing spaces of the prefix go
        {"\U0001F600\U0001F600\U0001F600", 26, "\U0001F600\U0001F600\u2026"},
        {"\U0001F600\U0001F600\U0001F600", 25, "\U0001F600\u2026"},
    };
    for (const Case& c : cases) EXPECT_EQ(ui_elide_with(c.text, c.width, adv), c.want) << c.text << " " << c.width;
}

TEST(Elide, AMegabyteIsShortenedByWhatFits) {
    const std::string big(1 << 20, 'x');
    int calls = 0;
    const std::string out = ui_elide_with(big, 100, [&](char32_t c) {
        ++calls;
        return adv(c);
    });
    EXPECT_EQ(out, std::string(9, 'x') + "\u2026");
    EXPECT_LT(calls, 100);
}

TEST(PropRow, Columns) {
    struct Case {
        float width;
        bool second;
        PropRowColumns want;
    };
    const Case cases[] = {
        {300, true, {16, 114, 138, 146}},
        {100, true, {16, 40, 64, 20}},
        {300, false, {16, 268, 0, 0}},
    };
    for (const Case& c : cases) {
        const PropRowColumns got = ui_prop_row_columns(c.width, c.second);
        EXPECT_FLOAT_EQ(got.label_x, c.want.label_x);
        EXPECT_FLOAT_EQ(got.label_w, c.want.label_w);
        EXPECT_FLOAT_EQ(got.second_x, c.want.second_x);
        EXPECT_FLOAT_EQ(got.second_w, c.want.second_w);
    }
}

TEST(DragGhost, Box) {
    EXPECT_EQ(ui_drag_ghost_rect({100, 200}, 60, 14), (UiRect{114, 210, 190, 232}));
}

TEST(Labels, DrawInAFrame) {
    WidgetHarness h;
    const ImDrawData* d = h.frame([&] {
        ui_label_small(h.ctx, "Label", ui_rgb(0x123456));
        ui_wrapped_label("A long text that wraps", ui_rgb(0x123456))(h.ctx);
        ui_prop_row(h.ctx, "Width", "120");
        ui_divider(h.ctx);
        ui_drag_ghost(h.ctx, {100, 200}, "Row");
    });
    EXPECT_TRUE(draws_color(d, ui_color_to_toolkit(ui_rgb(0x123456))));
    EXPECT_TRUE(draws_color(d, ui_color_to_toolkit(ui_rgb(0x0D99FF))));
    EXPECT_EQ(ui_elide("Rectangle", 1000, 11), "Rectangle");
}

}  // namespace
}  // namespace zelto
