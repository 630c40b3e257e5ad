/*
 * Checks how variable aliases and explicit variable modes in .fig records become boundVariables
 * and explicitVariableModes. Most cases build small records with the helpers below and hand a
 * stack of layers straight to fig_map_bound_variables, which writes into a node and gathers
 * warnings in the context. The last case goes through map_fig_json, to show that the bindings
 * survive the mapping of a whole file.
 */
#include <gtest/gtest.h>

#include "fig_map_builders.hpp"
#include "zelto/format/fig/fig_map_parts.hpp"

namespace zelto {
namespace {

using namespace figtest;

// The only data shape these tests expect to bind: the type ALIAS with the variable's guid under
// value.alias. alias_to(1, 20) comes out as the id "1:20".
KiwiValue alias_to(std::uint64_t session, std::uint64_t local) {
    return obj({{"dataType", en("ALIAS")}, {"value", obj({{"alias", obj({{"guid", guid(session, local)}})}})}});
}

KiwiValue binding(KiwiValue field, KiwiValue data) { return obj({{"variableField", std::move(field)}, {"variableData", std::move(data)}}); }

KiwiValue consumptions(std::vector<KiwiValue> entries) {
    return obj({{"variableConsumptionMap", obj({{"entries", arr(std::move(entries))}})}});
}

// Starts from an empty object, so whatever is in the result was put there by the mapping. The
// stack order matters, as a later layer overrides an earlier one.
Json bound(FigMapContext& ctx, std::vector<const KiwiValue*> stack) {
    Json node = Json::object();
    fig_map_bound_variables(ctx, node, stack);
    return node;
}

Json alias_json(std::string_view id) { return Json{{"type", "VARIABLE_ALIAS"}, {"id", id}}; }

// Most fields map to one key of boundVariables, but WIDTH goes a level deeper, to size.x, and text
// properties such as LINE_HEIGHT land under style. A border field with an unlisted name is bound
// to the left weight, without a warning.
TEST(FigMapBindings, EachFieldLandsUnderItsKey) {
    struct Case {
        std::string field;
        Json expected;
    };
    const Json a = alias_json("1:20");
    const std::vector<Case> cases{
        {"VISIBLE", {{"boundVariables", {{"visible", a}}}}},
        {"TEXT_DATA", {{"boundVariables", {{"characters", a}}}}},
        {"WIDTH", {{"boundVariables", {{"size", {{"x", a}}}}}}},
        {"MAX_HEIGHT", {{"boundVariables", {{"maxHeight", a}}}}},
        {"BORDER_TOP_WEIGHT", {{"boundVariables", {{"strokeTopWeight", a}}}}},
        {"BORDER_LEFT_WEIGHT", {{"boundVariables", {{"strokeLeftWeight", a}}}}},
        {"BORDER_SOMETHING_NEW", {{"boundVariables", {{"strokeLeftWeight", a}}}}},
        {"STACK_PADDING_BOTTOM", {{"boundVariables", {{"paddingBottom", a}}}}},
        {"RECTANGLE_BOTTOM_LEFT_CORNER_RADIUS", {{"boundVariables", {{"bottomLeftRadius", a}}}}},
        {"LINE_HEIGHT", {{"style", {{"boundVariables", {{"lineHeight", a}}}}}}},
        {"FONT_FAMILY", {{"style", {{"boundVariables", {{"fontFamily", a}}}}}}},
    };
    for (const auto& c : cases) {
        // A fresh context for each case, so that a warning is reported against the field that
        // caused it.
        FigMapContext ctx;
        const KiwiValue layer = consumptions({binding(en(c.field), alias_to(1, 20))});
        EXPECT_EQ(bound(ctx, {&layer}), c.expected) << c.field;
        EXPECT_TRUE(ctx.warnings.empty()) << c.field;
    }
}

// CORNER_RADIUS writes all four corner keys and a single-corner field just its own, so the order
// of entries decides. With 1:1 for all and then 1:2 for the top left, that one corner ends as 1:2;
// in the reverse order all four end as 1:1. WIDTH and HEIGHT have to merge into one size object
// rather than replace each other.
TEST(FigMapBindings, CornerRadiiSizeAndTheLaterEntryWinning) {
    FigMapContext ctx;
    const KiwiValue all_then_one = consumptions({binding(en("CORNER_RADIUS"), alias_to(1, 1)),
                                                 binding(en("RECTANGLE_TOP_LEFT_CORNER_RADIUS"), alias_to(1, 2)),
                                                 binding(en("WIDTH"), alias_to(1, 3)), binding(en("HEIGHT"), alias_to(1, 4))});
    EXPECT_EQ(bound(ctx, {&all_then_one})["boundVariables"],
              (Json{{"topLeftRadius", alias_json("1:2")}, {"topRightRadius", alias_json("1:1")},
                    {"bottomLeftRadius", alias_json("1:1")}, {"bottomRightRadius", alias_json("1:1")},
                    {"size", {{"x", alias_json("1:3")}, {"y", alias_json("1:4")}}}}));
    const KiwiValue one_then_all = consumptions({binding(en("RECTANGLE_TOP_LEFT_CORNER_RADIUS"), alias_to(1, 2)),
                                                 binding(en("CORNER_RADIUS"), alias_to(1, 1))});
    const Json all = bound(ctx, {&one_then_all})["boundVariables"];
    // The count comes first because the loop below would pass on an empty object.
    EXPECT_EQ(all.size(), 4u);
    for (const auto& [key, value] : all.items()) EXPECT_EQ(value, alias_json("1:1")) << key;
}

TEST(FigMapBindings, OnlyAliasesBindAndUnknownFieldsWarnOnce) {
    FigMapContext ctx;
    // Three entries that are passed over in silence: a plain float, an alias whose guid has both
    // halves at 4294967295, and an entry that is not an object.
    const KiwiValue plain = consumptions({binding(en("OPACITY"), obj({{"dataType", en("FLOAT")}, {"value", obj({{"floatValue", f(1)}})}})),
                                          binding(en("OPACITY"), alias_to(4294967295u, 4294967295u)), u(3)});
    EXPECT_EQ(bound(ctx, {&plain}), Json::object());
    EXPECT_TRUE(ctx.warnings.empty());

    // The repeated field gives one warning, not two. A field that is neither an enum nor a string
    // has an empty name, which leaves two spaces in the text, and the control byte does not reach
    // the warning.
    const KiwiValue odd = consumptions({binding(en("OVERRIDDEN_SYMBOL_ID"), alias_to(1, 5)), binding(en("OVERRIDDEN_SYMBOL_ID"), alias_to(1, 6)),
                                        binding(u(77), alias_to(1, 7)), binding(s("CONTROL\x01_NAME"), alias_to(1, 8))});
    EXPECT_EQ(bound(ctx, {&odd}), Json::object());
    EXPECT_EQ(ctx.warnings, (std::vector<std::string>{"variables bound to overridden symbol id are not imported from .fig files yet",
                                                      "variables bound to  are not imported from .fig files yet",
                                                      "variables bound to control name are not imported from .fig files yet"}));
}

// Maps are not merged across the stack. The second layer has a map without entries, and that is
// enough to hide the opacity binding of the first.
TEST(FigMapBindings, TheLastLayerWithTheMapDecides) {
    FigMapContext ctx;
    const KiwiValue full = consumptions({binding(en("OPACITY"), alias_to(1, 1))});
    const KiwiValue empty = obj({{"variableConsumptionMap", obj({})}});
    EXPECT_EQ(bound(ctx, {&full, &empty}), Json::object());
    const KiwiValue none = obj({});
    EXPECT_EQ(bound(ctx, {&none}), Json::object());
}

TEST(FigMapBindings, ExplicitModesByCollection) {
    FigMapContext ctx;
    auto mode = [](KiwiValue set, KiwiValue id) { return obj({{"variableSetID", obj({{"guid", std::move(set)}})}, {"variableModeID", std::move(id)}}); };
    // Of the two entries for collection 1:9 the later mode, 2:2, wins. The entry with the
    // 4294967295 guid and the one whose mode is a number are dropped, so only 1:9 and 1:7 remain.
    const KiwiValue layer = obj({{"variableModeBySetMap",
                                  obj({{"entries", arr({mode(guid(1, 9), guid(2, 1)), mode(guid(1, 9), guid(2, 2)),
                                                        mode(guid(4294967295u, 4294967295u), guid(2, 3)), mode(guid(1, 8), u(1)),
                                                        mode(guid(1, 7), guid(2, 4))})}})}});
    // The value already on the node is replaced as a whole, not added to.
    Json node = Json{{"explicitVariableModes", "old"}};
    fig_map_bound_variables(ctx, node, std::vector<const KiwiValue*>{&layer});
    EXPECT_EQ(node, (Json{{"explicitVariableModes", {{"1:9", "2:2"}, {"1:7", "2:4"}}}}));
}

// One text layer carries both kinds of binding: FONT_SIZE belongs under style and OPACITY on the
// layer itself. Comparing both objects whole shows that neither binding leaks into the other's
// place.
TEST(FigMapBindings, PagesAndTextLayersKeepTheirBindings) {
    const KiwiValue set_mode = obj({{"variableSetID", obj({{"guid", guid(1, 2)}})}, {"variableModeID", guid(2, 5)}});
    const auto m = message({node(0, "DOCUMENT", kNoParent, ""),
                            node(1, "CANVAS", 0, "a", {{"variableModeBySetMap", obj({{"entries", arr({set_mode})}})}}),
                            node(10, "TEXT", 1, "a",
                                 {{"textData", obj({{"characters", s("Hi")}})},
                                  {"variableConsumptionMap", obj({{"entries", arr({binding(en("FONT_SIZE"), alias_to(1, 30)),
                                                                                     binding(en("OPACITY"), alias_to(1, 31))})}})}})});
    const auto r = map_fig_json(m, "Doc");
    const Json& page = r.file["document"]["children"][0];
    EXPECT_EQ(page["explicitVariableModes"], (Json{{"1:2", "2:5"}}));
    const Json& text = page["children"][0];
    EXPECT_EQ(text["boundVariables"], (Json{{"opacity", alias_json("1:31")}}));
    EXPECT_EQ(text["style"]["boundVariables"], (Json{{"fontSize", alias_json("1:30")}}));
}

}  // namespace
}  // namespace zelto
