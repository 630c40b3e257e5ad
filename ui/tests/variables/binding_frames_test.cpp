// The binding widgets on the Design tab: which variable a selection's field shows, the chip's detach,
// "Apply variable" opening the picker on the field's type and scope, and the picker's choice binding.
#include <gtest/gtest.h>

#include <imgui.h>

#include <fmt/format.h>

#include "panels/right/design/section_frames.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/ui/variables/binding.hpp"
#include "zelto/ui/state/ui_engine.hpp"

namespace zelto::shell {
namespace {

// Drives the document through engine commands, so each test sets up its variables, bindings and
// selection by the command route that the widgets' own actions are checked against.
struct BindingFrames : test::SectionFrames {
    std::string collection;
    // A failed command marks the test as failed with the command's id and error but does not stop
    // it; the caller then gets a default Json.
    Json run(std::string_view id, Json args) {
        auto r = ui_engine(ui).execute(id, std::move(args));
        EXPECT_TRUE(r.has_value()) << id << ": " << (r ? std::string() : cmd_error_fmt(r.error()));
        return r ? *r : Json();
    }
    // The first call also creates the collection with its single mode "M", and later calls reuse
    // it. A test must therefore call this before it uses the collection member for variables of
    // its own.
    std::string number(const char* name, Json scopes = nullptr) {
        if (collection.empty())
            collection = run("variable.createCollection", Json{{"name", "C"}, {"modes", Json::array({"M"})}})["id"];
        const std::string id = run("variable.create", Json{{"collection", collection}, {"name", name}, {"type", "number"}})["id"];
        // Null leaves the scopes the variable was created with, whereas an empty array is sent as
        // an update that sets no scopes at all.
        if (!scopes.is_null()) run("variable.update", Json{{"variable", id}, {"scopes", scopes}});
        return id;
    }
    void bind(std::vector<NodeId> ids, const char* field, const std::string& variable) {
        Json a = Json::array();
        for (NodeId id : ids) a.push_back(id);
        run("variable.bind", Json{{"ids", a}, {"field", field}, {"variable", variable}});
    }
    void select(std::vector<NodeId> ids) {
        Json a = Json::array();
        for (NodeId id : ids) a.push_back(id);
        run("select.set", Json{{"ids", a}});
    }
};

TEST_F(BindingFrames, AChipShowsOnlyWhenEveryLayerBindsTheSameLiveVariable) {
    const NodeId a = add(RectangleKind{}, 0, 0, 10, 10), b = add(RectangleKind{}, 20, 0, 10, 10),
                 c = add(RectangleKind{}, 40, 0, 10, 10);
    const std::string gap = number("Gap"), pad = number("Pad");
    bind({a, b}, "opacity", gap);
    bind({c}, "opacity", pad);
    const Document& doc = *tab().document;
    struct Case {
        std::vector<NodeId> ids;
        std::optional<std::string> want;
    };
    // In order: both layers share Gap; the layers bind different variables; the page binds none;
    // nothing is selected; a single layer shows its own variable.
    const Case cases[] = {{{a, b}, "Gap"}, {{a, c}, std::nullopt}, {{a, page}, std::nullopt}, {{}, std::nullopt}, {{c}, "Pad"}};
    for (const Case& k : cases) EXPECT_EQ(var_bound_variable_name(doc, k.ids, "opacity"), k.want);
    // Bindings are kept per field, so the opacity binding of this layer must not show up under its
    // width.
    EXPECT_EQ(var_bound_variable_name(doc, std::vector<NodeId>{a}, "width"), std::nullopt);
    run("variable.delete", Json{{"variable", pad}});
    bind({c}, "opacity", gap);
    run("variable.delete", Json{{"variable", gap}});
    // Layer a was bound to Gap, which is now deleted, so no name may be shown. The document is
    // fetched from the tab again, so this check does not rest on the reference taken before the
    // commands.
    EXPECT_EQ(var_bound_variable_name(*tab().document, std::vector<NodeId>{a}, "opacity"), std::nullopt);
}

// Follows both directions through the widgets: detaching removes the binding from all selected
// layers, and a pick in the variable list binds them all. The frame calls between the steps
// matter, since a widget can be found or pressed only after it has been drawn.
TEST_F(BindingFrames, TheOpacityChipDetachesAndAFillsApplyVariableBindsThroughThePicker) {
    const NodeId a = add(RectangleKind{}, 0, 0, 10, 10), b = add(RectangleKind{}, 20, 0, 10, 10);
    const std::string gap = number("Gap");
    const std::string faded = number("Faded", Json::array({"OPACITY"}));
    number("Nowhere", Json::array());
    bind({a, b}, "opacity", gap);
    select({a, b});
    started();
    frame();
    press("Detach variable");
    EXPECT_EQ(last().id, "variable.bind");
    // Detaching is the bind command with a null variable, sent once for both layers. With ids 5
    // and 6 the doubled braces format to {"field":"opacity","ids":[5,6],"variable":null}.
    EXPECT_EQ(args(), json_parse(fmt::format(R"({{"field":"opacity","ids":[{},{}],"variable":null}})", a, b)));
    EXPECT_FALSE(node(a).bound().contains("opacity"));
    // A fill's "Apply variable" opens the picker for the colours its field may take.
    run("fill.set", Json{{"ids", Json::array({a, b})}, {"color", "#00FF00"}});
    const std::string red = run("variable.create", Json{{"collection", collection}, {"name", "Red"}, {"type", "color"}})["id"];
    const std::string stroke_only = run("variable.create", Json{{"collection", collection}, {"name", "Line"}, {"type", "color"}})["id"];
    // Red keeps its default scopes and stays on offer for a fill; Line has the right type too, so
    // only this scope can keep it out of the list.
    run("variable.update", Json{{"variable", stroke_only}, {"scopes", Json::array({"STROKE_COLOR"})}});
    frame();
    press("Apply variable to Fill colour");
    const auto req = var_picker_request(ctx);
    ASSERT_TRUE(req.has_value());
    EXPECT_EQ(req->kind, VarPickerKind::NodeField);
    // The key names the colour of the first fill, and the same string is later the field of the
    // bind command and the key in the layer's bound map.
    EXPECT_EQ(req->second, "fills/0/color");
    EXPECT_EQ(req->type, static_cast<std::uint8_t>(VariableType::color));
    // The press only leaves a request in the context; this frame draws the picker's rows, which
    // the lookups below need.
    frame();
    EXPECT_TRUE(find("Red"));
    EXPECT_FALSE(find("Gap")) << "a number is no colour";
    EXPECT_FALSE(find("Line")) << "a stroke-only colour is no fill";
    press("Red");
    // Choosing a row clears the request, which closes the picker.
    EXPECT_FALSE(var_picker_request(ctx).has_value());
    EXPECT_EQ(args(), json_parse(fmt::format(R"({{"field":"fills/0/color","ids":[{},{}],"variable":"{}"}})", a, b, red)));
    // Checked on the second layer, to show that the choice reached more than the first of the
    // selection.
    EXPECT_EQ(node(b).bound().at("fills/0/color"), red);
    (void)faded;
}

// An alias for A lists neither A nor what leads back to it through aliases (B aliases A, C aliases
// B), only variables of A's type.
TEST_F(BindingFrames, TheAliasPickerLeavesOutWhatLeadsBackToTheHolder) {
    const std::string a = number("Alpha"), b = number("Beta"), c = number("Gamma");
    number("Delta");
    run("variable.create", Json{{"collection", collection}, {"name", "Epsilon"}, {"type", "color"}});
    // The mode's id is assigned by the engine, so it is read back from the document; the
    // collection exists by now because number() has created it.
    const std::string mode = tab().document->variables->collections[0].modes[0].id;
    run("variable.set", Json{{"variable", b}, {"mode", mode}, {"value", Json{{"alias", a}}}});
    // With this the chain is Gamma to Beta to Alpha. An alias from Alpha to Gamma would close the
    // loop, so the picker must follow aliases over more than one step.
    run("variable.set", Json{{"variable", c}, {"mode", mode}, {"value", Json{{"alias", b}}}});
    started();
    var_picker_open_alias(ctx, a, mode, VariableType::number, {100, 100});
    frame();
    frame();
    // Delta is the one number without a path back to Alpha. Beta leads back directly, Gamma
    // through Beta, and Epsilon is left out by its type alone.
    for (const auto& [name, listed] : {std::pair{"Delta", true}, std::pair{"Beta", false}, std::pair{"Gamma", false},
                                       std::pair{"Epsilon", false}})
        EXPECT_EQ(find(name).has_value(), listed) << name;
    // From Gamma's side nothing leads back to it: Alpha and Beta are offered.
    var_picker_open_alias(ctx, c, mode, VariableType::number, {100, 100});
    // Gamma may point at Alpha or Beta because neither chain reaches Gamma: Beta ends at Alpha,
    // which has no alias.
    frame();
    frame();
    EXPECT_TRUE(find("Alpha"));
    EXPECT_TRUE(find("Beta"));
}

// An unbound number field carries the bind button: it opens the picker on the field's key for number
// variables, and the choice binds every selected layer, which then shows the chip.
TEST_F(BindingFrames, AnUnboundNumberFieldBindsThroughItsButton) {
    // The widths differ, 10 and 30, so the field must offer its bind button for a selection with
    // mixed values as well.
    const NodeId a = add(RectangleKind{}, 0, 0, 10, 10), b = add(RectangleKind{}, 20, 0, 30, 10);
    const std::string gap = number("Gap");
    select({a, b});
    started();
    frame();
    frame();
    // The button is found by its id, "bind" as a child of "lay_w", so changing either string in
    // the panel breaks this lookup.
    click_at(mid(widget(ui_id_child(ui_id("lay_w"), "bind"))));
    const auto req = var_picker_request(ctx);
    ASSERT_TRUE(req.has_value()) << "the width field's bind button opened no picker";
    EXPECT_EQ(req->kind, VarPickerKind::NodeField);
    EXPECT_EQ(req->second, "width");
    // The request carries the whole selection in its order, and the bind command below is expected
    // to name the same layers.
    EXPECT_EQ(req->ids, (std::vector<NodeId>{a, b}));
    EXPECT_EQ(req->type, static_cast<std::uint8_t>(VariableType::number));
    frame();
    press("Gap");
    EXPECT_EQ(args(), json_parse(fmt::format(R"({{"field":"width","ids":[{},{}],"variable":"{}"}})", a, b, gap)));
    EXPECT_EQ(node(b).bound().at("width"), gap);
    // The chip replaces the button only when the panel is drawn again after the binding.
    frame();
    EXPECT_TRUE(find("Detach variable")) << "the bound width shows no chip";
}

}  // namespace
}  // namespace zelto::shell
