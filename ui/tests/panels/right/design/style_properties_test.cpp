// The style editor's property rows for each kind of style, and the picker popup's band.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <limits>

#include "fixtures/widget_fixture.hpp"
#include "widgets/common.hpp"
#include "zelto/ui/panels/right/design/style_entries.hpp"

namespace zelto::shell {
namespace {

// A stand-in for the picker's rows: a real 240 × 26 row that senses the pointer, with an 18-point chip
// at its right end, both logging what they were asked to show.
struct PropertyRowsLog {
    std::vector<std::string> log;
    // The callbacks capture this object by pointer, so it must stay alive and in place while the
    // returned rows are in use. Both tests keep the two as locals of one scope.
    StylePropertyRows rows() {
        StylePropertyRows r;
        r.row = [this](UiContext& ctx, std::string_view label, const Paint* paint, StyleKindByte kind) {
            // A row with a paint logs the word swatch, and one without logs its kind as a number.
            // That is why an effect shows up as "row Layer blur 2" in the expected logs.
            log.push_back(fmt::format("row {} {}", label, paint ? "swatch" : std::to_string(kind)));
            const UiRect at = widget::alloc(240, 26);
            // The first flag is set for paint rows alone, and the click result goes back to the
            // code under test, which decides whether it opens a paint.
            return widget::interact(ctx, ui_id("test_row", label), at, {paint != nullptr, false, false}).clicked;
        };
        r.chip = [this](UiContext&, const Style&, std::string_view path, bool number) {
            log.push_back(fmt::format("chip {} {}", path, number ? "number" : "colour"));
            // The chip finds its place from the last item drawn, so it has to be called straight
            // after its row. In a 240 × 26 row it covers x 218 to 236 and y 4 to 22.
            const ImVec2 end = ImGui::GetItemRectMax();
            const UiRect chip{end.x - 22, end.y - 22, end.x - 4, end.y - 4};
            const ImVec2 p = ImGui::GetIO().MousePos;
            // This reports that the pointer is over the chip, pressed or not. The caller needs it
            // to tell a click on the chip from one on the rest of the row.
            return widget::contains(chip, {p.x, p.y});
        };
        r.note = [this](UiContext&, std::string_view text) { log.push_back(fmt::format("note {}", text)); };
        r.text_card = [this](UiContext&, const Style& s) { log.push_back("card " + s.id); };
        r.grid_summary = [](const LayoutGrid& g) { return fmt::format("grid {}", g.count); };
        return r;
    }
};

TEST(StyleProperties, EachKindListsItsRowsAndChips) {
    Paint red = doc_solid_paint({1, 0, 0, 1});
    // An opacity that is no whole percentage: 0.404 has to appear as 40% in the row's label.
    red.opacity = 0.404f;
    Paint linear{Gradient{GradientKind::linear, {}, {}, {}, {}, {}}};
    linear.opacity = 0.5f;
    LayoutGrid columns;
    columns.kind = GridKind::columns;
    columns.count = 12;
    struct Case {
        const char* what;
        StyleKind kind;
        std::vector<std::string> log;
    };
    // Paints and effects are listed in reverse, but the chip paths keep the stored index. Red is
    // drawn second and still binds as fills/0/color, so a path built from the row's position would
    // bind the wrong paint.
    const Case cases[] = {
        {"paints, top-most first; only the solid one binds",
         StylePaint{{red, linear}},
         {"row Linear  50% swatch", "row FF0000  40% swatch", "chip fills/0/color colour"}},
        {"a paint style without paints", StylePaint{}, {"note No paints"}},
        {"effects, last first; noise and glass without chips",
         StyleEffect{{Effect{DropShadow{}}, Effect{Noise{}}, Effect{LayerBlur{}}, Effect{Glass{}}}},
         {"row Glass 2", "row Layer blur 2", "chip effects/2/radius number", "row Noise 2", "row Drop shadow 2",
          "chip effects/0/color colour"}},
        {"grids in order", StyleGrid{{columns, LayoutGrid{}}},
         {"row grid 12 3", "chip layoutGrids/0/size number", "row grid 5 3", "chip layoutGrids/1/size number"}},
        {"a text style hands over to its card", StyleText{}, {"card S:1"}},
    };
    for (const Case& c : cases) {
        zelto::test::WidgetHarness h;
        PropertyRowsLog rec;
        const StylePropertyRows rows = rec.rows();
        const Style style{"S:1", "Brand", "", c.kind, {}};
        std::optional<StyleEditPaint> edit;
        h.frame([&] { style_edit_properties_scope(h.ctx, style, rows, edit); });
        EXPECT_EQ(rec.log, c.log) << c.what;
        // The pointer clicks nothing here, so drawing the rows alone must not ask for a paint
        // editor.
        EXPECT_FALSE(edit) << c.what;
    }
}

TEST(StyleProperties, APaintRowClickAsksForItsPaintUnlessTheChipTakesIt) {
    zelto::test::WidgetHarness h;
    PropertyRowsLog rec;
    const StylePropertyRows rows = rec.rows();
    const Style style{"S:1", "Brand", "", StylePaint{{doc_solid_paint({1, 0, 0, 1}), Paint{ImagePaint{}}}}, {}};
    std::optional<StyleEditPaint> edit;
    UiVec2 top{};
    auto body = [&] {
        // The cursor is read before the rows are drawn, which makes it the top-left corner of the
        // first row.
        const ImVec2 p = ImGui::GetCursorScreenPos();
        top = {p.x, p.y};
        style_edit_properties(h.ctx, style, rows, edit);
    };
    // One frame has to run first, because the click positions below are worked out from the corner
    // it stores.
    h.frame(body);
    // Rows follow each other without spacing: the image (index 1) on top, the solid one below it.
    h.click(top.x + 230, top.y + 13, body);
    EXPECT_EQ(edit, (StyleEditPaint{"S:1", 1})) << "the image row has no chip: a click anywhere on it counts";
    // Without the reset, the image's request would still be there and the next check would fail
    // whatever the chip did.
    edit.reset();
    // Offset 230 lies within the chip's 218 to 236, and 26 + 13 is the middle of the second row.
    h.click(top.x + 230, top.y + 26 + 13, body);
    EXPECT_FALSE(edit) << "the click on the solid paint's chip is the chip's";
    // The same row at offset 40, well left of the chip, so the click belongs to the row and asks
    // for stored paint 0.
    h.click(top.x + 40, top.y + 26 + 13, body);
    EXPECT_EQ(edit, (StyleEditPaint{"S:1", 0}));
}

TEST(StylePickerPopupBody, ABandOfTheWidthPlacedByTheAlignment) {
    struct Case {
        StyleBandAlign align;
        float available, left;
    };
    // With 400 available, centring moves the band by 80 and right alignment by 160, which fits a
    // band of 240. If only 200 is available, or the width is NaN, the offset falls back to 0 and
    // the left edge stays at 10.
    for (const Case& c : {Case{StyleBandAlign::left, 400, 10}, Case{StyleBandAlign::centre, 400, 90},
                          Case{StyleBandAlign::right, 400, 170}, Case{StyleBandAlign::right, 200, 10},
                          Case{StyleBandAlign::centre, std::numeric_limits<float>::quiet_NaN(), 10}})
        EXPECT_FLOAT_EQ(style_band_left(10, c.available, c.align), c.left) << static_cast<int>(c.align) << " "
                                                                            << c.available;

    zelto::test::WidgetHarness h;
    std::vector<std::string> drawn;
    float width = 0, x = 0, window_x1 = 0;
    // The editing flag picks which of the two callbacks runs: the page when true, the list when
    // false. The log then shows that exactly one ran in each frame.
    for (const bool editing : {true, false}) {
        h.frame([&] {
            // The right edge is measured before the body runs, since the body narrows the width
            // that its content sees.
            window_x1 = ImGui::GetCursorScreenPos().x + widget::available_width();
            style_picker_popup_body(
                StyleBandAlign::right, editing,
                [&] {
                    drawn.push_back("page");
                    width = widget::available_width();
                    x = ImGui::GetCursorScreenPos().x;
                },
                [&] { drawn.push_back("list"); });
        });
    }
    EXPECT_EQ(drawn, (std::vector<std::string>{"page", "list"}));
    EXPECT_FLOAT_EQ(width, kStylePickerBand) << "the content sees the band's width";
    EXPECT_FLOAT_EQ(x, window_x1 - kStylePickerBand) << "at the right edge";
}

}  // namespace
}  // namespace zelto::shell
