// Expressions evaluated for a layer, flows of the current page, presenting and previewing, the
// presentation options, the page's prototype settings and fitting a presented frame to a screen.
#include <gtest/gtest.h>

#include "proto_fixture.hpp"
#include "areas/proto/prototype.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/engine_build.hpp"

namespace zelto {
namespace {

using test::args_of;
using ProtoFlow = test::ProtoFixture;

// The page is dereferenced unchecked, so `page` must name an existing page node. The result refers
// into `doc`, and the tests read it at once instead of keeping it across a command.
const PageKind& page_of(const Document& doc, NodeId page) { return *doc_node(doc, page)->as<PageKind>(); }

TEST_F(ProtoFlow, EvaluateByTextOrJsonInALayersModes) {
    // With no layer given, `count` has its Light value, 2, so the sum is 3. The text comes back as
    // it was written.
    EXPECT_EQ(run("proto.evaluate", args_of({{"expression", "count + 1"}})),
              Json({{"value", {{"type", "number"}, {"value", 3.0}}}, {"type", "number"}, {"text", "count + 1"}}));
    // The alias operand holds the variable's name `count`, not its id `V1`, so this only gives a
    // value if the command resolves names inside the JSON too.
    const Json by_name = {{"op",
                           {{"op", "add"},
                            {"args", Json::array({Json{{"value", {{"type", "alias"}, {"value", "count"}}}},
                                                  Json{{"value", {{"type", "number"}, {"value", 1}}}}})}}}};
    EXPECT_EQ(run("proto.evaluate", args_of({{"expr", by_name}}))["value"]["value"], 3.0);
    // The text wins, but a malformed `expr` still fails.
    EXPECT_EQ(run("proto.evaluate", args_of({{"expression", "count * 2"}, {"expr", by_name}}))["value"]["value"], 4.0);
    // Only the start of the message is compared, so the wording after the parameter's name stays
    // free.
    EXPECT_TRUE(fail("proto.evaluate", args_of({{"expression", "count"}, {"expr", 5}}))
                    .starts_with("invalid parameters for `proto.evaluate`: `expr`: "));
    // A frame choosing Dark makes its layers see Dark values.
    edit(a).var_modes_mut()["C1"] = "M2";
    // The rectangle has no mode of its own; the choice made on A reaches it because it lies inside
    // A. Collection C1 is then in mode M2, where `count` is 5.
    EXPECT_EQ(run("proto.evaluate", args_of({{"expression", "count"}, {"id", c}}))["value"]["value"], 5.0);
    // Without a layer there is no ancestor to choose a mode, so A's choice has no effect and the
    // value is 2 again.
    EXPECT_EQ(run("proto.evaluate", args_of({{"expression", "count"}}))["value"]["value"], 2.0);
    const std::string inv = "invalid parameters for `proto.evaluate`: ";
    struct Case {
        Json args;
        std::string want;
    };
    // `count / 0` is well formed and fails only when evaluated, so its message differs from that
    // of an unknown name. For a text the message quotes the expression before the reason; for the
    // JSON form it gives the reason alone.
    for (const auto& [args, want] : std::to_array<Case>({
             {args_of({}), inv + "`expression` (text) or `expr` (expression JSON) required"},
             {args_of({{"expression", "count / 0"}}), inv + "it gives no value here (a division by zero, or a number too large)"},
             {args_of({{"expression", "count"}, {"id", 4242}}), inv + "no layer 4242"},
             {args_of({{"expression", "nothing + 1"}}), inv + "`nothing + 1`: No variable `nothing`"},
             {args_of({{"expr", json_parse(R"({"value": {"type": "alias", "value": "nothing"}})")}}),
              inv + "No variable `nothing`"},
         }))
        EXPECT_EQ(fail("proto.evaluate", args), want) << args.dump();
}

TEST_F(ProtoFlow, NamesDeeperThanThirtyOneLevelsStayAsGiven) {
    // The alias ends up under 40 negations, beyond the depth the resolver walks, and it holds the
    // name `count`, which would become `V1` if it were reached.
    Expr deep = ExprValue{VariableAlias{"count"}};
    for (int i = 0; i < 40; ++i) deep = ExprOpNode{ExprOp::negate, {deep}};
    Expr resolved = deep;
    // The last argument is the depth to start from, so the root counts as level 0.
    expr_resolve_names(*doc().variables, resolved, 0);
    // Going too deep is not an error: the expression comes out equal to its input, with the name
    // still in place.
    EXPECT_EQ(resolved, deep);
    Expr shallow = ExprOpNode{ExprOp::negate, {ExprValue{VariableAlias{"count"}}}};
    expr_resolve_names(*doc().variables, shallow, 0);
    // Under a single negation the same alias is reached and its name is replaced by the id.
    EXPECT_EQ(std::get<ExprOpNode>(shallow.v).args[0], Expr(ExprValue{VariableAlias{"V1"}}));
}

TEST_F(ProtoFlow, ValuesInTheirDeclaredType) {
    // This is a copy of the store, so the changes below don't touch the fixture's document.
    Variables v = *doc().variables;
    v.variables.mut(1).values = {{"M1", VariableAlias{"V1"}}};  // a boolean holding an alias
    v.variables.mut(3).values.clear();                           // a colour without any value
    // The alias leads to `count`, which is 2. Since `open` is declared boolean, the number is
    // turned into true instead of being returned as 2.
    EXPECT_EQ(proto_value_as_type(v, v.variables[1]), VariableValue(true));
    // A colour variable with no value in any mode falls back to opaque black, so the caller still
    // gets a value of the declared type.
    EXPECT_EQ(proto_value_as_type(v, v.variables[3]), VariableValue(Color{0, 0, 0, 1}));
    EXPECT_EQ(proto_value_as_type(v, v.variables[0]), VariableValue(2.0));
}

TEST_F(ProtoFlow, FlowsOfTheCurrentPage) {
    // Without `start` the command relies on the selection, which is empty here, and the message
    // asks for one.
    EXPECT_EQ(fail("proto.flow.add"), "invalid parameters for `proto.flow.add`: select a top-level frame");
    EXPECT_EQ(run("proto.flow.add", args_of({{"start", a}})), Json({{"name", "Flow 1"}, {"start", a}}));
    // Adding a flow where one already starts returns the existing flow: the new name is ignored
    // and the page still has one flow.
    EXPECT_EQ(run("proto.flow.add", args_of({{"start", a}, {"name", "Other"}})), Json({{"name", "Flow 1"}, {"start", a}}));
    EXPECT_EQ(page_of(doc(), page).flows.size(), 1u);
    // The rectangle is inside A, and the command refuses it instead of climbing to the frame
    // around it.
    EXPECT_EQ(fail("proto.flow.add", args_of({{"start", c}})),
              "invalid parameters for `proto.flow.add`: a flow starts at a top-level frame");
    // Flow 1 and Flow 3 taken: 3 is tried first, then 4.
    const NodeId d = test::add_node(doc_mut(tab()), FrameKind{}, "D", 400, 0, 10, 10);
    const NodeId f = test::add_node(doc_mut(tab()), FrameKind{}, "F", 500, 0, 10, 10);
    run("proto.flow.add", args_of({{"start", b}, {"name", "Flow 3"}}));
    // A name of nothing but spaces counts as no name, so a numbered one is made. Two flows exist,
    // which is why the search begins at 3.
    EXPECT_EQ(run("proto.flow.add", args_of({{"start", d}, {"name", "   "}}))["name"], "Flow 4");
    // Adding keeps the spaces around a given name, while renaming below trims them.
    EXPECT_EQ(run("proto.flow.add", args_of({{"start", f}, {"name", " spaced "}}))["name"], " spaced ");
    run("proto.flow.rename", args_of({{"start", a}, {"name", " Main "}, {"description", "first"}}));
    EXPECT_EQ(page_of(doc(), page).flows[0].name, "Main");
    // An empty description is accepted and clears the old one, unlike an empty name, which is
    // refused below.
    run("proto.flow.rename", args_of({{"start", a}, {"description", ""}}));
    EXPECT_EQ(page_of(doc(), page).flows[0].description, "");
    const std::string inv = "invalid parameters for `proto.flow.";
    EXPECT_EQ(fail("proto.flow.rename", args_of({{"start", a}, {"name", "  "}})), inv + "rename`: `name` can't be empty");
    EXPECT_EQ(fail("proto.flow.rename", args_of({{"start", c}})), inv + "rename`: no flow starts at that frame");
    EXPECT_EQ(fail("proto.flow.rename", args_of({})), inv + "rename`: `start` must be a node id");
    // Removing a flow from a layer where none starts succeeds and changes nothing.
    EXPECT_EQ(run("proto.flow.remove", args_of({{"start", c}})), Json({{"ok", true}}));
    run("proto.flow.remove", args_of({{"start", a}}));
    // Flows had been added at A, B, D and F. Only the one at A is gone, so three remain.
    EXPECT_EQ(page_of(doc(), page).flows.size(), 3u);
    // A frame inside a section starts a flow too.
    const NodeId section = test::add_node(doc_mut(tab()), SectionKind{}, "S", 0, 500, 300, 300);
    const NodeId inside = test::add_node(doc_mut(tab()), FrameKind{}, "In", 10, 10, 10, 10, section);
    // The section between the page and the frame doesn't count as a parent that would make the
    // frame nested.
    run("proto.flow.add", args_of({{"start", inside}}));
}

TEST_F(ProtoFlow, PresentPicksItsStartFrame) {
    // Presents with the given arguments, checks that the last effect sent out is `present`, and
    // returns the frame it starts at.
    const auto start = [&](Json args) {
        const Json r = run("proto.present", args);
        EXPECT_EQ(e.effects().back().name, "present");
        return r["start"].get<NodeId>();
    };
    // No flows: the top-most, then left-most frame.
    EXPECT_EQ(start(args_of({})), a);
    run("proto.flow.add", args_of({{"start", b}}));
    run("proto.flow.add", args_of({{"start", a}}));
    // B's flow was added first and so comes first on the page. It wins although A lies further
    // left, which shows that flows go before position.
    EXPECT_EQ(start(args_of({})), b);
    select({c});
    // The selected rectangle is inside A, where the second flow starts, so the selection outweighs
    // the order of the flows.
    EXPECT_EQ(start(args_of({})), a);
    select({});
    // A `start` inside a frame is taken as that frame. The selection was cleared first, so it
    // can't be what leads to A.
    EXPECT_EQ(start(args_of({{"start", c}})), a);
    // A flow whose frame is gone gives way to the next one.
    run("edit.delete", args_of({{"ids", ids({b})}}));
    EXPECT_EQ(start(args_of({})), a);
    // The page is an existing node but has no frame around it, so there is nothing to climb to.
    EXPECT_EQ(fail("proto.present", args_of({{"start", page}})),
              "invalid parameters for `proto.present`: `start` isn't a frame or inside one");
    // Previewing picks its start by the same rules as presenting, but sends its own effect.
    EXPECT_EQ(run("proto.preview", args_of({})), Json({{"start", a}}));
    EXPECT_EQ(e.effects().back().name, "preview");
    EXPECT_EQ(e.effects().back().args, Json({{"start", a}}));
    run("proto.closePreview");
    EXPECT_EQ(e.effects().back().name, "preview.close");
    run("edit.delete", args_of({{"ids", ids({a})}}));
    // Deleting A took the rectangle along, and B is already gone, so the page has no frame left to
    // fall back on.
    EXPECT_EQ(fail("proto.present"), "invalid parameters for `proto.present`: no frame to present");
}

// Played from a page with no flow, the file's only flow starts, wherever it lies; with several there
// is no telling which is meant, and the page's own frames give the start again.
TEST_F(ProtoFlow, PresentFromAPageWithoutFlowsStartsTheFilesOnlyFlow) {
    run("proto.flow.add", args_of({{"start", b}}));
    const NodeId other = run("page.add", args_of({{"name", "Components"}}))["id"].get<NodeId>();
    run("page.select", args_of({{"id", other}}));
    ASSERT_EQ(tab().page, other);
    const NodeId card = test::add_node(doc_mut(tab()), FrameKind{}, "Card", 0, 0, 50, 50, other);
    // The selection takes part in choosing the start, so it is cleared to leave only the flows and
    // frames to decide.
    select({});
    // The current page has a frame of its own, Card, yet the single flow on the other page is
    // preferred to it.
    EXPECT_EQ(run("proto.present")["start"], b);
    EXPECT_EQ(e.effects().back().args, Json({{"start", b}}));
    run("proto.flow.add", args_of({{"start", card}}));
    EXPECT_EQ(run("proto.present")["start"], card) << "this page's flow comes first";
    run("proto.flow.remove", args_of({{"start", card}}));
    // Flows are added to the current page, so the first page has to be selected before A can get
    // one.
    run("page.select", args_of({{"id", page}}));
    run("proto.flow.add", args_of({{"start", a}}));
    run("page.select", args_of({{"id", other}}));
    EXPECT_EQ(run("proto.present")["start"], card) << "two flows elsewhere: none is the only one";
}

TEST_F(ProtoFlow, DeletingAFrameTakesItsFlowsAlongUntilUndone) {
    run("proto.flow.add", args_of({{"start", b}}));
    // The flow is removed as part of the delete, so the single undo below has to bring back both
    // the frame and its flow.
    run("edit.delete", args_of({{"ids", ids({b})}}));
    EXPECT_TRUE(page_of(doc(), page).flows.empty());
    run("edit.undo");
    // The size is asserted because the next line reads the first entry, which must exist.
    ASSERT_EQ(page_of(doc(), page).flows.size(), 1u);
    EXPECT_EQ(page_of(doc(), page).flows[0].start, b);
}

TEST_F(ProtoFlow, PresentationOptions) {
    run("proto.presentOptions", args_of({{"deviceFrame", nullptr}, {"inspect", true}}));
    EXPECT_EQ(e.effects().back().name, "present.options");
    // A null option counts as not given: `deviceFrame` is left out of the effect instead of being
    // passed on as null.
    EXPECT_EQ(e.effects().back().args, Json({{"inspect", true}}));
    const std::string inv = "invalid parameters for `proto.presentOptions`: ";
    struct Case {
        Json args;
        std::string want;
    };
    // Values are matched strictly here: `Fit` fails because of its capital and 1 is not taken for
    // true.
    for (const auto& [args, want] : std::to_array<Case>({
             {args_of({{"scale", "Fit"}}), inv + "scale: fit|fitWidth|fill|actual"},
             {args_of({{"hotspotHints", 1}}), inv + "hotspotHints: true|false"},
             {args_of({}), inv + "nothing to set: scale, deviceFrame, hotspotHints or inspect"},
         }))
        EXPECT_EQ(fail("proto.presentOptions", args), want) << args.dump();
}

TEST_F(ProtoFlow, PrototypeSettings) {
    // Returns a copy read from the current document, so each call sees the result of the latest
    // command.
    const auto settings = [&] { return page_of(doc(), page).prototype; };
    run("proto.settings", args_of({{"device", "iPhone 16"}, {"color", "teal"}}));
    // The colour is matched without regard to case and stored in the spelling of the device's own
    // list.
    EXPECT_EQ(settings().color, "Teal");
    EXPECT_EQ(fail("proto.settings", args_of({{"color", "Gold"}})),
              "invalid parameters for `proto.settings`: color: Black|White|Pink|Teal|Blue");
    run("proto.settings", args_of({{"color", "Black"}}));
    run("proto.settings", args_of({{"device", "Desktop"}}));
    // Changing the device to Desktop keeps the colour Black, whereas MacBook Air below resets it
    // to the empty string.
    EXPECT_EQ(settings().color, "Black");
    run("proto.settings", args_of({{"device", "MacBook Air"}}));
    EXPECT_EQ(settings().color, "");
    struct Side {
        Json width;
        double want;
    };
    // Setting a width alone switches the device to a custom size and leaves the height at 720.
    // 20000 is cut to 10000, and 375.5 is rounded to 376.
    for (const auto& [width, want] : std::to_array<Side>({{300, 300}, {20000, 10000}, {375.5, 376}})) {
        run("proto.settings", args_of({{"width", width}}));
        EXPECT_EQ(settings().device, "Custom size");
        EXPECT_DOUBLE_EQ(settings().custom_size.x, want);
        EXPECT_DOUBLE_EQ(settings().custom_size.y, 720);
    }
    // A rotation is given as a word, with spaces and case ignored, or as degrees, where 0 is
    // portrait and 90 is landscape.
    for (const auto& [rotation, want] : std::to_array<std::pair<Json, DeviceRotation>>(
             {{" Landscape ", DeviceRotation::landscape}, {0, DeviceRotation::portrait}, {90, DeviceRotation::landscape}})) {
        run("proto.settings", args_of({{"rotation", rotation}}));
        EXPECT_EQ(settings().rotation, want) << rotation.dump();
    }
    // Clearing the colour is accepted even while the device is a custom size, which refuses
    // `Silver` below.
    run("proto.settings", args_of({{"color", ""}}));
    const std::string inv = "invalid parameters for `proto.settings`: ";
    struct Case {
        Json args;
        std::string want;
    };
    // A width that is too large was cut above, but one below 1 is refused. The last row depends on
    // the device still being the custom size set by the widths.
    for (const auto& [args, want] : std::to_array<Case>({
             {args_of({{"width", 0.5}}), inv + "width: 1–10000 points"},
             {args_of({{"height", "300"}}), inv + "height: 1–10000 points"},
             {args_of({{"rotation", 45}}), inv + "rotation: portrait|landscape"},
             {args_of({{"responsive", "yes"}}), inv + "responsive: true|false"},
             {args_of({{"color", 3}}), inv + "color: one of the device's colour names"},
             {args_of({{"color", "Silver"}}), inv + "this device has no colours"},
         }))
        EXPECT_EQ(fail("proto.settings", args), want) << args.dump();
    // Equal settings record no change; a background that is no colour is refused.
    const DocPtr before = tab().document;
    // Both are recorded before the refused calls, so the checks at the end cover those as well as
    // the settings that are equal.
    const std::size_t undo = tab().undo.size();
    for (const Json& bg : {Json("not a colour"), Json("NaN"), Json(12)})
        EXPECT_EQ(fail("proto.settings", args_of({{"background", bg}})),
                  "invalid parameters for `proto.settings`: "
                  R"(`background` must be a colour ("#RRGGBB", [r, g, b] or {r, g, b}))")
            << bg.dump();
    // The device already has this value, so the command succeeds without making a new document or
    // an undo step.
    run("proto.settings", args_of({{"device", "Custom size"}}));
    EXPECT_EQ(tab().document, before);
    EXPECT_EQ(tab().undo.size(), undo);
}

TEST_F(ProtoFlow, FittingAPresentedFrameToTheScreen) {
    // Fitting works on a document passed in, so a copy is changed and the fixture's own stays
    // available for comparison.
    Document d = doc();
    proto_fit_layer_to_screen(d, a, 0, 500, engine_build_services());
    // A screen width of 0 is raised to 1, so the frame doesn't end up without a width.
    EXPECT_DOUBLE_EQ(doc_node(d, a)->width, 1);
    EXPECT_DOUBLE_EQ(doc_node(d, a)->height, 500);
    Document same = doc();
    // Three calls that must change nothing share one copy: A already measures 100 by 100, the
    // second layer is a rectangle inside A, and the third width is not a number.
    proto_fit_layer_to_screen(same, a, 100, 100, engine_build_services());
    proto_fit_layer_to_screen(same, c, 5, 5, engine_build_services());
    proto_fit_layer_to_screen(same, a, std::nan(""), 5, engine_build_services());
    EXPECT_TRUE(engine_document_eq(same, doc()));
}

}  // namespace
}  // namespace zelto
