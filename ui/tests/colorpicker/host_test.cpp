// The colour popup's host: the paint each target opens on (and when the popup closes instead), the
// command each target's edit runs, a drag kept as one undo step owned by the popup, and the recent
// colours.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fixtures/shell_fixture.hpp"
#include "zelto/base/json.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/document/style.hpp"
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/undo.hpp"
#include "zelto/ui/colorpicker/host.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/tab_reads.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "current_tab_steps.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto::shell {
namespace {

using namespace color_target;

// Layer a is red and b is blue, so a resulting colour tells which layer's paint was used.
struct ColorHost : test::ShellFixture {
    NodeId a = 0, b = 0;
    void SetUp() override {
        ShellFixture::SetUp();
        a = add(RectangleKind{}, 0, 0, 10, 10);
        b = add(RectangleKind{}, 20, 0, 10, 10);
        set_fills(a, {doc_solid_paint({1, 0, 0, 1})});
        set_fills(b, {doc_solid_paint({0, 0, 1, 1})});
    }
    // Setup writes go directly into the document rather than through a command, so they are not
    // edits made by the popup.
    void set_fills(NodeId id, std::vector<Paint> p) { doc_node_mut(doc_mut(tab()), id).value()->set_fills(std::move(p)); }
    const Node& node(NodeId id) { return *doc_node(*tab().document, id); }
    Json run(std::string_view id, Json args) {
        auto r = ui.engine.execute(id, args);
        // A failed setup command throws with the engine's message, which ends the test there
        // instead of letting later checks fail for an unclear reason.
        if (!r) throw std::runtime_error(cmd_error_fmt(r.error()));
        return *r;
    }
    std::size_t depth() { return engine_undo_depths(ui.engine, window_tab_id(ui, 0)).first; }
    // Asks for one label, the latest; at(0) throws when there is no undo step.
    std::string newest() { return engine_undo_labels(ui.engine, window_tab_id(ui, 0), 1).at(0); }
    // Throws if the paint is not solid, so a wrong kind of paint fails the test too.
    Color solid(const Paint& p) { return std::get<SolidPaint>(p.kind).color; }
    std::vector<Color>& recent() { return engine_tools(ui.engine).picked_colors; }
};

// Stands for any paint without a single colour; black to white.
Gradient two_stop_gradient() {
    Gradient g;
    g.stops = {{0, {0, 0, 0, 1}}, {1, {1, 1, 1, 1}}};
    return g;
}

TEST_F(ColorHost, EachTargetOpensOnItsPaintOrCloses) {
    // The order of the effects fixes the indices used in the table: 0 the shadow, 1 the noise, 2
    // the blur, and 3 is past the end.
    Effect shadow{DropShadow{}};
    // The alpha of 0.5 should come back as the paint's opacity, with the colour itself opaque.
    std::get<DropShadow>(shadow.kind).color = {0, 1, 0, 0.5f};
    Effect noise{Noise{}};
    Effect blur{LayerBlur{}};
    doc_node_mut(doc_mut(tab()), a).value()->set_effects({shadow, noise, blur});
    const NodeId text = add(TextData{}, 0, 40, 50, 20);
    {
        TextData& t = *doc_node_mut(doc_mut(tab()), text).value()->as_mut<TextData>();
        t.characters = "abcdef";
        // The run starts as a copy of the layer's style and differs in its fills. It covers
        // characters 2 to 4, so the range 3 to 4 reads cyan while 0 to 1 falls back to the layer's
        // grey.
        StyleRun run{2, 4, t.style};
        run.style.fills = std::vector<Paint>{doc_solid_paint({0, 1, 1, 1})};
        t.runs = {run};
        set_fills(text, {doc_solid_paint({0.5f, 0.5f, 0.5f, 1})});
    }
    struct Case {
        const char* what;
        ColorTarget target;
        std::optional<Color> colour;  // none: closes
        float opacity = 1;
    };
    // With {a, b} the popup opens on the first layer's red. For the pending "#00FF0080" the last
    // two digits are the alpha: 0x80 is 128, so the paint is opaque green with opacity 128/255,
    // about 0.502.
    const std::vector<Case> cases = {
        {"page", PageBackground{}, Color{245.0f / 255, 245.0f / 255, 245.0f / 255, 1}},
        {"fill", NodePaint{{a, b}, 0, true}, Color{1, 0, 0, 1}},
        {"no ids", NodePaint{{}, 0, true}, std::nullopt},
        {"fill gone", NodePaint{{a}, 1, true}, std::nullopt},
        {"no strokes", NodePaint{{a}, 0, false}, std::nullopt},
        {"missing layer", NodePaint{{987654}, 0, true}, std::nullopt},
        {"shadow", EffectColor{{a}, 0, false}, Color{0, 1, 0, 1}, 0.5f},
        {"shadow has no second", EffectColor{{a}, 0, true}, std::nullopt},
        {"noise second", EffectColor{{a}, 1, true}, Color{1, 1, 1, 1}, 0.25f},
        {"blur has none", EffectColor{{a}, 2, false}, std::nullopt},
        {"effect gone", EffectColor{{a}, 3, false}, std::nullopt},
        {"run fill", TextRange{text, 3, 4}, Color{0, 1, 1, 1}},
        {"outside the run: the layer's fills", TextRange{text, 0, 1}, Color{0.5f, 0.5f, 0.5f, 1}},
        {"not text", TextRange{a, 0, 1}, std::nullopt},
        {"no such variable", VariableInMode{"nope", "m"}, std::nullopt},
        {"no such style", color_target::StylePaint{"nope", 0}, std::nullopt},
        {"plugin without a value", PluginControl{"p", "c", std::nullopt}, std::nullopt},
        {"plugin pending", PluginControl{"p", "c", "#00FF0080"}, Color{0, 1, 0, 1}, 128.0f / 255},
    };
    for (const Case& c : cases) {
        // Presence is compared first; cases that should close then have no paint to read and are
        // skipped.
        const std::optional<Paint> p = ui_color_opening_paint(main_window_frame(ui), c.target);
        ASSERT_EQ(p.has_value(), c.colour.has_value()) << c.what;
        if (!p) continue;
        EXPECT_EQ(solid(*p), *c.colour) << c.what;
        EXPECT_FLOAT_EQ(p->opacity, c.opacity) << c.what;
    }
    // Done last, since the whole table needs the open document.
    engine_drop_tabs(ui.engine);
    EXPECT_FALSE(ui_color_opening_paint(main_window_frame(ui), PageBackground{})) << "no document";
}

TEST_F(ColorHost, ADragIsOneUndoStepColorAndATypedValueItsCommandsOwn) {
    const ColorTarget target = NodePaint{{a}, 0, true};
    const std::size_t before = depth();
    // The final true marks an edit made while dragging. Red goes from 0.05 to 1 in twenty edits,
    // each applied to the document, while the undo depth stays put because the gesture is still
    // open.
    for (int i = 1; i <= 20; ++i) ui_color_apply(main_window_frame(ui), target, doc_solid_paint({static_cast<float>(i) / 20, 0, 0, 1}), true);
    EXPECT_EQ(depth(), before) << "no step while dragging";
    EXPECT_EQ(solid(node(a).fills()[0]), (Color{1, 0, 0, 1}));
    // The closing edit of the drag passes false but still falls inside the open gesture. The
    // commit then ends it, and all twenty-one edits become one step named "Color".
    ui_color_apply(main_window_frame(ui), target, doc_solid_paint({0, 1, 0, 1}), false);
    ui_color_commit(main_window_frame(ui));
    EXPECT_EQ(depth(), before + 1);
    EXPECT_EQ(newest(), "Color");
    EXPECT_FALSE(tab().gesture);

    // No gesture is open now, so this edit makes its own step under the command's label, and the
    // commit after it adds nothing.
    ui_color_apply(main_window_frame(ui), target, doc_solid_paint({0, 0, 1, 1}), false);
    ui_color_commit(main_window_frame(ui));
    EXPECT_EQ(depth(), before + 2);
    EXPECT_EQ(newest(), "Set fill");
    // The first undo takes the fill from blue back to green, the second from green to the red it
    // had before the drag.
    ASSERT_TRUE(engine_undo(ui.engine));
    ASSERT_TRUE(engine_undo(ui.engine));
    EXPECT_EQ(solid(node(a).fills()[0]), (Color{1, 0, 0, 1})) << "one undo takes the whole drag back";
}

TEST_F(ColorHost, ClosingEndsOnlyTheGestureThePopupOpened) {
    // Another owner's gesture (a panel field's drag) is open: the popup joins it and leaves it open.
    auto typing = engine_gesture_begin(ui.engine, "Opacity", "panel");
    // opened tells that this call started the gesture rather than joining one.
    ASSERT_TRUE(typing && typing->opened);
    // The target is stored in the popup state because closing clears it, which is checked below.
    ui.main_window.pickers.color_popup = NodePaint{{a}, 0, true};
    ui_color_apply(main_window_frame(ui), *ui.main_window.pickers.color_popup, doc_solid_paint({0, 1, 0, 1}), true);
    ui_color_popup_close(main_window_frame(ui));
    EXPECT_FALSE(ui.main_window.pickers.color_popup);
    EXPECT_TRUE(engine_gesture_holds(ui.engine, *typing)) << "the other owner's gesture stays open";
    ASSERT_TRUE(engine_gesture_end(ui.engine, *typing));
    // The popup's change became part of the panel's gesture, so the step carries the panel's label
    // and not "Color".
    EXPECT_EQ(newest(), "Opacity");

    // The popup's own gesture is ended by closing it, and a later close ends nothing of anyone else's.
    ui.main_window.pickers.color_popup = NodePaint{{a}, 0, true};
    ui_color_apply(main_window_frame(ui), *ui.main_window.pickers.color_popup, doc_solid_paint({0, 0, 1, 1}), true);
    ui_color_popup_close(main_window_frame(ui));
    EXPECT_EQ(newest(), "Color");
    // The popup's gesture is already over here, so the commit must not mistake the new one for its
    // own.
    auto other = engine_gesture_begin(ui.engine, "Opacity", "panel");
    ASSERT_TRUE(other);
    ui_color_commit(main_window_frame(ui));
    EXPECT_TRUE(engine_gesture_holds(ui.engine, *other));
}

TEST_F(ColorHost, EachTargetRunsItsCommand) {
    // Two layers whose fills differ both take the first's paint with the change.
    ui_color_apply(main_window_frame(ui), NodePaint{{a, b}, 0, true}, doc_solid_paint({0, 1, 0, 1}), false);
    EXPECT_EQ(solid(node(a).fills()[0]), (Color{0, 1, 0, 1}));
    // Layer b was blue, so its change shows that the edit reached every id and not just the first.
    EXPECT_EQ(solid(node(b).fills()[0]), (Color{0, 1, 0, 1}));

    // A non-solid paint gives the page its default background.
    ui_color_apply(main_window_frame(ui), PageBackground{}, doc_solid_paint({1, 0, 0, 1}), false);
    EXPECT_EQ(doc_node(*tab().document, page)->as<PageKind>()->background, (Color{1, 0, 0, 1}));
    ui_color_apply(main_window_frame(ui), PageBackground{}, Paint{two_stop_gradient()}, false);
    EXPECT_EQ(doc_color_hex(doc_node(*tab().document, page)->as<PageKind>()->background), "#F5F5F5");

    // A layer blur has no colour: the effect is set unchanged. A shadow takes the colour.
    Effect blur{LayerBlur{}};
    Effect shadow{DropShadow{}};
    doc_node_mut(doc_mut(tab()), a).value()->set_effects({blur, shadow});
    ui_color_apply(main_window_frame(ui), EffectColor{{a}, 0, false}, doc_solid_paint({1, 0, 0, 1}), false);
    ASSERT_FALSE(engine_command_log(ui.engine).empty());
    // An unchanged effect alone would look the same as no command at all, so the log is read to
    // tell the two apart.
    EXPECT_EQ(engine_command_log(ui.engine).back().id, "effect.set") << "the command runs with the effect unchanged";
    EXPECT_EQ(node(a).effects()[0], blur);
    Paint half = doc_solid_paint({0, 0, 1, 1});
    // An effect has one colour and no separate opacity: blue with opacity 0.5 is stored as blue
    // with alpha 0.5.
    half.opacity = 0.5f;
    ui_color_apply(main_window_frame(ui), EffectColor{{a}, 1, false}, half, false);
    EXPECT_EQ(std::get<DropShadow>(node(a).effects()[1].kind).color, (Color{0, 0, 1, 0.5f}));

    // A paint style's paint at the index is replaced.
    run("style.create", Json{{"type", "paint"}, {"name", "Brand"}, {"from", a}});
    ui_color_apply(main_window_frame(ui), color_target::StylePaint{"Brand", 0}, doc_solid_paint({1, 1, 0, 1}), false);
    // There are two types named StylePaint: the one in color_target says which style and index to
    // edit, the one in zelto holds the style's paints. Both are spelled out for that reason.
    const Style* s = doc_style_find(*tab().document->styles, "Brand");
    ASSERT_TRUE(s);
    EXPECT_EQ(solid(std::get<zelto::StylePaint>(s->kind).paints.at(0)), (Color{1, 1, 0, 1}));

    // No channel that is not a number reaches a command: it reads 0.
    Paint broken = doc_solid_paint({NAN, 1, 0, 1});
    broken.opacity = NAN;
    ui_color_apply(main_window_frame(ui), NodePaint{{a}, 0, true}, broken, false);
    EXPECT_EQ(solid(node(a).fills()[0]), (Color{0, 1, 0, 1}));
    EXPECT_EQ(node(a).fills()[0].opacity, 0.0f);
    ui_color_apply(main_window_frame(ui), PageBackground{}, broken, false);
    EXPECT_EQ(doc_color_hex(doc_node(*tab().document, page)->as<PageKind>()->background), "#00FF0000");

    // A text range takes the paint as its text fill.
    const NodeId text = add(TextData{}, 0, 40, 50, 20);
    // The layer needs text before a character range can be painted.
    doc_node_mut(doc_mut(tab()), text).value()->as_mut<TextData>()->characters = "abcdef";
    ui_color_apply(main_window_frame(ui), TextRange{text, 1, 3}, doc_solid_paint({0, 1, 1, 1}), false);
    // Reads back 2 to 3, a part of the painted 1 to 3, so the fill must hold inside the range.
    const auto opened = ui_color_opening_paint(main_window_frame(ui), TextRange{text, 2, 3});
    ASSERT_TRUE(opened);
    EXPECT_EQ(solid(*opened), (Color{0, 1, 1, 1}));
}

TEST_F(ColorHost, AVariableOpensTranslucentColoursAsOpacityAndWritesTheAlphaBack) {
    run("variable.createCollection", Json{{"name", "Theme"}});
    // The last two digits, 80, are the alpha: 128/255 is about 0.502, which is why the opacity is
    // compared to 0.5 with a tolerance of 0.002.
    run("variable.create", Json{{"collection", "Theme"}, {"name", "bg"}, {"type", "color"}, {"value", "#33669980"}});
    const Variable* v = doc_variable_find(*tab().document->variables, "bg");
    ASSERT_TRUE(v && !v->values.empty());
    // The mode's id comes from the variable's own values, as the test never chose one.
    const VariableInMode target{"bg", v->values.begin()->first};
    const std::optional<Paint> p = ui_color_opening_paint(main_window_frame(ui), target);
    ASSERT_TRUE(p);
    EXPECT_EQ(solid(*p).a, 1.0f);
    EXPECT_NEAR(p->opacity, 0.5f, 0.002f);
    // Applies the opened paint untouched, so opening and writing back must give the same colour,
    // alpha included.
    ui_color_apply(main_window_frame(ui), target, *p, false);
    // Looked up again because a pointer from before the edit need not still name the current
    // variable.
    v = doc_variable_find(*tab().document->variables, "bg");
    EXPECT_EQ(doc_color_hex(std::get<Color>(v->values.begin()->second)), "#33669980");
    // A known variable with an unknown mode has no value to show, so the popup would close.
    EXPECT_FALSE(ui_color_opening_paint(main_window_frame(ui), VariableInMode{"bg", "no such mode"}));
}

TEST_F(ColorHost, RecentColoursKeepSixteenDistinctNewestFirstEvenAfterAFailure) {
    const ColorTarget target = NodePaint{{a}, 0, true};
    ui_color_apply(main_window_frame(ui), target, doc_solid_paint({1, 0, 0, 1}), false);
    // The same colour applied twice must leave one entry.
    ui_color_apply(main_window_frame(ui), target, doc_solid_paint({1, 0, 0, 1}), false);
    EXPECT_EQ(recent(), (std::vector<Color>{{1, 0, 0, 1}}));
    ui_color_apply(main_window_frame(ui), target, Paint{two_stop_gradient()}, false);
    EXPECT_EQ(recent().size(), 1u) << "a gradient never enters";
    // Sixteen greens after the red make seventeen distinct colours. The red drops out, the last
    // green (16/16) is in front and the first (1/16) at the back.
    for (int i = 1; i <= 16; ++i) ui_color_apply(main_window_frame(ui), target, doc_solid_paint({0, static_cast<float>(i) / 16, 0, 1}), false);
    ASSERT_EQ(recent().size(), 16u);
    EXPECT_EQ(recent().front(), (Color{0, 1, 0, 1}));
    EXPECT_EQ(recent().back(), (Color{0, 1.0f / 16, 0, 1})) << "the 17th dropped the oldest";

    // A failed command shows its error and the colour still enters.
    Paint half = doc_solid_paint({0, 0, 1, 1});
    // The opacity enters the list as the colour's alpha, so the entry is blue with alpha 0.5.
    half.opacity = 0.5f;
    // The id names no layer, so the command runs and fails. This differs from the missing style
    // below, where there is no command to run.
    ui_color_apply(main_window_frame(ui), NodePaint{{987654}, 0, true}, half, false);
    ASSERT_TRUE(ui.status);
    EXPECT_NE(ui.status->text.find("987654"), std::string::npos) << ui.status->text;
    EXPECT_EQ(recent().front(), (Color{0, 0, 1, 0.5f}));
    // No command ran: the list is left alone.
    ui_color_apply(main_window_frame(ui), color_target::StylePaint{"nope", 0}, doc_solid_paint({1, 1, 1, 1}), false);
    EXPECT_EQ(recent().front(), (Color{0, 0, 1, 0.5f}));
}

TEST_F(ColorHost, APluginControlGetsItsValueOnlyWhenTheEditEnds) {
    ui.main_window.pickers.color_popup = PluginControl{"plug", "tint", std::nullopt};
    // A copy taken before the edit: the pending colour is written to the popup's own target, so
    // the checks below read that and not this copy.
    const ColorTarget target = *ui.main_window.pickers.color_popup;
    const std::size_t before = depth();
    ui_color_apply(main_window_frame(ui), target, doc_solid_paint({1, 0, 0, 1}), true);
    // An opaque colour is written with six digits, without alpha.
    EXPECT_EQ(std::get<PluginControl>(*ui.main_window.pickers.color_popup).pending, "#FF0000");
    EXPECT_FALSE(ui.status) << "nothing handed over while dragging";
    ui_color_commit(main_window_frame(ui));
    // Committing clears the pending value even though the hand-over fails.
    EXPECT_FALSE(std::get<PluginControl>(*ui.main_window.pickers.color_popup).pending);
    ASSERT_TRUE(ui.status) << "handed over";
    // The toast says it in words; the last error keeps the engine's text, which names the command.
    ASSERT_TRUE(ui.last_error);
    EXPECT_NE(ui.last_error->find("plugin.event"), std::string::npos)
        << "through the panel event, absent until plugins come: " << *ui.last_error;
    // A plugin's colour is not a document edit here: it leaves no undo step, and the recent
    // colours stay empty.
    EXPECT_EQ(depth(), before);
    EXPECT_TRUE(recent().empty());
}

TEST_F(ColorHost, APluginControlOpensOnItsPendingColourElseItsValue) {
    const PluginControl none{"plug", "tint", std::nullopt};
    EXPECT_FALSE(ui_color_opening_paint(main_window_frame(ui), none));
    // The third argument is the control's current value, used when nothing is pending.
    EXPECT_EQ(solid(*ui_color_opening_paint(main_window_frame(ui), none, "#00FF00")), (Color{0, 1, 0, 1}));
    EXPECT_FALSE(ui_color_opening_paint(main_window_frame(ui), none, "teal")) << "no hex colour";
    const PluginControl pending{"plug", "tint", "#0000FF"};
    // Blue is pending and green is the value: the pending colour wins, so the popup keeps showing
    // an edit not yet handed over.
    EXPECT_EQ(solid(*ui_color_opening_paint(main_window_frame(ui), pending, "#00FF00")), (Color{0, 0, 1, 1}));
}

TEST_F(ColorHost, EditsAreRefusedInTheCommandsOwnWords) {
    // Layer a has no strokes and is not text, yet neither target is refused: the refusal is about
    // whether the command may run, not about what the target holds.
    const ColorTarget targets[] = {NodePaint{{a}, 0, true}, NodePaint{{a}, 0, false}, TextRange{a, 0, 1},
                                   PageBackground{}};
    for (const ColorTarget& t : targets) EXPECT_FALSE(ui_color_edit_refusal(main_window_frame(ui), t)) << ui_color_command_id(t);
    // A plugin control has no document command, so its id is empty.
    EXPECT_EQ(ui_color_command_id(PluginControl{}), "");
    // Previewing a version makes the engine refuse edits, even though the preview here points at
    // the tab's own document and page.
    tab().version_preview = VersionPreview{"v1", "Version", 0, {}, tab().document, tab().page};
    // The real command is run to obtain its error, so the popup's text is compared with the
    // engine's own words rather than a copy kept in the test.
    const auto refused = ui.engine.execute("fill.set", Json{{"ids", {a}}, {"index", 0}, {"color", "#00FF00"}});
    ASSERT_FALSE(refused);
    EXPECT_EQ(ui_color_edit_refusal(main_window_frame(ui), NodePaint{{a}, 0, true}), cmd_error_fmt(refused.error()));
    // Without tabs the reason changes from the preview to the lack of a document.
    engine_drop_tabs(ui.engine);
    EXPECT_EQ(ui_color_edit_refusal(main_window_frame(ui), NodePaint{{a}, 0, true}), cmd_error_fmt(CmdError::no_document()));
}

}  // namespace
}  // namespace zelto::shell
