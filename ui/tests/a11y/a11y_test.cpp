// Accessibility builders fill this frame's node tree only while a tree is built; A11yState's bookkeeping.
#include <gtest/gtest.h>

#include <limits>

#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/host/input.hpp"
#include "a11y/node.hpp"

namespace zelto {
namespace {

// The fractional left edge is exactly representable in float and double, so the bounds can be
// compared for equality.
const UiRect kRect{1.5f, 2, 30, 40};

// Each test starts inside a frame that builds a tree. The shortcut style is set without a context
// and would outlive a test, so teardown puts back the word style that the expectations rely on.
struct A11yFrame : ::testing::Test {
    UiContext ctx;
    void SetUp() override { ui_frame_begin(ctx, 1, 0, true); }
    void TearDown() override { ui_shortcut_style_set(ShortcutStyle::word); }
    const A11yNode& node(UiId id) {
        const A11yNode* n = ctx.current().a11y->find(id);
        // A missing node fails the test but yields an empty node, so the remaining checks still
        // run without dereferencing null.
        EXPECT_TRUE(n);
        static const A11yNode empty;
        return n ? *n : empty;
    }
};

TEST_F(A11yFrame, NothingWithoutATree) {
    // Begins another frame with the tree switched off, replacing the one from SetUp.
    ui_frame_begin(ctx, 1, 0, false);
    EXPECT_FALSE(ui_a11y_button(ctx, 1, kRect, "OK"));
    bool asked = false;
    // The callback records whether it ran, which shows that the description is built lazily.
    EXPECT_FALSE(ui_a11y_canvas(ctx, 2, kRect, "Canvas", std::nullopt, [&] {
        asked = true;
        return std::string("x");
    }));
    EXPECT_FALSE(asked);  // nothing is computed in frames without a tree
    EXPECT_TRUE(ctx.current().a11y->nodes.empty());
}

TEST_F(A11yFrame, LabelsBoundsAndRoles) {
    // The last argument is a present but empty shortcut, which differs from passing none.
    EXPECT_TRUE(ui_a11y_button(ctx, 1, kRect, "", std::string_view()));
    EXPECT_FALSE(node(1).label);  // an empty label is not set
    EXPECT_EQ(node(1).shortcut, "");  // a present shortcut is set even when empty
    EXPECT_EQ(node(1).bounds, (A11yBounds{1.5, 2, 30, 40}));
    EXPECT_TRUE(ui_a11y_node(ctx, 2, kRect, A11yRole::Pane, ""));
    EXPECT_EQ(node(2).label, "");  // regions always carry a label
    EXPECT_EQ(node(2).role, A11yRole::Pane);
    ui_a11y_menu_button(ctx, 3, kRect, "Share", true);
    EXPECT_TRUE(node(3).has_popup_menu);
    EXPECT_EQ(node(3).expanded, true);
    ui_a11y_checkbox(ctx, 4, kRect, "Clip", false);
    EXPECT_EQ(node(4).toggled, false);
    ui_a11y_text_input(ctx, 5, kRect, "Name", "");
    EXPECT_EQ(node(5).value, "");
    // Called on the node the text input just made, to show that disabling adds a flag without
    // rebuilding the node.
    ui_a11y_disabled(ctx, 5, kRect);
    EXPECT_TRUE(node(5).disabled);
    EXPECT_EQ(node(5).role, A11yRole::TextInput);  // role unchanged
    ui_a11y_status(ctx, 6, kRect, "Status", "");
    EXPECT_EQ(node(6).description, "");
}

// Two spaces inside a button's text separate its name from its shortcut, so "Actions  Ctrl+K"
// becomes "Actions" bound to "Ctrl+K". With nothing after the spaces, or with a shortcut passed
// separately, the text stays whole.
TEST_F(A11yFrame, ButtonsAreNamedWithoutTheirShortcutAndFocusedOnesAnnounceTheirName) {
    struct Case {
        const char* text;
        std::optional<std::string_view> shortcut;
        std::string name;
        std::optional<std::string> binding;
    };
    const Case cases[] = {{"Actions  Ctrl+K", std::nullopt, "Actions", "Ctrl+K"},
                          {"Resources", std::nullopt, "Resources", std::nullopt},
                          {"Trailing  ", std::nullopt, "Trailing  ", std::nullopt},
                          {"Given  Text", "Shift+I", "Given  Text", "Shift+I"}};
    UiId id = 10;
    for (const Case& c : cases) {
        // Every builder call takes a fresh id, so a node left by the previous case can't satisfy
        // the checks.
        ui_a11y_button(ctx, ++id, kRect, c.text, c.shortcut);
        EXPECT_EQ(node(id).label, c.name) << c.text;
        EXPECT_EQ(node(id).shortcut, c.binding) << c.text;
        ui_a11y_toggle_button(ctx, ++id, kRect, c.text, true, c.shortcut);
        EXPECT_EQ(node(id).label, c.name) << c.text;
        EXPECT_EQ(node(id).shortcut, c.binding) << c.text;
    }
    // Any builder of the focused widget gives the focused label, with or without a tree.
    for (bool tree : {true, false}) {
        ui_frame_begin(ctx, 1, 0, tree);
        ui_focus_request(ctx, 7);
        // Clears the label left by the previous pass, so the empty label checked after building
        // tab 6 proves that an unfocused widget sets nothing.
        ui_a11y_frame_reset(ctx);
        ui_a11y_tab(ctx, 6, kRect, "Assets", false);
        EXPECT_EQ(ui_a11y_focus_label_get(ctx), "") << "not focused";
        ui_a11y_tab(ctx, 7, kRect, "File", true);
        EXPECT_EQ(ui_a11y_focus_label_get(ctx), "File");
        ui_focus_request(ctx, 8);
        ui_a11y_tree_item(ctx, 8, kRect, "Frame 1", "frame", 0, true, false, false, false);
        EXPECT_EQ(ui_a11y_focus_label_get(ctx), "Frame 1");
        ui_focus_request(ctx, 9);
        // The announced name drops the shortcut just as the node's label does.
        ui_a11y_button(ctx, 9, kRect, "Main menu  Ctrl+.");
        EXPECT_EQ(ui_a11y_focus_label_get(ctx), "Main menu");
    }
}

// Values are rounded to two decimals before the suffix is added: -0.001 gives "0px" without a
// minus sign. Infinity has no digits, leaving just "px", and a missing number shows the mixed text
// with no suffix.
TEST_F(A11yFrame, SpinButtonValues) {
    struct Case {
        std::optional<double> number;
        const char* suffix;
        const char* value;
    };
    UiId id = 10;
    for (auto [number, suffix, value] : std::to_array<Case>({
             {12.5, "%", "12.5%"},
             {-0.001, "px", "0px"},
             {3.999, "", "4"},
             {std::numeric_limits<double>::infinity(), "px", "px"},
             {std::nullopt, "px", "Mixed"},
         })) {
        ui_a11y_spin_button(ctx, id, kRect, "W", number, suffix, "Mixed");
        EXPECT_EQ(node(id).value, value);
        // Infinity still counts as a number here; only the missing one leaves numeric_value unset.
        EXPECT_EQ(node(id).numeric_value.has_value(), number.has_value());
        ++id;
    }
}

TEST_F(A11yFrame, MenuItemShortcuts) {
    // Modifiers are put in a fixed order and Cmd is spelled Ctrl in word style, so "Shift+Cmd+K"
    // reads "Ctrl+Shift+K".
    ui_a11y_menu_item(ctx, 1, kRect, "Place", A11yCheck::not_checkable, "Shift+Cmd+K");
    EXPECT_EQ(node(1).shortcut, "Ctrl+Shift+K");
    EXPECT_EQ(node(1).role, A11yRole::MenuItem);
    EXPECT_FALSE(node(1).toggled);
    ui_shortcut_style_set(ShortcutStyle::glyph);
    ui_a11y_menu_item(ctx, 2, kRect, "Place", A11yCheck::checked, "Shift+Cmd+K");
    EXPECT_EQ(node(2).shortcut, "⇧⌘K");
    EXPECT_EQ(node(2).role, A11yRole::MenuItemCheckBox);
    EXPECT_EQ(node(2).toggled, true);
    // None of these is a single key with modifiers: two keys, no key, and a phrase. Such text is
    // kept as the description instead of the shortcut.
    for (const char* bad : {"K+L", "Shift+Cmd", "Drag with Alt"}) {
        ui_a11y_menu_item(ctx, 3, kRect, "x", A11yCheck::unchecked, bad);
        EXPECT_FALSE(node(3).shortcut) << bad;
        EXPECT_EQ(node(3).description, bad);
        // Node 3 is reused by each text, so the tree is emptied to keep one case's fields out of
        // the next.
        ctx.current().a11y->clear();
    }
    ui_a11y_menu_item(ctx, 4, kRect, "x", A11yCheck::unchecked, "");
    EXPECT_FALSE(node(4).shortcut);
    EXPECT_FALSE(node(4).description);
}

// Depth counts from 0 and level from 1, so depth 2 gives level 3. A row that can't expand leaves
// `expanded` unset, which differs from a collapsed row's false.
TEST_F(A11yFrame, TreeItems) {
    ui_a11y_tree_item(ctx, 1, kRect, "Frame 1", "Frame", 0, std::nullopt, true, true, true);
    EXPECT_EQ(node(1).level, 1u);
    EXPECT_FALSE(node(1).expanded);
    EXPECT_EQ(node(1).description, "Frame, hidden, locked");
    ui_a11y_tree_item(ctx, 2, kRect, "Rect", "Rectangle", 2, false, false, false, true);
    EXPECT_EQ(node(2).level, 3u);
    EXPECT_EQ(node(2).expanded, false);
    EXPECT_EQ(node(2).description, "Rectangle, locked");
}

TEST_F(A11yFrame, CanvasDescription) {
    // The corners may come in any order: x runs from 20.5 to 100 and y from 50 to 80, giving 79.5
    // by 30 at the smaller corner, 20.5, 50.
    ui_a11y_canvas(ctx, 1, kRect, "Canvas", A11yBox{100, 50, 20.5, 80}, nullptr);
    EXPECT_EQ(node(1).role, A11yRole::Group);
    EXPECT_EQ(node(1).description,
              "Selection box, 79.5 by 30 at 20.5, 50: arrows move it, Shift+arrows or Ctrl+arrows size it, Enter "
              "selects, Escape cancels");
    const double inf = std::numeric_limits<double>::infinity();
    // An infinite width prints as nothing, hence the two spaces before "by". The comparison stops
    // after 25 characters, just before the position.
    ui_a11y_canvas(ctx, 2, kRect, "Canvas", A11yBox{0, 0, inf, 10}, nullptr);
    EXPECT_EQ(node(2).description.value().substr(0, 25), "Selection box,  by 10 at ");
    // Without a selection box, the description comes from the callback.
    ui_a11y_canvas(ctx, 3, kRect, "Canvas", std::nullopt, [] { return std::string("Page 1, nothing selected"); });
    EXPECT_EQ(node(3).description, "Page 1, nothing selected");
    ui_shortcut_style_set(ShortcutStyle::glyph);
    ui_a11y_canvas(ctx, 4, kRect, "Canvas", A11yBox{0, 0, 1, 1}, nullptr);
    EXPECT_NE(node(4).description->find("⌘+arrows"), std::string::npos);
}

TEST_F(A11yFrame, StateBookkeeping) {
    EXPECT_EQ(ui_a11y_focus_label_get(ctx), "");
    ui_a11y_focus_label(ctx, "Width");
    EXPECT_EQ(ui_a11y_focus_label_get(ctx), "Width");
    // Three ids are stored separately: the canvas (77), a widget that draws its own focus (5) and
    // one with a focus ring (6). Each match below must report just its own kind.
    ui_a11y_canvas_id_set(ctx, 77);
    ui_a11y_focus_id(ctx, 5);
    ui_a11y_focus_ring_set(ctx, 6, {1, 1, 2, 2}, {0, 0, 3, 3});
    EXPECT_EQ(ui_a11y_focus_get(ctx), 77u);
    auto self = ui_a11y_focus_match(ctx, 5);
    EXPECT_TRUE(self.self_drawn);
    EXPECT_EQ(self.ring_id, 0u);
    auto ring = ui_a11y_focus_match(ctx, 6);
    EXPECT_EQ(ring.ring_id, 6u);
    EXPECT_EQ(ring.ring_clip, (UiRect{0, 0, 3, 3}));
    EXPECT_TRUE(ui_a11y_focus_match(ctx, 77).canvas);
    // The reset drops the label and the self-drawn id, which are set anew while a frame is built.
    ui_a11y_frame_reset(ctx);
    EXPECT_EQ(ui_a11y_focus_label_get(ctx), "");
    EXPECT_FALSE(ui_a11y_focus_match(ctx, 5).self_drawn);
    EXPECT_EQ(ui_a11y_focus_get(ctx), 77u);  // the canvas id stays
    // Id 0 matches nothing even while the stored ids are 0.
    auto zero = ui_a11y_focus_match(ctx, 0);
    EXPECT_FALSE(zero.self_drawn || zero.canvas || zero.ring_id != 0);
}

// Halves round away from zero, so 0.125 gives "0.13" and -2.675 gives "-2.68". A value past the
// signed 64-bit range stops at its largest number, and NaN gives empty text.
TEST(UiNumberText, RoundsToTwoDecimalsAndSaturates) {
    struct Case {
        double v;
        const char* text;
    };
    for (auto [v, text] : std::to_array<Case>({
             {3.999, "4"}, {-0.001, "0"}, {10.5, "10.5"}, {0.125, "0.13"}, {-2.675, "-2.68"},
             {1e19, "9223372036854775807"}, {std::numeric_limits<double>::quiet_NaN(), ""},
         }))
        EXPECT_EQ(ui_number_text(v), text) << v;
}

}  // namespace
}  // namespace zelto
