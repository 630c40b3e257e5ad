// The numeric value field: typing and committing, relative edits, nudges, scrubbing, display and binding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "fixtures/widget_fixture.hpp"
#include "fixtures/a11y_find.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/widgets/num_field.hpp"

namespace zelto {
namespace {

using namespace zelto::test;

struct Field {
    WidgetHarness h;
    std::optional<double> value = 10;
    std::string suffix;
    double step = 1;
    FieldLabel label = FieldLabelText{"X"};
    FieldBinding binding = FieldNotBindable{};
    float width = 120;
    NumFieldOut out;
    UiId id = ui_id("field_under_test");

    void draw() {
        h.frame([&] { out = ui_numeric_field(h.ctx, id, label, value, suffix, width, step, binding, "Mixed"); });
    }
    // The value area starts after the label area (24 for one character); the window pads by 8.
    void click_value() {
        h.move(80, 20);
        h.press();
        draw();
        h.release();
        draw();
    }
    void clear_text() {
        for (int i = 0; i < 12; ++i) {
            h.key_press("Backspace", ImGuiKey_Backspace);
            draw();
        }
    }
    void enter() {
        h.key_press("Enter", ImGuiKey_Enter);
        draw();
    }
    bool editing() { return ui_mem_get_string(h.ctx, ui_id_child(id, "editing")).has_value(); }
};

TEST(NumField, TypedTextCommitsOnEnter) {
    struct Case {
        std::optional<double> value;
        std::string suffix;
        std::u32string typed;
        NumFieldEdit want;
    };
    const Case cases[] = {
        {10, "", U"+5", NumSet{15, NumSource::commit, false}},
        {std::nullopt, "", U"+5", NumRelative{NumOp::add, 5}},
        {std::nullopt, "", U"*2", NumRelative{NumOp::multiply, 2}},
        {10, "%", U"50%", NumSet{50, NumSource::commit, false}},
        {10, "", U"50%", NumSet{5, NumSource::commit, false}},
        {10, "", U"2+3*4", NumSet{14, NumSource::commit, false}},
        {10, "", U"1/0", std::monostate{}},
        {10, "", U"/0", std::monostate{}},
        {10, "", U"abc", std::monostate{}},
        {1e308, "", U"*10", std::monostate{}},
        {10, "", U"10", std::monostate{}},  // same as the kept text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
        Field f;
        f.value = c.value;
        f.suffix = c.suffix;
        f.click_value();
        ASSERT_TRUE(f.editing());
        f.clear_text();
        f.h.type(c.typed);
        f.draw();
        EXPECT_TRUE(std::holds_alternative<std::monostate>(f.out.edit));
        f.enter();
        EXPECT_EQ(f.out.edit, c.want);
        EXPECT_FALSE(f.editing());
        f.draw();
        EXPECT_TRUE(std::holds_alternative<std::monostate>(f.out.edit));
        // The commit leaves the keyboard on the field, so Tab goes on from it.
        EXPECT_EQ(ui_focused_widget(f.h.ctx), ui_id_child(f.id, "field"));
    }
}

TEST(NumField, UnchangedCommitEscapeAndFocusLoss) {
    {
        Field f;  // Enter right after the click does not count; Enter next frame with the same text: nothing.
        f.click_value();
        f.enter();
        EXPECT_TRUE(std::holds_alternative<std::monostate>(f.out.edit));
        EXPECT_FALSE(f.editing());
    }
    {
        Field f;  // Escape cancels and releases the focus.
        f.click_value();
        f.clear_text();
        f.h.type(U"99");
        f.draw();
        f.h.key_press("Escape", ImGuiKey_Escape);
        f.draw();
        EXPECT_TRUE(std::holds_alternative<std::monostate>(f.out.edit));
        EXPECT_FALSE(f.editing());
        EXPECT_EQ(ui_focused_widget(f.h.ctx), 0u);
    }
    {
        Field f;  // Clicking elsewhere commits.
        f.click_value();
        f.clear_text();
        f.h.type(U"7");
        f.draw();
        f.h.move(400, 400);
        f.h.press();
        f.draw();
        EXPECT_EQ(f.out.edit, (NumFieldEdit{NumSet{7, NumSource::commit, false}}));
        EXPECT_FALSE(f.editing());
    }
}

TEST(NumField, ArrowNudges) {
    struct Case {
        std::string suffix;
        bool shift;
        std::optional<double> value;
        NumFieldEdit want;
    };
    const Case cases[] = {
        {"", false, 10, NumSet{10.5, NumSource::commit, false}},  // the preferences' small nudge
        {"", true, 10, NumSet{15, NumSource::commit, false}},     // and big nudge
        {"°", false, 10, NumSet{11, NumSource::commit, false}},
        {"°", true, 10, NumSet{20, NumSource::commit, false}},
        {"", false, std::nullopt, NumRelative{NumOp::add, 0.5}},
    };
    for (const Case& c : cases) {
        Field f;
        f.suffix = c.suffix;
        f.value = c.value;
        ui_field_nudge_set(f.h.ctx, {0.5, 5});
        f.draw();
        ui_focus_request(f.h.ctx, ui_id_child(f.id, "field"));
        f.h.key_press("ArrowUp", ImGuiKey_UpArrow, mods(false, c.shift));
        f.draw();
        EXPECT_EQ(f.out.edit, c.want);
        EXPECT_FALSE(f.editing());
    }
}

TEST(NumField, ArrowWhileEditingEvaluatesTheText) {
    Field f;
    f.click_value();
    f.clear_text();
    f.h.type(U"2*3");
    f.draw();
    f.h.key_press("ArrowUp", ImGuiKey_UpArrow);
    f.draw();
    EXPECT_EQ(f.out.edit, (NumFieldEdit{NumSet{7, NumSource::commit, false}}));
    EXPECT_EQ(ui_mem_get_string(f.h.ctx, ui_id_child(f.id, "editing")), "7");
    EXPECT_EQ(ui_mem_get_string(f.h.ctx, ui_id_child(f.id, "kept")), "7");
    f.draw();
    f.enter();  // unchanged since the nudge: nothing more
    EXPECT_TRUE(std::holds_alternative<std::monostate>(f.out.edit));
}

TEST(NumField, ScrubbingTheLabel) {
    struct Case {
        UiMods held;
        double step;
        double want;
    };
    const Case cases[] = {
        {{}, 1, 47},
        {mods(false, false, true), 1, 13.7},
        {mods(false, true, false), 1, 380},
        {mods(false, true, true), 1, 47},
        {{}, 0, 10},  // no rounding step: stays at the start
        {{}, -1, 10},
    };
    for (const Case& c : cases) {
        Field f;
        f.step = c.step;
        f.h.held = c.held;
        f.h.move(12, 20);  // on the label area
        f.h.press();
        f.draw();
        f.h.move(49, 20);
        f.draw();
        ASSERT_TRUE(std::holds_alternative<NumSet>(f.out.edit));
        EXPECT_NEAR(std::get<NumSet>(f.out.edit).value, c.want, 1e-9);
        EXPECT_EQ(std::get<NumSet>(f.out.edit).source, NumSource::scrub);
        EXPECT_FALSE(std::get<NumSet>(f.out.edit).scrub_done);
        f.h.release();
        f.draw();
        ASSERT_TRUE(std::holds_alternative<NumSet>(f.out.edit));
        EXPECT_NEAR(std::get<NumSet>(f.out.edit).value, c.want, 1e-9);
        EXPECT_TRUE(std::get<NumSet>(f.out.edit).scrub_done);
        EXPECT_FALSE(f.editing());  // a drag is not a click
    }
}

TEST(NumField, DisplayTextAndLabelWidths) {
    const std::pair<double, const char*> shown[] = {
        {2.999999, "3"}, {0.125, "0.13"}, {-0.001, "0"}, {12.345, "12.35"}, {0.1, "0.1"}, {3.0, "3"},
        {1e300, "9223372036854775807"}, {NAN, ""},
    };
    for (auto [v, want] : shown) EXPECT_EQ(ui_num_field_format(v), want) << v;
    EXPECT_EQ(ui_num_label_width(FieldLabelText{"Rotation"}), 68);
    EXPECT_EQ(ui_num_label_width(FieldLabelText{"W"}), 24);
    EXPECT_EQ(ui_num_label_width(FieldLabelIcon{Icon::CornerRadius, "Radius"}), 24);
    EXPECT_EQ(ui_num_label_width(FieldLabelHidden{"Gap"}), 6);
    EXPECT_EQ(ui_num_label_width(std::monostate{}), 6);
}

TEST(NumField, BoundAndBindable) {
    {
        Field f;
        f.binding = FieldBound{"spacing/large"};
        f.click_value();
        EXPECT_TRUE(std::holds_alternative<std::monostate>(f.out.edit));
        EXPECT_FALSE(f.editing());
        EXPECT_TRUE(std::holds_alternative<BindOpenPicker>(f.out.bind));
    }
    {
        Field f;  // the bind button: 18 × 18 centred 11 left of the right edge (field 8..128, 8..32)
        f.binding = FieldBindable{};
        f.click_value();  // elsewhere in the value area: editing, no bind
        EXPECT_TRUE(f.editing());
        Field g;
        g.binding = FieldBindable{};
        g.h.move(117, 20);
        g.h.press();
        g.draw();
        g.h.release();
        g.draw();
        ASSERT_TRUE(std::holds_alternative<BindOpenPicker>(g.out.bind));
        EXPECT_EQ(std::get<BindOpenPicker>(g.out.bind), (BindOpenPicker{8, 32}));
        EXPECT_FALSE(g.editing());
    }
}

// Each field's bind button is named for the field, so a reader tells a panel's buttons apart; a field
// without a name keeps the plain name.
TEST(NumField, TheBindButtonIsNamedForItsField) {
    const struct {
        FieldLabel label;
        std::string name;
    } cases[] = {
        {FieldLabelText{"W"}, "Apply variable to Width"},
        {FieldLabelIcon{Icon::Variable, "Corner radius"}, "Apply variable to Corner radius"},
        {FieldLabelHidden{"Gap"}, "Apply variable to Gap"},
        {std::monostate{}, "Apply variable"},
    };
    for (const auto& c : cases) {
        Field f;
        f.h.a11y = true;
        f.label = c.label;
        f.binding = FieldBindable{};
        f.draw();
        const auto hits = shell::test::a11y_known_as(f.h.ctx, c.name);
        EXPECT_TRUE(std::ranges::any_of(hits, [&](const auto& h) { return h.id == ui_id_child(f.id, "bind"); })) << c.name;
    }
}

// In a narrow bindable field the bind button covers the middle of the value area: the value area the
// field reports stops before the button, and a click there edits (a "+10" over "Mixed" comes back as
// a relative edit) instead of opening the picker.
TEST(NumField, ANarrowBindableFieldEditsWhereItsValueAreaIs) {
    for (std::optional<double> value : {std::optional<double>(), std::optional<double>(10)}) {
        Field f;
        f.width = 60;  // field 8..68: value area from 32, bind button 48..66
        f.value = value;
        f.binding = FieldBindable{};
        f.draw();
        f.draw();  // what a frame drew is known in the next
        const auto area = ui_widget_info(f.h.ctx, ui_id_child(f.id, "field"));
        ASSERT_TRUE(area.has_value());
        EXPECT_LE(area->rect.x1, 46.0f) << "the value area reaches under the bind button";
        f.h.move((area->rect.x0 + area->rect.x1) / 2, 20);
        f.h.press();
        f.draw();
        f.h.release();
        f.draw();
        EXPECT_TRUE(std::holds_alternative<std::monostate>(f.out.bind));
        ASSERT_TRUE(f.editing());
        f.clear_text();
        f.h.type(U"+10");
        f.draw();
        f.enter();
        if (value) EXPECT_EQ(f.out.edit, (NumFieldEdit{NumSet{20, NumSource::commit, false}}));
        else EXPECT_EQ(f.out.edit, (NumFieldEdit{NumRelative{NumOp::add, 10}}));
    }
}

TEST(NumField, TypingIntoTheFocusedFieldStartsEmpty) {
    Field f;
    f.draw();
    ui_focus_request(f.h.ctx, ui_id_child(f.id, "field"));
    f.h.type(U"4");
    f.draw();
    ASSERT_TRUE(f.editing());
    f.h.type(U"2");  // the caret stands after the first character, nothing selected
    f.draw();
    f.enter();
    EXPECT_EQ(f.out.edit, (NumFieldEdit{NumSet{42, NumSource::commit, false}}));
}

}  // namespace
}  // namespace zelto
