/*
 * Checks how variables resolve to values under chosen modes, how variables, modes and styles are
 * looked up, and how values are printed, compared and scoped. The resolving tests share one
 * builder, which returns a fresh set on each call, so a test may change its own copy. Resolving
 * picks a mode in the variable's collection, reads the value stored for it and follows aliases
 * until a plain value is reached.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "zelto/document/style.hpp"
#include "zelto/document/variables.hpp"

namespace zelto {
namespace {

// Two collections of two modes each. bg is 1 or 2 by the first collection's mode, gap is 4 or 8 by
// the second's, and spacing belongs to the first but points to gap.
Variables two_collections() {
    Variables s;
    s.collections = {
        {"VariableCollectionId:1", "Theme", {{"VariableCollectionId:1/mode1", "Light"}, {"VariableCollectionId:1/mode2", "Dark"}}, {}},
        {"VariableCollectionId:2", "Size", {{"VariableCollectionId:2/mode1", "S"}, {"VariableCollectionId:2/mode2", "L"}}, {}},
    };
    Variable bg;
    bg.id = "VariableID:1";
    bg.name = "bg";
    bg.collection = "VariableCollectionId:1";
    bg.resolvedType = VariableType::number;
    bg.values = {{"VariableCollectionId:1/mode1", 1.0}, {"VariableCollectionId:1/mode2", 2.0}};
    Variable gap;
    gap.id = "VariableID:2";
    gap.name = "gap";
    gap.collection = "Size";  // a collection may be named instead of its id
    gap.resolvedType = VariableType::number;
    gap.values = {{"VariableCollectionId:2/mode1", 4.0}, {"VariableCollectionId:2/mode2", 8.0}};
    Variable alias;
    alias.id = "VariableID:3";
    alias.name = "spacing";
    alias.collection = "VariableCollectionId:1";
    alias.resolvedType = VariableType::number;
    // Nothing is stored for mode2, so resolving spacing there has to fall back to this alias. The
    // alias names its target by name, not by id.
    alias.values = {{"VariableCollectionId:1/mode1", VariableAlias{"gap"}}};
    s.variables = {bg, gap, alias};
    return s;
}

TEST(Variables, ResolveUnderModeChoices) {
    Variables s = two_collections();
    EXPECT_EQ(doc_variable_resolve(s, "bg", {}), VariableValue{1.0});
    EXPECT_EQ(doc_variable_resolve(s, "VariableID:1", {{"VariableCollectionId:1", "VariableCollectionId:1/mode2"}}),
              VariableValue{2.0});
    // A choice for which the variable stores nothing falls back to the default mode.
    EXPECT_EQ(doc_variable_resolve(s, "bg", {{"VariableCollectionId:1", "nope"}}), VariableValue{1.0});
    // The alias's target resolves in its own collection's chosen mode.
    ModeChoices m{{"VariableCollectionId:1", "VariableCollectionId:1/mode2"},
                  {"VariableCollectionId:2", "VariableCollectionId:2/mode2"}};
    // spacing has no value for mode2 and falls back to its alias under mode1. gap then reads mode2
    // of its own collection, which gives 8. Without choices both use their first mode, which gives
    // 4.
    EXPECT_EQ(doc_variable_resolve(s, "spacing", m), VariableValue{8.0});
    EXPECT_EQ(doc_variable_resolve(s, "spacing", {}), VariableValue{4.0});
    EXPECT_FALSE(doc_variable_resolve(s, "missing", {}));
    EXPECT_FALSE(doc_variable_resolve(Variables{}, "bg", {}));
}

TEST(Variables, FallsBackToSmallestModeId) {
    Variables s = two_collections();
    s.variables.mut(0).values = {{"zzz", 5.0}, {"aaa", 6.0}};
    // Neither stored key is a mode of the collection, so the smallest key wins: "aaa" gives 6,
    // although "zzz" is stored first.
    EXPECT_EQ(doc_variable_resolve(s, "bg", {}), VariableValue{6.0});
    s.variables.mut(0).values.clear();
    EXPECT_FALSE(doc_variable_resolve(s, "bg", {}));
    s.collections[0].modes.clear();
    // spacing still stores its alias, but a collection without modes offers no mode to start from,
    // so nothing resolves.
    EXPECT_FALSE(doc_variable_resolve(s, "spacing", {}));
}

TEST(Variables, AliasChainLimits) {
    Variables s;
    s.collections = {{"C", "C", {{"C/m", "m"}}, {}}};
    // Replaces the variables with v0 to v(n-1), each an alias of the next, followed by one
    // variable that holds 7.
    auto make_chain = [&](int aliases) {
        s.variables.clear();
        for (int i = 0; i < aliases; ++i) {
            Variable v;
            v.id = "v" + std::to_string(i);
            v.name = v.id;
            v.collection = "C";
            v.values = {{"C/m", VariableAlias{"v" + std::to_string(i + 1)}}};
            s.variables.push_back(v);
        }
        Variable end;
        end.id = "v" + std::to_string(aliases);
        end.name = end.id;
        end.collection = "C";
        end.values = {{"C/m", 7.0}};
        s.variables.push_back(end);
    };
    // 31 aliases and the end make 32 variables, the longest chain that resolves. One more alias
    // gives no value at all, not a partial result.
    make_chain(31);
    EXPECT_EQ(doc_variable_resolve(s, "v0", {}), VariableValue{7.0});
    make_chain(32);
    EXPECT_FALSE(doc_variable_resolve(s, "v0", {}));
    // Two variables aliasing each other.
    auto alias_to = [](std::string id, std::string target) {
        Variable v;
        v.id = v.name = std::move(id);
        v.collection = "C";
        v.values = {{"C/m", VariableAlias{std::move(target)}}};
        return v;
    };
    s.variables = {alias_to("a", "b"), alias_to("b", "a")};
    // A cycle never reaches a plain value, so it must end without one instead of running on.
    EXPECT_FALSE(doc_variable_resolve(s, "a", {}));
}

TEST(Variables, LookupsTakeFirstMatch) {
    Variables s;
    Variable first;
    first.id = "VariableID:1";
    first.name = "VariableID:2";
    Variable second;
    second.id = "VariableID:2";
    second.name = "x";
    s.variables = {first, second};
    // The first variable's name equals the second one's id, and the earlier entry wins: an id
    // match gets no preference over a name match. The result points into the list itself, and
    // matching is case-sensitive.
    EXPECT_EQ(doc_variable_find(s, "VariableID:2"), &s.variables[0]);
    EXPECT_EQ(doc_variable_find(s, "x"), &s.variables[1]);
    EXPECT_EQ(doc_variable_find(s, "variableid:1"), nullptr);

    Collection c{"C", "C", {{"C/1", "C/2"}, {"C/2", "Dark"}}, {}};
    // Modes differ from variables here: the first mode is named "C/2", yet the later mode with
    // that id is found.
    EXPECT_EQ(doc_collection_find_mode(c, "C/2"), &c.modes[1]);
    EXPECT_EQ(doc_collection_find_mode(c, "Dark"), &c.modes[1]);
    EXPECT_EQ(doc_collection_find_mode(c, "dark"), nullptr);

    std::vector<Style> styles{{"S:1", "S:2", "", StylePaint{}, {}}, {"S:2", "b", "", StyleGrid{}, {}}};
    // Styles follow the rule for variables: the earlier style wins by its name over the later
    // one's id.
    EXPECT_EQ(doc_style_find(styles, "S:2"), &styles[0]);
    EXPECT_EQ(doc_style_find(styles, "b"), &styles[1]);
    EXPECT_EQ(doc_style_find(styles, "c"), nullptr);
}

TEST(Variables, ValueText) {
    struct Case {
        double v;
        std::string want;
    };
    // Numbers are rounded to two decimals and lose trailing zeros, so 2.999 prints as 3. A value
    // that rounds to zero loses its minus sign, and NaN prints as 0.
    for (const auto& [v, want] : std::to_array<Case>({{3, "3"},
                                               {2.5, "2.5"},
                                               {0.333, "0.33"},
                                               {2.999, "3"},
                                               {-0.004, "0"},
                                               {1e20, "100000000000000000000"},
                                               {-1e20, "-100000000000000000000"},
                                               {NAN, "0"},
                                               {-1.25, "-1.25"}}))
        EXPECT_EQ(doc_variable_value_text(v), want) << v;
    // Whole numbers past what v * 100 can hold are written whole too, never as "inf".
    for (double v : {1e307, -5e307, 1.7e308}) {
        const std::string text = doc_variable_value_text(v);
        EXPECT_EQ(text.find_first_not_of("-0123456789"), std::string::npos) << text;
        EXPECT_EQ(std::stod(text), v) << text;
    }
    EXPECT_EQ(doc_variable_value_text(VariableAlias{"VariableID:7"}), "\u2192 VariableID:7");
    // Alpha is left out of the text. 0.5 * 255 = 127.5 rounds up to 128, hex 80.
    EXPECT_EQ(doc_variable_value_text(Color{1, 0.5f, 0, 0.2f}), "FF8000");
    EXPECT_EQ(doc_variable_value_text(true), "true");
    EXPECT_EQ(doc_variable_value_text(std::string("hi")), "hi");
    EXPECT_EQ(doc_variable_value_kind_name(VariableAlias{"x"}), "alias");
    EXPECT_EQ(doc_variable_value_kind_name(2.0), "number");
    EXPECT_EQ(doc_variable_type_of(true), VariableType::boolean);
    // An alias has no type of its own to report.
    EXPECT_FALSE(doc_variable_type_of(VariableAlias{"x"}));
}

TEST(Variables, ValueEqualityAndScopes) {
    // Doubles compare by the usual floating-point rules, so NaN differs even from itself and the
    // two zeros are equal. A string and an alias with the same text differ because they are
    // different alternatives.
    EXPECT_NE(VariableValue{NAN}, VariableValue{NAN});
    EXPECT_EQ(VariableValue{0.0}, VariableValue{-0.0});
    EXPECT_NE(VariableValue{std::string("a")}, VariableValue{VariableAlias{"a"}});

    Variable v;
    // Scopes that were never set allow everything, while a list that is set but holds nothing
    // allows nothing.
    EXPECT_TRUE(doc_variable_allows_scope(v, "ANYTHING"));
    v.scopes = std::vector<std::string>{};
    EXPECT_FALSE(doc_variable_allows_scope(v, "FRAME_FILL"));
    v.scopes = std::vector<std::string>{"ALL_FILLS"};
    EXPECT_TRUE(doc_variable_allows_scope(v, "FRAME_FILL"));
    EXPECT_TRUE(doc_variable_allows_scope(v, "TEXT_FILL"));
    EXPECT_FALSE(doc_variable_allows_scope(v, "STROKE_COLOR"));
    EXPECT_FALSE(doc_variable_allows_scope(v, "FILL"));
    // ALL_FILLS works by suffix: whatever ends in "_FILL" is allowed, even that bare suffix, but
    // "FILL" lacks the underscore.
    EXPECT_TRUE(doc_variable_allows_scope(v, "_FILL"));
    v.scopes = std::vector<std::string>{"GAP", "ALL_SCOPES"};
    // ALL_SCOPES allows everything wherever it stands in the list.
    EXPECT_TRUE(doc_variable_allows_scope(v, "WIDTH_HEIGHT"));
}

// Default-built refs are equal; assigning a single field on one side is enough to make them
// differ.
TEST(Styles, RefsEquality) {
    StyleRefs a, b;
    EXPECT_TRUE(doc_style_refs_eq(a, b));
    b.grid = "";
    EXPECT_FALSE(doc_style_refs_eq(a, b));
}

}  // namespace
}  // namespace zelto
