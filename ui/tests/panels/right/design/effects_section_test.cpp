// The Effects section: the kind defaults a menu row sends, clamps and colour edits, the shared list,
// how an edit is recorded, and in whole frames adding, retyping, hiding, removing, a blur drag as one
// step and a reorder with the open settings and the colour popup following their effect.
#include <gtest/gtest.h>

#include <cmath>

#include "panels/right/design/section_frames.hpp"
#include "zelto/codec/effect_codec.hpp"
#include "zelto/engine/tab_reads.hpp"
#include "zelto/ui/host/slot_ids.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/panels/right/design/effects.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/state/window_tab.hpp"

namespace zelto::shell {
namespace {

// Checks the effect helpers on plain values first, then runs whole frames on a rectangle and
// follows each press, drag or typed value into the document. The frame tests set the selection and
// any open settings before started and frame, because the widgets they look up come from a drawn
// frame. Results are read from three places: the layer's effect list, the arguments of the last
// command and the undo depth. Effects are addressed by their index in the list, so a reorder has
// to update everything that remembers an index.
TEST(EffectRows, KindRowsSendTheKindsDefaults) {
    struct Case {
        std::size_t row;
        const char* label;
        const char* json;  // what the engine's writer makes of the defaults
    };
    for (const Case& c : std::to_array<Case>({
             {0, "Drop shadow", R"({"type":"dropShadow","radius":4.0,"spread":0.0,"show_behind":false})"},
             {2, "Layer blur", R"({"type":"layerBlur","radius":4.0,"blur_type":"uniform","start_radius":0.0})"},
             {4, "Noise", R"({"type":"noise","mode":"mono","size":0.5,"density":0.5})"},
             {5, "Texture", R"({"type":"texture","size":0.5,"radius":4.0,"clip_to_shape":false})"},
             {6, "Glass", R"({"type":"glass","light_angle":-45.0,"depth":20.0,"frost":4.0,"splay":0.0})"},
         })) {
        const auto e = effect_of_kind(c.row);
        ASSERT_TRUE(e) << c.row;
        EXPECT_TRUE(e->visible);
        EXPECT_EQ(effect_kind_label(*e), c.label);
        const Json written = json_ser_effect_e(*e);
        const Json want = json_parse(c.json);
        // Only the expected keys are looked up, so an extra key in the written effect would pass;
        // that is why size_y is checked separately.
        for (const auto& [k, v] : want.items()) EXPECT_EQ(written.at(k), v) << c.label << " " << k;
        EXPECT_FALSE(written.contains("size_y")) << "no second size";
    }
    // Rows run from 0 to 6, and the first index past them gives no effect.
    EXPECT_FALSE(effect_of_kind(7));
}

TEST(EffectRows, ClampsAndColours) {
    EXPECT_EQ(fx_clamp(20000, 0, 10000), 10000);
    EXPECT_EQ(fx_clamp(-5, 0, 10000), 0);
    // Comparisons with NaN are false, so a plain clamp would let it through; here it becomes the
    // lower bound.
    EXPECT_EQ(fx_clamp(std::nan(""), 0.01, 1000), 0.01) << "not a number goes to the bound";
    EXPECT_EQ(fx_clamp(270, -180, 180), 180);

    const Color shadow{0, 0, 0, 0.25f};
    EXPECT_EQ(fx_hex_color("ff0000", shadow), (Color{1, 0, 0, 0.25f}));
    EXPECT_EQ(fx_hex_color("#00ff0080", shadow), (Color{0, 1, 0, 0.25f})) << "the old alpha stays";
    // The short form doubles each digit, so 00f means 0000ff. An old alpha that is NaN becomes 0
    // and is not kept.
    EXPECT_EQ(fx_hex_color("00f", Color{0, 0, 0, std::nanf("")}), (Color{0, 0, 1, 0}));
    EXPECT_FALSE(fx_hex_color("zz", shadow));

    // The second argument of fx_color_of picks the secondary colour. Noise has one, a drop shadow
    // has only its main colour, and a layer blur has none.
    const Effect blur = *effect_of_kind(2), noise = *effect_of_kind(4), drop = *effect_of_kind(0);
    EXPECT_FALSE(fx_color_of(blur, false));
    EXPECT_FALSE(fx_color_of(blur, true));
    EXPECT_FALSE(fx_color_of(drop, true)) << "a shadow has one colour";
    EXPECT_EQ(fx_color_of(noise, true), (Color{1, 1, 1, 0.25f}));
    const Effect red = fx_with_color(noise, true, Color{1, 0, 0, 1});
    EXPECT_EQ(std::get<Noise>(red.kind).secondary, (Color{1, 0, 0, 1}));
    // The original effect serves as the reference: changing the secondary colour must leave the
    // main one as it was.
    EXPECT_EQ(std::get<Noise>(red.kind).color, std::get<Noise>(noise.kind).color);
}

// Gives each frame test one 50 by 50 rectangle to work on. The base SetUp has to run first, since
// add needs the document it prepares. effects() reads the node anew on each call, so a test sees
// the list as it stands after the latest command.
struct EffectFrames : test::SectionFrames {
    NodeId rect = 0;
    void SetUp() override {
        SectionFrames::SetUp();
        rect = add(RectangleKind{}, 0, 0, 50, 50);
    }
    const std::vector<Effect>& effects() { return node(rect).effects(); }
    // Writes the list straight to the node without a command, so it adds no undo step. The kinds
    // are row numbers and must be 0 to 6, because the result is used unchecked.
    void set_effects(std::vector<std::size_t> kinds) {
        std::vector<Effect> list;
        for (std::size_t k : kinds) list.push_back(*effect_of_kind(k));
        edit(rect).set_effects(std::move(list));
    }
};

TEST_F(EffectFrames, TheSharedListAndHowEditsAreRecorded) {
    const NodeId other = add(RectangleKind{}, 60, 0, 50, 50);
    set_effects({0});
    const std::vector<NodeId> both{rect, other};
    // The second rectangle has no effects yet, and lists that differ give no shared list; copying
    // the list over makes them agree.
    EXPECT_EQ(effects_common(*tab().document, both), std::nullopt);
    edit(other).set_effects(effects());
    EXPECT_EQ(effects_common(*tab().document, both)->size(), 1u);
    EXPECT_EQ(effects_common(*tab().document, std::vector<NodeId>{424242}), std::nullopt);

    // Drag steps are one step "Effect"; a one-shot change is one command of its own.
    Effect e = effects()[0];
    // Radii 6 and 9 are sent with phase 0 as running steps and 12 with phase 1, which closes the
    // gesture. The three calls leave one undo step and the last radius.
    for (double r : {6.0, 9.0, 12.0}) {
        std::get<DropShadow>(e.kind).radius = r;
        effect_edit_commit(main_window_frame(ui), both, 0, e, r < 12 ? 0 : 1);
    }
    EXPECT_EQ(std::get<DropShadow>(effects()[0].kind).radius, 12);
    EXPECT_EQ(engine_undo_depths(ui_engine(ui), window_tab_id(ui, 0)).first, 1u);
    EXPECT_EQ(engine_undo_labels(ui_engine(ui), window_tab_id(ui, 0), 1).at(0), "Effect");
    EXPECT_FALSE(tab().gesture.has_value());
    std::get<DropShadow>(e.kind).spread = 3;
    // Phase 2 is a complete change by itself, so the depth goes from 1 to 2. The edit reaches both
    // layers in the list.
    effect_edit_commit(main_window_frame(ui), both, 0, e, 2);
    EXPECT_EQ(engine_undo_depths(ui_engine(ui), window_tab_id(ui, 0)).first, 2u);
    EXPECT_EQ(std::get<DropShadow>(node(other).effects()[0].kind).spread, 3);
}

TEST_F(EffectFrames, AddRetypeHideAndRemove) {
    tab().selection = {rect};
    started();
    frame();
    press("Add effect");
    EXPECT_EQ(args(), json_parse(R"({"ids":[)" + std::to_string(rect) + R"(],"type":"dropShadow"})"));
    ASSERT_EQ(effects().size(), 1u);
    EXPECT_TRUE(std::holds_alternative<DropShadow>(effects()[0].kind));

    // "Glass" over the shadow gives the glass defaults, visible.
    press("Drop shadow");
    press("Glass");
    EXPECT_EQ(effects()[0], *effect_of_kind(6));
    // Choosing the kind it has still sends its defaults.
    std::get<Glass>(edit(rect).effects_mut()[0].kind).depth = 99;
    // The edit above bypassed the interface, so a frame is drawn before the next press.
    frame();
    press("Glass");
    // Two texts read "Glass" once the menu is open: index 0 is the effect's own row and index 1
    // the menu entry.
    press("Glass", 1);
    EXPECT_EQ(effects()[0], *effect_of_kind(6));

    press_last("Toggle");
    EXPECT_FALSE(effects()[0].visible);
    // Hiding sends the whole effect with visible set to false.
    EXPECT_EQ(args().at("effect").at("visible"), false);
    press_last("Remove");
    EXPECT_TRUE(effects().empty());
}

TEST_F(EffectFrames, ABlurDragIsOneUndoStep) {
    set_effects({0});
    tab().selection = {rect};
    // Opening the settings of effect 0 in the interface memory beforehand puts its radius and
    // spread fields into the first frame.
    ui_mem_set_bool(ctx, ui_id(slot::kFxOpen, 0), true);
    started();
    frame();
    // The depth is taken just before the drag, so the check counts only what the drag adds.
    const std::size_t before = depth();
    const UiRect lead = widget(ui_id_child(ui_id("fx", 0, "radius"), "lead"));
    const UiVec2 from = mid(lead);
    drag(from, {from.x + 24, from.y});
    // The radius starts at its default of 4, and only the direction of the change is checked, not
    // its exact amount.
    EXPECT_GT(std::get<DropShadow>(effects()[0].kind).radius, 4);
    EXPECT_EQ(depth(), before + 1);
    EXPECT_EQ(engine_undo_labels(ui_engine(ui), window_tab_id(ui, 0), 1).at(0), "Effect");
    EXPECT_FALSE(tab().gesture.has_value());

    type_into(ui_id("fx", 0, "radius"), "-5");
    EXPECT_EQ(std::get<DropShadow>(effects()[0].kind).radius, 0) << "a blur is at least 0";
    type_into(ui_id("fx", 0, "spread"), "-5");
    EXPECT_EQ(std::get<DropShadow>(effects()[0].kind).spread, -5) << "a spread takes any value";
}

TEST_F(EffectFrames, AReorderCarriesTheOpenSettingsAndTheColourPopup) {
    set_effects({0, 2, 5});  // shadow, layer blur, texture: the texture is the top row
    tab().selection = {rect};
    ui_mem_set_bool(ctx, ui_id(slot::kFxOpen, 1), true);
    main_window_frame(ui).win.pickers.color_popup = color_target::EffectColor{{rect}, 0, false};
    started();
    frame();
    // Both rows are located before the drag, because their places change once the effects are
    // reordered.
    const UiRect top = *find("Texture");
    const UiRect bottom = *find("Drop shadow");
    // The grip is the row's 16-point strip at its left edge.
    const UiVec2 from{top.x0 - 24 - 8 - 8, (top.y0 + top.y1) / 2};
    // Releasing 12 points below the lowest label puts the texture under the last row, which is
    // index 0 of the list.
    drag(from, {from.x, bottom.y1 + 12});
    EXPECT_EQ(last().id, "effect.move");
    EXPECT_EQ(args().at("from"), 2);
    EXPECT_EQ(args().at("to"), 0);
    ASSERT_EQ(effects().size(), 3u);
    EXPECT_TRUE(std::holds_alternative<Texture>(effects()[0].kind));
    // The list goes from shadow, blur, texture to texture, shadow, blur. The open flag must move
    // from 1 to 2 and leave 1 closed, and the popup's index goes from 0 to 1.
    EXPECT_TRUE(ui_fx_open_get(ctx, 2).value_or(false)) << "the blur's settings moved up with it";
    EXPECT_FALSE(ui_fx_open_get(ctx, 1).value_or(false));
    EXPECT_EQ(std::get<color_target::EffectColor>(*main_window_frame(ui).win.pickers.color_popup).index, 1u) << "the shadow moved up one";
}

TEST_F(EffectFrames, AMixedSelectionShowsNoRowsAndAddsToEach) {
    const NodeId other = add(RectangleKind{}, 60, 0, 50, 50);
    set_effects({0});
    tab().selection = {rect, other};
    started();
    frame();
    EXPECT_FALSE(find("Drop shadow"));
    press("Add effect");
    // Adding appends to each layer's own list: the rectangle goes from 1 effect to 2 and the other
    // from 0 to 1.
    EXPECT_EQ(effects().size(), 2u);
    EXPECT_EQ(node(other).effects().size(), 1u);
}

}  // namespace
}  // namespace zelto::shell
