/*
 * Runs the view commands through `Engine::execute` and checks the three places where their results
 * end up. Flag commands switch a field of the active tab's `Viewport` and so need an open
 * document. Panel, window and focus commands only queue a named effect with its arguments, and
 * theme commands write a preference; both work on an engine without a document. Refused calls are
 * checked as well: they must leave the viewport or the effect queue as it was.
 */
#include <gtest/gtest.h>

#include <array>

#include "areas/view/view.hpp"
#include "engine_test_support.hpp"

#include "zelto/base/json.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/view_toggle_state.hpp"
#include "zelto/engine/engine_context.hpp"

namespace zelto {
namespace {

using test::args_of;
using test::error_text;

// Gives an engine with one tab on an empty document, so the viewport still has its starting
// values.
Engine engine_with_doc() { return engine_new_with_document(new_empty_document("v")); }

// Ties a command id to the `Viewport` field it must switch. The field is a pointer to member, so
// one loop can read and set a different field for each case.
struct FlagCase {
    const char* id;
    bool Viewport::*field;
    bool initial;
};

// `initial` is the value in a new tab, and a test asserts it, so changing a default means changing
// this table. For `view.toggleUi` the field says that the UI is hidden, hence false at the start.
constexpr std::array<FlagCase, 17> kFlagCases = {{
    {"view.pixelGrid", &Viewport::pixel_grid, true},
    {"view.layoutGrids", &Viewport::layout_grids, true},
    {"view.rulers", &Viewport::rulers, false},
    {"view.slices", &Viewport::show_slices, false},
    {"view.comments", &Viewport::comments, true},
    {"view.multiplayerCursors", &Viewport::multiplayer_cursors, true},
    {"view.outlines", &Viewport::outlines, false},
    {"view.outlinesSelection", &Viewport::outlines_selection, false},
    {"view.outlinesHiddenLayers", &Viewport::outline_hidden, false},
    {"view.outlinesObjectBounds", &Viewport::outline_bounds, false},
    {"view.maskOutlines", &Viewport::mask_outlines, false},
    {"view.frameOutlines", &Viewport::frame_outlines, false},
    {"view.proofSrgb", &Viewport::proof_srgb, false},
    {"view.snapGeometry", &Viewport::snap_geometry, true},
    {"view.snapObjects", &Viewport::snap_objects, true},
    {"view.snapPixel", &Viewport::snap_pixel, true},
    {"view.toggleUi", &Viewport::ui_hidden, false},
}};

// Gives the `on` value of a result. A failed command reads as false too, so a test that must tell
// the two apart checks for success first.
bool on_of(const CmdResult& r) { return r && (*r)["on"].get<bool>(); }

TEST(ViewFlags, EachFlagCommandSwitchesItsOwnField) {
    for (const FlagCase& c : kFlagCases) {
        // A new engine for each case keeps one flag's flip out of the next case's comparison.
        Engine e = engine_with_doc();
        Viewport& vp = e.active_tab()->viewport;
        ASSERT_EQ(vp.*c.field, c.initial) << c.id;
        // A copy, while `vp` is a reference to the live viewport and shows the change once the
        // command has run.
        const Viewport before = vp;
        auto flipped = e.execute(c.id, Json::object());
        ASSERT_TRUE(flipped) << c.id << ": " << error_text(flipped);
        EXPECT_EQ(vp.*c.field, !c.initial) << c.id;
        EXPECT_EQ(on_of(flipped), !c.initial) << c.id;
        // Only that field changed.
        Viewport expect = before;
        // Builds the expected viewport from the old one with a single field changed. Comparing
        // whole viewports then catches a command that is wired to the wrong field or touches a
        // second one.
        expect.*c.field = !c.initial;
        EXPECT_EQ(vp, expect) << c.id;
        EXPECT_TRUE(e.active_tab()->undo.empty());
    }
}

TEST(ViewFlags, OnIsReadLeniently) {
    Engine e = engine_with_doc();
    // The calls share one engine, so each result depends on the call before it. Rulers start off:
    // two empty calls give on, then off.
    auto run = [&](const Json& args) { return on_of(e.execute("view.rulers", args)); };
    EXPECT_TRUE(run(Json::object()));
    EXPECT_FALSE(run(Json::object()));
    EXPECT_TRUE(run(args_of({{"on", "yes"}})));
    EXPECT_TRUE(run(args_of({{"on", "YES"}})));
    // Besides serving as a number read as a flag, this leaves the rulers off, so the null in the
    // next call can be seen to flip them on.
    EXPECT_FALSE(run(args_of({{"on", 0}})));
    EXPECT_TRUE(run(args_of({{"on", nullptr}})));  // flips
    // A word that is no flag is refused, not taken for a flip.
    EXPECT_EQ(error_text(e.execute("view.rulers", args_of({{"on", "maybe"}}))),
              "invalid parameters for `view.rulers`: `on` must be true or false");
    // The refused word left the rulers on. Turning them off here lets the next call show a flip,
    // as it must answer true.
    EXPECT_FALSE(run(args_of({{"on", false}})));
    EXPECT_TRUE(run(Json::array()));                // not an object: flips

    // view.toggleUi's `on` means hidden.
    auto hide = e.execute("view.toggleUi", args_of({{"on", true}}));
    ASSERT_TRUE(hide);
    EXPECT_TRUE((*hide)["on"].get<bool>());
    EXPECT_TRUE(e.active_tab()->viewport.ui_hidden);
}

TEST(ViewFlags, EachTabKeepsItsOwnFlags) {
    Engine e = engine_with_doc();
    // The second tab is built with the engine's own services and then shown, so the command below
    // acts on tab 1. Tab 0 must keep its rulers off, since flags belong to the tab and not to the
    // engine.
    engine_add_tab(e, engine_tab_new(new_empty_document("second"), std::nullopt, *e.context().services()));
    engine_show_tab(e, 1);
    ASSERT_TRUE(e.execute("view.rulers", args_of({{"on", true}})));
    EXPECT_TRUE(e.tabs()[1].viewport.rulers);
    EXPECT_FALSE(e.tabs()[0].viewport.rulers);
}

TEST(ViewFlags, NeedAnOpenDocument) {
    Engine e;
    // Without a tab there is no viewport to hold a flag, so even an empty call is refused.
    for (const FlagCase& c : kFlagCases) EXPECT_EQ(error_text(e.execute(c.id, Json::object())), "no open document");
    EXPECT_EQ(error_text(e.execute("view.pixelPreview", Json::object())), "no open document");
    // The scale is checked before the document.
    EXPECT_EQ(error_text(e.execute("view.pixelPreview", args_of({{"scale", 3}}))),
              "invalid parameters for `view.pixelPreview`: `scale` must be 1 or 2");
}

TEST(ViewFlags, PixelPreview) {
    Engine e = engine_with_doc();
    Viewport& vp = e.active_tab()->viewport;
    // Giving a scale without `on` switches the preview on, so the answer has `on` true.
    auto two = e.execute("view.pixelPreview", args_of({{"scale", 2}}));
    ASSERT_TRUE(two);
    EXPECT_TRUE(json_strict_eq(*two, json_parse(R"({"on": true, "scale": 2})")));
    // An explicit `on` wins over the switching on that a scale brings, but the scale is stored all
    // the same.
    auto off = e.execute("view.pixelPreview", args_of({{"scale", 1}, {"on", false}}));
    ASSERT_TRUE(off);
    EXPECT_TRUE(json_strict_eq(*off, json_parse(R"({"on": false, "scale": 1})")));
    // Sets the scale behind the command's back while the preview is off. The flip that follows
    // must keep the 2 and not fall back to 1.
    vp.pixel_scale = 2;
    auto flip = e.execute("view.pixelPreview", Json::object());
    ASSERT_TRUE(flip);
    EXPECT_TRUE(json_strict_eq(*flip, json_parse(R"({"on": true, "scale": 2})")));
    auto on_word = e.execute("view.pixelPreview", args_of({{"on", "off"}}));
    ASSERT_TRUE(on_word);
    EXPECT_FALSE(vp.pixel_preview);

    const Viewport before = vp;
    // The scale is read strictly, unlike `on`: 2.0 and "2" are refused along with numbers outside
    // the range. The preview is off at this point and each call also asks for `on`, so an
    // unchanged viewport shows that the scale is checked before anything is applied.
    for (const Json& bad : {Json(3), Json(0), Json(-1), Json(2.5), Json(2.0), Json("2"), Json(true), Json::array()}) {
        Json args = args_of({{"scale", bad}, {"on", true}});
        EXPECT_EQ(error_text(e.execute("view.pixelPreview", args)),
                  "invalid parameters for `view.pixelPreview`: `scale` must be 1 or 2")
            << bad.dump();
        EXPECT_EQ(vp, before);
    }
    // A null scale counts as missing.
    ASSERT_TRUE(e.execute("view.pixelPreview", args_of({{"scale", nullptr}})));
    // The preview was still off from the "off" call, so with neither a scale nor `on` given this
    // was a plain flip.
    EXPECT_TRUE(vp.pixel_preview);
}

TEST(ViewFlags, ToggleStateForMenus) {
    Engine none;
    // With no tabs the id matches nothing, and the answer is "no state" rather than false.
    EXPECT_EQ(engine_view_toggle_state(none, TabId{1}, "view.rulers"), std::nullopt);
    Engine e = engine_with_doc();
    for (const FlagCase& c : kFlagCases) {
        // `view.toggleUi` does have a field, but reports no on/off state, so it is left out of the
        // comparison with `initial`.
        if (std::string_view(c.id) == "view.toggleUi") {
            EXPECT_EQ(engine_view_toggle_state(e, e.tabs().front().id, c.id), std::nullopt);
            continue;
        }
        EXPECT_EQ(engine_view_toggle_state(e, e.tabs().front().id, c.id), std::optional<bool>(c.initial)) << c.id;
    }
    e.active_tab()->viewport.pixel_preview = true;
    EXPECT_EQ(engine_view_toggle_state(e, e.tabs().front().id, "view.pixelPreview"), std::optional<bool>(true));
    // No state is reported for these three either: full screen is a request to the window, zooming
    // in has nothing to be on or off, and `pref.keepTool` is a preference, not part of a tab's
    // view.
    EXPECT_EQ(engine_view_toggle_state(e, e.tabs().front().id, "view.fullscreen"), std::nullopt);
    EXPECT_EQ(engine_view_toggle_state(e, e.tabs().front().id, "view.zoomIn"), std::nullopt);
    EXPECT_EQ(engine_view_toggle_state(e, e.tabs().front().id, "pref.keepTool"), std::nullopt);
}

// ---- Effect-only commands

struct EffectCase {
    // One call and what it must queue: the command id and arguments go in, the effect's name and
    // payload come out. The two names often differ, as with `view.nextRegion` and `focus.region`.
    const char* id;
    Json args;
    const char* effect;
    Json payload;
};

TEST(ViewEffects, QueueTheirEffectWithoutADocument) {
    // An argument that is left out appears in the payload as null, so the receiver can tell "not
    // given" from a value. Panel widths are held within 0 and 10,000: "-5" becomes 0 and 20000
    // becomes 10000. Numeric strings are read as numbers for widths and for `index`, while a
    // `path` of "7" stays a string.
    const std::vector<EffectCase> cases = {
        {"view.fullscreen", Json::object(), "window.fullscreen", json_parse(R"({"on": null})")},
        {"view.fullscreen", args_of({{"on", "yes"}}), "window.fullscreen", json_parse(R"({"on": true})")},
        {"view.fullscreen", args_of({{"on", 0}}), "window.fullscreen", json_parse(R"({"on": false})")},
        {"view.layers", Json::object(), "panel.layers", Json::object()},
        {"view.assets", Json::object(), "panel.assets", Json::object()},
        {"view.design", Json::object(), "panel.design", Json::object()},
        {"view.prototype", Json::object(), "panel.prototype", Json::object()},
        {"view.designPrototype", Json::object(), "panel.designPrototype", Json::object()},
        {"view.devMode", Json::object(), "panel.devMode", Json::object()},
        {"view.leftSidebar", Json::object(), "panel.leftSidebar", Json::object()},
        {"view.panelWidths", Json::object(), "panel.widths", json_parse(R"({"left": null, "right": null})")},
        {"view.panelWidths", args_of({{"left", 100}}), "panel.widths", json_parse(R"({"left": 100.0, "right": null})")},
        {"view.panelWidths", args_of({{"right", 20000}, {"left", "-5"}}), "panel.widths",
         json_parse(R"({"left": 0.0, "right": 10000.0})")},
        {"view.panelWidths", args_of({{"right", "300"}}), "panel.widths",
         json_parse(R"({"left": null, "right": 300.0})")},
        {"window.new", Json::object(), "window.new", json_parse(R"({"path": null, "index": null})")},
        {"window.new", args_of({{"index", "2"}}), "window.new", json_parse(R"({"path": null, "index": 2})")},
        {"window.new", args_of({{"path", "7"}}), "window.new", json_parse(R"({"path": "7", "index": null})")},
        {"window.focus", args_of({{"id", 3}}), "window.focus", json_parse(R"({"id": 3})")},
        {"view.nextRegion", Json::object(), "focus.region", json_parse(R"({"step": 1})")},
        {"view.previousRegion", Json::object(), "focus.region", json_parse(R"({"step": -1})")},
        {"view.contextMenu", Json::object(), "contextMenu", Json::object()},
    };
    for (const EffectCase& c : cases) {
        // A new engine without a document for each case, so the queue holds just the effect of
        // this one call.
        Engine e;
        auto r = e.execute(c.id, c.args);
        ASSERT_TRUE(r) << c.id << ": " << error_text(r);
        // The caller only gets the plain ok value; what is to be done is carried by the effect
        // alone.
        EXPECT_TRUE(json_strict_eq(*r, cmd_ok_value())) << c.id;
        // Must be an ASSERT, as the lines below read the first effect.
        ASSERT_EQ(e.effects().size(), 1u) << c.id;
        EXPECT_EQ(e.effects()[0].name, c.effect) << c.id;
        EXPECT_TRUE(json_strict_eq(e.effects()[0].args, json_normalize(c.payload)))
            << c.id << " " << c.args.dump() << ": " << e.effects()[0].args->dump();
    }
}

TEST(ViewEffects, WindowArgumentErrorsQueueNothing) {
    struct Case {
        const char* id;
        Json args;
        const char* error;
    };
    // For `window.new` both arguments may be left out, but a given one must be right, and a good
    // `path` does not excuse a bad `index`. `window.focus` cannot do without its `id`. A number
    // that is fractional, negative or too large is "out of range", while a word is "must be a
    // number".
    for (const Case& c : std::vector<Case>{
             {"window.new", args_of({{"index", 1.5}}), "invalid parameters for `window.new`: `index` out of range"},
             {"window.new", args_of({{"index", -1}}), "invalid parameters for `window.new`: `index` out of range"},
             {"window.new", args_of({{"index", 1e9}}), "invalid parameters for `window.new`: `index` out of range"},
             {"window.new", args_of({{"path", Json::array()}}), "invalid parameters for `window.new`: `path` must be a string"},
             {"window.new", args_of({{"path", "/tmp/a.zelto"}, {"index", "first"}}),
              "invalid parameters for `window.new`: `index` must be a number"},
             {"window.focus", Json::object(), "invalid parameters for `window.focus`: `id` must be a number"},
             {"window.focus", args_of({{"id", "front"}}), "invalid parameters for `window.focus`: `id` must be a number"},
             {"window.focus", args_of({{"id", 2.5}}), "invalid parameters for `window.focus`: `id` out of range"},
         }) {
        Engine e;
        EXPECT_EQ(error_text(e.execute(c.id, c.args)), c.error) << c.args.dump();
        // The arguments are checked before anything is queued, so a refused call leaves no
        // half-filled request.
        EXPECT_TRUE(e.effects().empty());
    }
}

TEST(ViewEffects, ThemesWriteThePreference) {
    Engine e;
    EXPECT_EQ(e.prefs().theme, "light");
    // Light is the starting theme and therefore comes last: in this order each command has to
    // change the stored value, and one that did nothing would be noticed.
    for (auto [id, theme] : std::to_array<std::pair<const char*, const char*>>(
             {{"view.themeDark", "dark"}, {"view.themeSystem", "system"}, {"view.themeLight", "light"}})) {
        auto r = e.execute(id, Json::object());
        ASSERT_TRUE(r);
        EXPECT_TRUE(json_strict_eq(*r, cmd_ok_value()));
        EXPECT_EQ(e.prefs().theme, theme);
    }
    // A theme change is read from the preferences, so no effect is queued for it, unlike the panel
    // and window commands.
    EXPECT_TRUE(e.effects().empty());
}

}  // namespace
}  // namespace zelto
