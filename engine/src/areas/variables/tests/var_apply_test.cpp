// Bound layers show their variables' values in their own modes after every edit: modes inherited
// from ancestors, fallbacks, alias chains, the value conversions, list writes, component properties,
// and records left shared when nothing changes.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "var_fixture.hpp"
#include "areas/variables/var_apply.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/engine_build.hpp"

namespace zelto {
namespace {

using test::add_node;
using test::args_of;

struct VarApply : test::VarFixture {};

// Adds a text layer of fixed size, 50 by 20, straight to the document without running a command;
// parent 0 is the default.
NodeId add_text(Document& d, const char* chars, NodeId parent = 0) {
    TextData t;
    t.characters = chars;
    t.auto_resize = AutoResize::none;
    return add_node(d, KindBox<TextData>(std::move(t)), "Text", 0, 0, 50, 20, parent);
}

TEST_F(VarApply, FillFollowsTheNearestModeAndFallsBack) {
    const std::string theme = collection("Theme");
    const std::string bg = variable(theme, "Bg", "color", args_of({{"Light", "#FFFFFF"}, {"Dark", "#000000"}}));
    const NodeId f = frame(0, 0, 200, 200);
    const NodeId inside = rect(10, 10, 20, 20, f);
    // Sits outside the frame, so the frame's mode never reaches it and it keeps showing the
    // default mode, Light.
    const NodeId outside = rect(300, 0, 20, 20);
    bind(inside, "fill", bg);
    bind(outside, "fill", bg);
    EXPECT_EQ(fill0(inside), (Color{1, 1, 1, 1}));
    // Only the frame gets a mode. The layer inside has made no choice of its own and takes it from
    // there.
    set_mode(f, theme, "Dark");
    EXPECT_EQ(fill0(inside), (Color{0, 0, 0, 1}));
    EXPECT_EQ(fill0(outside), (Color{1, 1, 1, 1}));
    // The layer's own choice wins over its parent's.
    set_mode(inside, theme, "Light");
    EXPECT_EQ(fill0(inside), (Color{1, 1, 1, 1}));
    // A null mode takes back the layer's own choice, so the frame's Dark counts again.
    run("variable.setMode", args_of({{"ids", ids({inside})}, {"collection", theme}, {"mode", nullptr}}));
    EXPECT_EQ(fill0(inside), (Color{0, 0, 0, 1}));
    // A value change reaches the layers in that mode only.
    run("variable.set", args_of({{"variable", "Bg"}, {"mode", "Dark"}, {"value", "#FF0000"}}));
    EXPECT_EQ(fill0(inside), (Color{1, 0, 0, 1}));
    EXPECT_EQ(fill0(outside), (Color{1, 1, 1, 1}));
    // Without a value for the chosen mode: the default mode's value.
    const std::string dark = col(theme).modes[1].id;
    // Erased in the document itself, not by a command, so the layers are not brought up to date
    // yet. The variable.set that follows makes that happen.
    doc_mut(tab()).variables.mut().variables.mut(0).values.erase(dark);
    run("variable.set", args_of({{"variable", "Bg"}, {"mode", "Light"}, {"value", "#00FF00"}}));
    // The layer is still in Dark, which now has no value, so it shows the new green of Light.
    EXPECT_EQ(fill0(inside), (Color{0, 1, 0, 1}));
    // Deleting the variable leaves the last value.
    run("variable.delete", args_of({{"variable", bg}}));
    EXPECT_EQ(fill0(inside), (Color{0, 1, 0, 1}));
    // The binding is gone along with the variable; only the colour it last wrote remains.
    EXPECT_TRUE(node(inside).bound().empty());
}

// One number variable drives two fields with different rules. Opacity reads it as a percentage
// held within 0 to 1, so 50 gives 0.5, 150 gives 1 and -10 gives 0. Text gets plain digits with at
// most two decimals and no trailing zeros, so 2.125 becomes "2.13" and 7.000000001 becomes "7".
TEST_F(VarApply, NumbersAreConvertedPerKey) {
    const std::string c = collection("Numbers", Json::array({"One"}));
    const std::string n = variable(c, "N", "number", 50);
    const NodeId r = rect(0, 0, 10, 10);
    const NodeId t = add_text(doc_mut(tab()), "x");
    bind(r, "opacity", n);
    bind(t, "characters", n);
    struct Case {
        double value;
        float opacity;
        const char* characters;
    };
    // The last two rows check that large numbers are written out in full, without an exponent. A
    // null text marks the row whose 309 digits are checked by their form, and by reading them back
    // to the same number, instead of by a literal.
    for (const auto& k : std::to_array<Case>({{50, 0.5f, "50"},
                                              {150, 1.f, "150"},
                                              {-10, 0.f, "-10"},
                                              {2.5, 0.025f, "2.5"},
                                              {2.125, 0.02125f, "2.13"},
                                              {7.000000001, 0.07f, "7"},
                                              {1e20, 1.f, "100000000000000000000"},
                                              {1e308, 1.f, nullptr}})) {
        run("variable.set", args_of({{"variable", n}, {"value", k.value}}));
        // Opacity is stored as a float, hence the comparison with float tolerance.
        EXPECT_FLOAT_EQ(node(r).opacity, k.opacity) << k.value;
        const std::string& chars = node(t).as<TextData>()->characters;
        if (k.characters) EXPECT_EQ(chars, k.characters) << k.value;
        else EXPECT_TRUE(chars.size() == 309 && chars.find_first_not_of("0123456789") == std::string::npos &&
                         std::stod(chars) == k.value)
            << chars;
    }
}

// A colour bound to opacity can't apply; the layer's other bindings still do, those applied after
// opacity too (position comes last).
TEST_F(VarApply, AColourOnOpacityLeavesItAndTheOtherKeysApply) {
    const std::string c = collection("Mixed", Json::array({"One"}));
    const std::string red = variable(c, "Red", "color", "#FF0000");
    const std::string n = variable(c, "N", "number", 5);
    const NodeId r = rect(0, 0, 10, 10);
    // Kept before the bindings are added, to show later that the colour never changed it.
    const float opacity = node(r).opacity;
    // As a file may hold them: the bind command refuses a colour for opacity.
    auto& bound = doc_node_mut_opt(doc_mut(tab()), r)->bound_mut();
    // Both bindings are written straight to the record, so nothing is applied until the first
    // variable.set below.
    bound["opacity"] = red;
    bound["x"] = n;
    // Two different values, so x has to be written again on the second pass and can't pass the
    // test with a leftover.
    for (double v : {7.0, 12.0}) {
        run("variable.set", args_of({{"variable", n}, {"value", v}}));
        // m[4] is the horizontal offset of the transform, the place where x ends up.
        EXPECT_DOUBLE_EQ(node(r).transform.m[4], v);
        EXPECT_FLOAT_EQ(node(r).opacity, opacity);
    }
}

// A chain of 31 aliases still reaches its colour and one of 32 does not. The chain is built in the
// document directly, and only the two bind calls run commands.
TEST_F(VarApply, AliasChainsResolveUpToTheLimit) {
    const std::string c = collection("C", Json::array({"M"}));
    Document& d = doc_mut(tab());
    Variables& w = d.variables.mut();
    const std::string mode = w.collections[0].modes[0].id;
    // v0 holds a colour; v1..v40 each alias the one before.
    for (int i = 0; i <= 40; ++i) {
        Variable v;
        // Ids run one ahead of names: v0 is VariableID:1, and v5 has id 6 and aliases id 5, which
        // is v4.
        v.id = fmt::format("VariableID:{}", i + 1);
        v.name = fmt::format("v{}", i);
        v.collection = c;
        if (i == 0) v.values[mode] = Color{1, 0, 0, 1};
        else v.values[mode] = VariableAlias{fmt::format("VariableID:{}", i)};
        w.variables.push_back(std::move(v));
    }
    const NodeId ok = rect(0, 0, 10, 10);
    const NodeId far = rect(0, 0, 10, 10);
    // A copy taken before binding: the layer whose chain is too long must keep exactly these
    // fills.
    const std::vector<Paint> before = node(far).fills();
    bind(ok, "fill", "v31");   // 31 aliases
    bind(far, "fill", "v32");  // 32 aliases
    // From v31 it takes 31 steps to reach v0, which holds the red.
    EXPECT_EQ(fill0(ok), (Color{1, 0, 0, 1}));
    EXPECT_EQ(node(far).fills(), before);
}

TEST_F(VarApply, ListKeysWriteOnlyWhatFits) {
    const std::string c = collection("C", Json::array({"M"}));
    const std::string red = variable(c, "Red", "color", "#FF0000");
    const std::string num = variable(c, "Num", "number", 12);
    const NodeId r = rect(0, 0, 10, 10);
    // Starts from an empty fill list, to tell apart the keys that need an existing entry from the
    // one that can create it.
    edit(r).set_fills({});
    bind(r, "fills/1/color", red);
    // There is no entry 1 to write to, and the list is not extended to make one.
    EXPECT_TRUE(node(r).fills().empty());
    bind(r, "fill", red);
    // "fill" adds a solid paint to an empty list. The size stays 1, since the key for entry 1,
    // still bound, has no entry to write to.
    ASSERT_EQ(node(r).fills().size(), 1u);
    EXPECT_EQ(node(r).fills()[0], doc_solid_paint({1, 0, 0, 1}));
    // One shadow and one grid, so that index 0 exists in both lists for the bindings below.
    edit(r).set_effects({Effect{DropShadow{}, true}});
    edit(r).set_grids({LayoutGrid{}});
    bind(r, "effects/0/radius", num);
    bind(r, "layoutGrids/0/count", num);
    EXPECT_EQ(std::get<DropShadow>(node(r).effects()[0].kind).radius, 12);
    // The number 12 is stored as a whole count here, while the shadow's radius takes it as it is.
    EXPECT_EQ(node(r).grids()[0].count, 12u);
}

// Bound keys are applied in sorted order, not in the order they were bound, so the later key in
// that order has the last word on a shared target.
TEST_F(VarApply, LaterKeysWinAndASolidPaintTakesNoStop) {
    const std::string c = collection("C", Json::array({"M"}));
    const std::string red = variable(c, "Red", "color", "#FF0000");
    const std::string blue = variable(c, "Blue", "color", "#0000FF");
    const NodeId r = rect(0, 0, 10, 10);
    bind(r, "fills/0/color", blue);
    bind(r, "fill", red);  // sorts first: fills/0/color is written last
    // Blue was bound first but is written last, over the red.
    EXPECT_EQ(fill0(r), (Color{0, 0, 1, 1}));
    const NodeId g = rect(0, 0, 10, 10);
    Gradient grad;
    grad.stops = {ColorStop{0, {0, 0, 0, 1}}, ColorStop{1, {1, 1, 1, 1}}};
    Paint p;
    p.kind = grad;
    edit(g).set_fills({p});
    bind(g, "fills/0/stops/1/color", red);
    // Only the colour of stop 1 changes; the paint is still a gradient.
    EXPECT_EQ(std::get<Gradient>(node(g).fills()[0].kind).stops[1].color, (Color{1, 0, 0, 1}));
    bind(g, "fills/0/color", blue);
    // "fills/0/color" sorts before "fills/0/stops/1/color". The paint has therefore become solid
    // by the time the stop key is applied, and that key, still bound, finds no stop to write to.
    EXPECT_EQ(node(g).fills()[0].kind, PaintKind(SolidPaint{{0, 0, 1, 1}}));
}

// A pass that finds every value in place must not write at all. A needless write would replace
// shared records and report layers as changed.
TEST_F(VarApply, ASecondRunChangesNothingAndKeepsRecordsShared) {
    const std::string c = collection("Theme");
    const std::string bg = variable(c, "Bg", "color", args_of({{"Light", "#FFFFFF"}, {"Dark", "#000000"}}));
    const std::string n = variable(c, "N", "number", 40);
    const NodeId f = frame(0, 0, 100, 100);
    const NodeId r = rect(0, 0, 10, 10, f);
    bind(r, "fill", bg);
    bind(r, "opacity", n);
    set_mode(f, c, "Dark");
    Document copy = doc();
    // Emptied first, so that anything found in it afterwards comes from the pass.
    copy.changed.clear();
    // Holds the record as it is before the pass. Comparing with same() is stricter than comparing
    // values: a rewritten record with equal content would fail too.
    const NodeRef before = *copy.nodes.find(r);
    var_apply_bound_values(copy, nullptr, engine_build_services());
    EXPECT_TRUE(copy.nodes.find(r)->same(before));
    EXPECT_TRUE(copy.changed.empty());
}

// Three rules for instances: variables drive component properties, the variable's type must suit
// the property, and values reaching sublayers through the main component are not recorded as
// overrides.
TEST_F(VarApply, InstancePropertiesAndOverrides) {
    Document& d = doc_mut(tab());
    ComponentKind ck;
    // One text and one boolean property, so that both conversions and a refused type can be tried
    // on the same instance.
    ck.props["Label"] = PropText{"Hi"};
    ck.props["On"] = PropBoolean{true};
    const NodeId main = add_node(d, ck, "Card", 0, 0, 50, 50);
    const NodeId inner = add_text(d, "x", main);
    // Made while the main already holds its text layer, so the instance gets a sublayer matching
    // it.
    const NodeId inst = run("instance.create", args_of({{"component", main}, {"x", 100}, {"y", 0}}))["id"].get<NodeId>();
    const std::string c = collection("C", Json::array({"M"}));
    const std::string s = variable(c, "S", "string", "Hello");
    const std::string b = variable(c, "B", "boolean", false);
    run("variable.bind", args_of({{"ids", ids({inst})}, {"field", "componentProperties/Label"}, {"variable", s}}));
    run("variable.bind", args_of({{"ids", ids({inst})}, {"field", "componentProperties/On"}, {"variable", b}}));
    const auto& props = node(inst).as<InstanceKind>()->props;
    // The instance now shows the variable's text in place of the component's "Hi".
    EXPECT_EQ(props.at("Label").json(), Json("Hello"));
    EXPECT_EQ(props.at("On").json(), Json(false));
    // A refused kind: a string variable on the boolean property.
    EXPECT_EQ(fail("variable.bind", args_of({{"ids", ids({inst})}, {"field", "componentProperties/On"}, {"variable", s}})),
              "invalid parameters for `variable.bind`: `On` is a boolean property: bind a boolean variable");

    // Values that variables put on an instance's sublayers never enter its overrides.
    const std::string n = variable(c, "Half", "number", 50);
    // The binding is put on the layer inside the main, not on the instance, and has to reach the
    // instance's copy from there.
    bind(inner, "opacity", n);
    // The main has a single layer inside, so the one id in the subtree other than the instance is
    // its copy. The value 0 stands for none found.
    NodeId sub = 0;
    for (NodeId id : doc_subtree_ids(doc(), inst))
        if (id != inst) sub = id;
    ASSERT_NE(sub, 0u);
    EXPECT_FLOAT_EQ(node(sub).opacity, 0.5f);
    // An override recorded here would make the variable's value look like a choice made on the
    // instance.
    EXPECT_FALSE(node(sub).overrides().contains("opacity"));
}

// Binding a string to a variant property swaps the instance's main component for the one in the
// set whose name has that value, keeping the instance's other property values.
TEST_F(VarApply, AVariantPropertySwitchesTheVariant) {
    Document& d = doc_mut(tab());
    const NodeId set = add_node(d, ComponentSetKind{}, "Button", 0, 0, 300, 100);
    const NodeId small_default = add_node(d, ComponentKind{}, "Size=Small, State=Default", 0, 0, 50, 20, set);
    const NodeId small_hover = add_node(d, ComponentKind{}, "Size=Small, State=Hover", 60, 0, 50, 20, set);
    // Also has State=Hover but another size. It would be a wrong answer if only the bound property
    // were compared.
    add_node(d, ComponentKind{}, "Size=Large, State=Hover", 120, 0, 50, 20, set);
    const NodeId inst =
        run("instance.create", args_of({{"component", small_default}, {"x", 400}, {"y", 0}}))["id"].get<NodeId>();
    const std::string c = collection("C", Json::array({"M"}));
    const std::string state = variable(c, "State", "string", "Hover");
    // A boolean variable is refused for a variant property, whose values are strings.
    EXPECT_EQ(err("variable.bind", args_of({{"ids", ids({inst})}, {"field", "componentProperties/State"},
                                            {"variable", variable(c, "Flag", "boolean", true)}})),
              "invalid parameters for `variable.bind`: `State` is a variant property: bind a string variable");
    run("variable.bind", args_of({{"ids", ids({inst})}, {"field", "componentProperties/State"}, {"variable", state}}));
    // State goes from Default to Hover while Size stays Small.
    EXPECT_EQ(node(inst).as<InstanceKind>()->component, small_hover);
    // A value the set does not offer leaves the main as it is.
    run("variable.set", args_of({{"variable", state}, {"value", "Pressed"}}));
    // No component in the set has State=Pressed, so the instance stays on the one chosen before.
    EXPECT_EQ(node(inst).as<InstanceKind>()->component, small_hover);
}

// After value changes only the layers that read changed variables are visited: seeded random
// sessions of value, alias, mode and layer edits end exactly where a full pass over every bound
// layer ends.
TEST_F(VarApply, NarrowedPassesMatchAFullPass) {
    // All the variables share this one collection, so setting a frame's mode affects every binding
    // inside the frame.
    const std::string theme = collection("Theme");
    std::vector<std::string> colors, numbers;
    for (int i = 0; i < 6; ++i) colors.push_back(variable(theme, fmt::format("c{}", i).c_str(), "color", "#000000"));
    for (int i = 0; i < 6; ++i) numbers.push_back(variable(theme, fmt::format("n{}", i).c_str(), "number", 50));
    // The fixed seed makes each run take the same steps, so a failing step can be reached again.
    std::mt19937 rng(55);
    auto pick = [&](const std::vector<std::string>& v) { return v[rng() % v.size()]; };
    std::vector<NodeId> frames, layers;
    for (int i = 0; i < 4; ++i) frames.push_back(frame(i * 100.0, 0, 90, 90));
    for (int i = 0; i < 40; ++i) {
        // Layers are dealt to the four frames in turn, ten to each, so a mode set on one frame
        // affects a quarter of them.
        layers.push_back(rect(i % 8 * 10.0, i / 8 * 10.0, 5, 5, frames[static_cast<std::size_t>(i) % 4]));
        // Every third layer is bound with a name such as "c3" and the others with an id. Both
        // forms go through the command here.
        bind(layers.back(), "fill", i % 3 == 0 ? fmt::format("c{}", i % 6) : pick(colors));
        // Half the layers carry a second binding, to a number, so colour and number edits touch
        // overlapping sets of layers.
        if (i % 2 == 0) bind(layers.back(), "opacity", pick(numbers));
    }
    // A file may name a variable instead of giving its id; the pass finds those layers too.
    Document& raw = doc_mut(tab());
    // Layers 1, 6, 11 and so on get a name stored as is, without the command.
    for (std::size_t i = 1; i < layers.size(); i += 5)
        doc_node_mut_opt(raw, layers[i])->bound_mut()["stroke"] = fmt::format("c{}", i % 6);
    // The raw bindings above ran no pass, so one full pass brings the document to a settled state
    // before the steps begin.
    var_apply_bound_values(raw, nullptr, engine_build_services());
    raw.changed.clear();
    for (int step = 0; step < 120; ++step) {
        // Six kinds of step, the last being a batch. The number is printed on failure to tell
        // which kind went wrong.
        const auto what = rng() % 6;
        if (what == 0) {
            run("variable.set", args_of({{"variable", pick(colors)}, {"mode", rng() % 2 ? "Dark" : "Light"},
                                         {"value", fmt::format("#{:06X}", rng() % 0xFFFFFF)}}));
        } else if (what == 1) {
            run("variable.set", args_of({{"variable", pick(numbers)}, {"value", static_cast<double>(rng() % 100)}}));
        } else if (what == 2) {
            // An alias, when it makes no loop.
            (void)e.execute("variable.set", args_of({{"variable", pick(colors)}, {"mode", "Dark"},
                                                    {"value", args_of({{"alias", pick(colors)}})}}));
        } else if (what == 3) {
            // Changes no value and no binding, only which mode the layers in that frame read.
            set_mode(frames[rng() % frames.size()], theme, rng() % 2 ? "Dark" : "Light");
        } else if (what == 4) {
            bind(layers[rng() % layers.size()], "fill", pick(colors));
        } else {
            // Sets a value and binds a layer within one batch, so one edit brings both a changed
            // variable and a changed binding. The doubled braces are literal ones to fmt.
            run("command.batch", json_parse(fmt::format(
                R"({{"commands":[{{"command":"variable.set","params":{{"variable":"{}","value":"#123456"}}}},
                                  {{"command":"variable.bind","params":{{"ids":[{}],"field":"fill","variable":"{}"}}}}]}})",
                pick(colors), layers[rng() % layers.size()], pick(colors))));
        }
        // Works on a copy, so the full pass can't repair the document under test.
        Document full = doc();
        var_apply_bound_values(full, nullptr, engine_build_services());
        // If a narrowed pass had missed a layer, the full pass would correct it in the copy and
        // the two would differ.
        ASSERT_TRUE(engine_document_eq(full, doc())) << "step " << step << " kind " << what;
    }
}

}  // namespace
}  // namespace zelto
