/*
 * Exercises the functions behind playing a prototype: where a navigation lands, which instance a
 * variant change hits, how variables and modes are set, which conditional block runs, what
 * instances inherit and which areas can be clicked. They work on a Document and some of them write
 * to it, so the tests check the return value as well as what is left in the document, including
 * its changed set. Tests about variables start from with_variables; the others build their layers
 * with make. What is remembered about sections lives in a SectionMemory that the caller passes in.
 */
#include <gtest/gtest.h>

#include "zelto/base/json.hpp"
#include "zelto/doc/expr_parse.hpp"
#include "zelto/doc/tree_edit.hpp"
#include "zelto/engine/routines/proto_player.hpp"

namespace zelto {
namespace {

NodeId make(Document& doc, NodeId parent, NodeKind kind, double x, double y, double w, double h,
            const char* name = "Layer") {
    // A refusal fails the test without stopping it, and the 0 returned then avoids reading an
    // empty result.
    auto id = doc_create_node(doc, parent, std::move(kind), name, x, y, w, h);
    EXPECT_TRUE(id.has_value());
    return id.value_or(0);
}

// Two interactions made here share the trigger and differ only in destination, which is how the
// inheritance test tells them apart.
Interaction click_to(NodeId dest) {
    Interaction i;
    i.trigger = TriggerOnClick{};
    i.actions.push_back(ActionNavigate{dest, false});
    return i;
}

TEST(ProtoPlayer, DestinationLandsOnTopFramesAndRemembersSections) {
    Document doc = doc_new_document("D");
    const NodeId page = doc.pages.front();
    const NodeId top = make(doc, page, FrameKind{}, 0, 0, 100, 100);
    const NodeId deep = make(doc, top, RectangleKind{}, 10, 10, 5, 5);
    const NodeId loose = make(doc, page, RectangleKind{}, 500, 500, 5, 5);
    SectionMemory memory;
    // A layer inside a frame lands on that frame, one lying directly on the page lands on itself,
    // and an unknown id gives no destination.
    EXPECT_EQ(proto_play_destination(doc, deep, memory), top);
    EXPECT_EQ(proto_play_destination(doc, loose, memory), loose);
    EXPECT_EQ(proto_play_destination(doc, 9999, memory), std::nullopt);

    const NodeId section = make(doc, page, SectionKind{}, 1000, 0, 800, 800);
    // This frame is created first and has the smallest left edge, so neither creation order nor
    // the left edge alone would give the expected answer. The other two share the top edge 100,
    // and there the left edge decides: 100 before 200.
    const NodeId lower = make(doc, section, FrameKind{}, 0, 300, 50, 50);
    const NodeId upper_right = make(doc, section, FrameKind{}, 200, 100, 50, 50);
    const NodeId upper_left = make(doc, section, FrameKind{}, 100, 100, 50, 50);
    EXPECT_EQ(proto_play_destination(doc, section, memory), upper_left);  // top edge, then left edge

    // Records lower under the section that holds it; from then on it beats the reading order.
    proto_play_remember_sections(doc, lower, memory);
    EXPECT_EQ(memory.at(section), lower);
    EXPECT_EQ(proto_play_destination(doc, section, memory), lower);

    // The remembered frame moved out of the section: back to reading order.
    ASSERT_TRUE(doc_move_node(doc, lower, page, std::nullopt).has_value());
    // A remembered frame counts only while it is still inside the section, so an old entry can't
    // send the player elsewhere.
    EXPECT_EQ(proto_play_destination(doc, section, memory), upper_left);
    (void)upper_right;

    // A section without frames has no destination, rather than being one itself.
    const NodeId empty = make(doc, page, SectionKind{}, 3000, 0, 100, 100);
    EXPECT_EQ(proto_play_destination(doc, empty, memory), std::nullopt);
}

TEST(ProtoPlayer, ChangeTargetSwapsTheSiblingVariantInstance) {
    Document doc = doc_new_document("D");
    const NodeId page = doc.pages.front();
    // On and off are variants of one set, while other stands outside it.
    const NodeId set = make(doc, page, ComponentSetKind{}, 0, 0, 300, 100);
    const NodeId on = make(doc, set, ComponentKind{}, 0, 0, 100, 100, "State=On");
    const NodeId off = make(doc, set, ComponentKind{}, 100, 0, 100, 100, "State=Off");
    const NodeId other = make(doc, page, ComponentKind{}, 500, 0, 100, 100);

    const NodeId outer = make(doc, page, InstanceKind{other, {}}, 0, 500, 300, 300);
    // Two instances now enclose the label: inst, made from off, and around it outer, made from
    // other.
    const NodeId inst = make(doc, outer, InstanceKind{off, {}}, 0, 0, 100, 100);
    const NodeId label = make(doc, inst, TextData{}, 0, 0, 50, 20);
    // The target is inst because its component shares a set with the wanted one. It is found from
    // a layer inside it and from the instance itself.
    EXPECT_EQ(proto_play_change_target(doc, label, on), inst);
    EXPECT_EQ(proto_play_change_target(doc, inst, on), inst);

    // Inside an instance of an unrelated component: the nearest enclosing instance.
    const NodeId plain = make(doc, outer, RectangleKind{}, 200, 0, 10, 10);
    EXPECT_EQ(proto_play_change_target(doc, plain, on), outer);
    EXPECT_EQ(proto_play_change_target(doc, plain, other), outer);
    const NodeId free = make(doc, page, RectangleKind{}, 900, 900, 10, 10);
    // No instance encloses this layer, so there is nothing to change.
    EXPECT_EQ(proto_play_change_target(doc, free, on), std::nullopt);
}

// Gives a document with three variables at fixed positions, count at 0, label at 1 and flag at 2,
// which the tests use as indexes. Theme has two modes; Empty has none, for the case where a mode
// can't be set.
Document with_variables() {
    Document doc = doc_new_document("D");
    Variables vars;
    vars.collections.push_back(Collection{"c1", "Theme", {{"m1", "Light"}, {"m2", "Dark"}}, std::nullopt});
    vars.collections.push_back(Collection{"c2", "Empty", {}, std::nullopt});
    Variable count;
    count.id = "v1";
    count.name = "count";
    count.collection = "c1";
    count.resolvedType = VariableType::number;
    count.values = {{"m1", 2.0}, {"m2", 2.0}};
    // Copying count carries its collection over, so the id, name, type and values each have to be
    // replaced.
    Variable label = count;
    label.id = "v2";
    label.name = "label";
    label.resolvedType = VariableType::string;
    label.values = {{"m1", std::string("a")}, {"m2", std::string("b")}};
    Variable flag = count;
    flag.id = "v3";
    flag.name = "flag";
    flag.resolvedType = VariableType::boolean;
    flag.values = {{"m1", false}, {"m2", false}};
    vars.variables = {count, label, flag};
    doc.variables = std::move(vars);
    return doc;
}

TEST(ProtoPlayer, SetVariableFromExpressionsAndLiterals) {
    Document doc = with_variables();
    const NodeId page = doc.pages.front();
    // Parses against the document's own variables so that names such as count resolve. After a
    // failed parse, already reported, it still returns an optional that holds a default Expr.
    auto expr = [&](const char* text) {
        auto e = expr_parse(text, *doc.variables);
        EXPECT_TRUE(e.has_value()) << text;
        return std::optional<Expr>(e.value_or(Expr{}));
    };
    // A number result on a string variable is stored as its display text, in every mode.
    ASSERT_TRUE(proto_play_set_variable(doc, page, "label", Json(nullptr), expr("count + 1")));
    for (const auto& [mode, v] : doc.variables->variables[1].values) EXPECT_EQ(v, VariableValue{std::string("3")});

    // A text result on a number variable changes nothing.
    const Variables before = *doc.variables;
    EXPECT_FALSE(proto_play_set_variable(doc, page, "v1", Json(nullptr), expr("'x'")));
    // The copy was taken before the call and covers all variables and modes, so a partial write
    // would show too.
    EXPECT_EQ(*doc.variables, before);
    EXPECT_FALSE(proto_play_set_variable(doc, page, "nothing", Json(1), std::nullopt));

    struct Case {
        Json value;
        std::optional<bool> want;
    };
    // An empty want means the value must be refused. The text "yes" isn't refused but becomes
    // false, zero is false and 2.5 is true, and null writes nothing.
    for (const auto& [value, want] : std::to_array<Case>(
             {{Json("true"), true}, {Json("yes"), false}, {Json(0), false}, {Json(2.5), true}, {Json(nullptr), {}}})) {
        Document d = with_variables();
        // Starting from true makes a written false distinguishable from no write at all.
        d.variables.mut().variables[2].values = {{"m1", true}, {"m2", true}};
        const bool set = proto_play_set_variable(d, page, "flag", value, std::nullopt);
        EXPECT_EQ(set, want.has_value()) << value.dump();
        if (want) {
            for (const auto& [mode, v] : d.variables->variables[2].values) EXPECT_EQ(v, VariableValue{*want});
        }
    }
}

TEST(ProtoPlayer, JsonToVariableValue) {
    // The leading number of a text is used, so "12px" gives 12, and true counts as 1; "abc" has no
    // number to take.
    EXPECT_EQ(proto_json_to_variable_value(VariableType::number, Json("12px")), VariableValue{12.0});
    EXPECT_EQ(proto_json_to_variable_value(VariableType::number, Json(true)), VariableValue{1.0});
    EXPECT_EQ(proto_json_to_variable_value(VariableType::number, Json("abc")), std::nullopt);
    EXPECT_EQ(proto_json_to_variable_value(VariableType::string, Json(false)), VariableValue{std::string("false")});
    EXPECT_EQ(proto_json_to_variable_value(VariableType::string, Json(3)), VariableValue{std::string("3")});
    // Arrays and objects are refused here and below instead of being turned into text or a truth
    // value.
    EXPECT_EQ(proto_json_to_variable_value(VariableType::string, Json::array()), std::nullopt);
    // The channel ff becomes 1 and 00 becomes 0; the alpha that the text leaves out is 1.
    EXPECT_EQ(proto_json_to_variable_value(VariableType::color, Json("#ff0000")),
              (VariableValue{Color{1, 0, 0, 1}}));
    EXPECT_EQ(proto_json_to_variable_value(VariableType::color, Json::object()), std::nullopt);
    EXPECT_EQ(proto_json_to_variable_value(VariableType::boolean, Json::object()), std::nullopt);
}

TEST(ProtoPlayer, SetModeOnThePageAndChoosingChildren) {
    Document doc = with_variables();
    // A mode whose name is another mode's id: the id wins.
    doc.variables.mut().collections[0].modes = {{"m1", "Light"}, {"m2", "m1"}};
    const NodeId page = doc.pages.front();
    const NodeId chooser = make(doc, page, FrameKind{}, 0, 0, 100, 100);
    const NodeId plain = make(doc, page, FrameKind{}, 200, 0, 100, 100);
    const NodeId deep = make(doc, chooser, FrameKind{}, 0, 0, 10, 10);
    doc.nodes.find(chooser);
    doc_node_mut_opt(doc, chooser)->var_modes_mut()["c1"] = "m2";
    doc_node_mut_opt(doc, deep)->var_modes_mut()["c1"] = "m2";
    // Forgets the marks left by building the document, so the later check on the page can only
    // succeed through proto_play_set_mode.
    doc.changed.clear();

    ASSERT_TRUE(proto_play_set_mode(doc, deep, "Theme", "m1"));
    // The call starts from deep but writes to its page, and to chooser, a layer directly on the
    // page that already had a mode for this collection. Plain had none and gets none, so it goes
    // on following the page.
    EXPECT_EQ(doc_node(doc, page)->var_modes().at("c1"), "m1");
    EXPECT_EQ(doc_node(doc, chooser)->var_modes().at("c1"), "m1");
    EXPECT_EQ(doc_node(doc, deep)->var_modes().at("c1"), "m2");  // deeper layers keep their choice
    EXPECT_FALSE(doc_node(doc, plain)->var_modes().contains("c1"));
    EXPECT_TRUE(doc.changed.contains(page));

    // Four refusals in turn: an unknown mode, a collection without modes, an unknown collection
    // and an unknown node.
    EXPECT_FALSE(proto_play_set_mode(doc, deep, "Theme", "Nope"));
    EXPECT_FALSE(proto_play_set_mode(doc, deep, "Empty", "m1"));
    EXPECT_FALSE(proto_play_set_mode(doc, deep, "Missing", "m1"));
    EXPECT_FALSE(proto_play_set_mode(doc, 4242, "Theme", "m1"));
}

TEST(ProtoPlayer, PickBlockTakesTheFirstTrueOrElseBlock) {
    Document doc = with_variables();
    const NodeId page = doc.pages.front();
    auto cond = [&](const char* text) { return std::optional<Expr>(expr_parse(text, *doc.variables).value()); };
    // With count at 2 this yields the number 3, not a truth value, so the block is passed over
    // even though 3 isn't zero.
    ConditionalBlock numeric{cond("count + 1"), {ActionBack{}}};
    // A block without a condition is the else block, taken when it is reached; that is why truthy,
    // placed before it, wins below.
    ConditionalBlock otherwise{std::nullopt, {ActionNavigate{7, false}}};
    ConditionalBlock truthy{cond("count == 2"), {ActionCloseOverlay{}}};
    EXPECT_EQ(proto_play_pick_block(doc, page, {numeric, otherwise}), otherwise.actions);
    EXPECT_EQ(proto_play_pick_block(doc, page, {numeric, truthy, otherwise}), truthy.actions);
    // When no block applies, the result is an empty action list, not an error.
    EXPECT_TRUE(proto_play_pick_block(doc, page, {numeric}).empty());
}

TEST(ProtoPlayer, InstancesInheritTheirMainComponentsInteractions) {
    Document doc = doc_new_document("D");
    const NodeId page = doc.pages.front();
    const NodeId main = make(doc, page, ComponentKind{}, 0, 0, 100, 100);
    const NodeId inst = make(doc, page, InstanceKind{main, {}}, 200, 0, 100, 100);
    const Interaction own = click_to(page);
    const Interaction inherited = click_to(main);
    Interaction hover = click_to(main);
    hover.trigger = TriggerOnHover{};
    doc_node_mut_opt(doc, main)->interactions_mut() = {inherited, hover};
    // The instance starts with a copy of the component's click beside its own, as if it had
    // inherited before.
    doc_node_mut_opt(doc, inst)->interactions_mut() = {inherited, own};
    doc.changed.clear();

    // The instance's own click replaces the component's click; the component's hover stays.
    proto_play_inherit_interactions(doc);
    // The copied click equals one of the component's, so it doesn't count as the instance's own.
    // What remains is own, which covers the click trigger, and from the component only hover is
    // added after it.
    EXPECT_EQ(doc_node(doc, inst)->interactions(), (std::vector<Interaction>{own, hover}));
    EXPECT_TRUE(doc.changed.contains(inst));

    // Already what the rule gives: not written again.
    doc.changed.clear();
    proto_play_inherit_interactions(doc);
    EXPECT_FALSE(doc.changed.contains(inst));
}

TEST(ProtoPlayer, HotspotsSkipHiddenLayersAndFollowClips) {
    Document doc = doc_new_document("D");
    const NodeId page = doc.pages.front();
    const NodeId frame = make(doc, page, FrameKind{}, 0, 0, 100, 100);
    doc_node_mut_opt(doc, frame)->clip = true;
    doc_node_mut_opt(doc, frame)->interactions_mut() = {click_to(page)};
    const NodeId partly = make(doc, frame, RectangleKind{}, 80, 10, 40, 20);
    const NodeId outside = make(doc, frame, RectangleKind{}, 150, 10, 20, 20);
    const NodeId group = make(doc, frame, GroupKind{}, 0, 0, 50, 50);
    const NodeId hidden_child = make(doc, group, RectangleKind{}, 0, 0, 10, 10);
    // Every layer gets a click, so only visibility and clipping decide which ones are listed.
    for (NodeId id : {partly, outside, group, hidden_child}) doc_node_mut_opt(doc, id)->interactions_mut() = {click_to(page)};
    doc_node_mut_opt(doc, group)->visible = false;

    const std::vector<Hotspot> spots = proto_play_hotspots(doc, frame);
    ASSERT_EQ(spots.size(), 2u);
    EXPECT_EQ(spots[0], (Hotspot{frame, 0, 0, 100, 100}));
    // A hotspot holds edges, not sizes. This layer spans 80 to 120 and is cut at the frame's right
    // edge, 100; its bottom is 10 + 20 = 30. The one starting at 150 has nothing left inside the
    // frame, and the hidden group takes its child with it.
    EXPECT_EQ(spots[1], (Hotspot{partly, 80, 10, 100, 30}));

    // Without clipping the whole layer counts.
    doc_node_mut_opt(doc, frame)->clip = false;
    const std::vector<Hotspot> open = proto_play_hotspots(doc, frame);
    // The layer at 150 now counts as well, and partly keeps its full right edge, 80 + 40 = 120.
    // The hidden group and its child stay out, since clipping has no bearing on visibility.
    ASSERT_EQ(open.size(), 3u);
    EXPECT_EQ(open[1], (Hotspot{partly, 80, 10, 120, 30}));
    EXPECT_EQ(open[2].id, outside);
}

}  // namespace
}  // namespace zelto
