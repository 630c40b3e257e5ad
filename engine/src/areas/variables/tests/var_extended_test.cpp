// Extended collections follow the collections they extend: detaching when the parent is missing or
// extends another, modes, inherited names, types and values, own variables, new inherited
// variables, and free collection names.
#include <gtest/gtest.h>

#include "engine_test_support.hpp"
#include "zelto/engine/variables/var_rules.hpp"

namespace zelto {
namespace {

// Builds a variable with neither a parent link nor overrides; a test that needs an inherited one
// sets `extends` and `overrides` afterwards. The keys of `values` are mode ids and go in
// unchecked, so a test can pass a mode that no collection has.
Variable var(std::string id, std::string name, std::string collection, std::map<std::string, VariableValue> values,
             VariableType type = VariableType::number) {
    Variable v;
    v.id = std::move(id);
    v.name = std::move(name);
    v.collection = std::move(collection);
    v.resolvedType = type;
    v.values = std::move(values);
    return v;
}

// Parent P has the modes Light and Dark, while E extends it but lists Light alone, so E starts out
// of line on purpose. `find` dereferences the lookup's result directly, so the id it is given must
// exist.
struct VarExtended : ::testing::Test {
    Document doc = new_empty_document("Doc");
    Variables& store() { return doc.variables.mut(); }
    const Variable& find(std::string_view id) { return *doc_variable_find(*doc.variables, id); }
    void SetUp() override {
        // Both lists are assigned whole, so calling this again in the middle of a test restores
        // the starting state.
        Variables& s = store();
        s.collections = {Collection{"P", "Parent", {{"P/mode1", "Light"}, {"P/mode2", "Dark"}}, {}},
                         Collection{"E", "Ext", {{"P/mode1", "Light"}}, std::string("P")}};
        s.variables = {var("VariableID:1", "Size", "P", {{"P/mode1", 1.0}, {"P/mode2", 2.0}}),
                       var("VariableID:2", "Old", "E", {{"P/mode1", 5.0}, {"P/mode2", 6.0}}),
                       var("VariableID:3", "Own", "E", {{"X/gone", 7.0}})};
        // Index 1 is VariableID:2, which now inherits from VariableID:1. Of its two overrides,
        // P/mode2 is a mode of the parent and P/gone is not, so only the first may survive a sync.
        s.variables.mut(1).extends = "VariableID:1";
        s.variables.mut(1).overrides = {"P/mode2", "P/gone"};
    }
};

TEST_F(VarExtended, BringsTheCollectionInLine) {
    var_sync_extended_collections(doc);
    const Variables& s = *doc.variables;
    EXPECT_EQ(s.collections[1].modes, s.collections[0].modes);
    const Variable& inh = find("VariableID:2");
    EXPECT_EQ(inh.name, "Size");
    EXPECT_EQ(inh.overrides, (std::set<std::string>{"P/mode2"}));
    // P/mode1 is not overridden, so the parent's 1.0 replaces 5.0; P/mode2 is overridden and keeps
    // its own 6.0.
    EXPECT_EQ(inh.values, (std::map<std::string, VariableValue>{{"P/mode1", 1.0}, {"P/mode2", 6.0}}));
    // An own variable whose only value is of a mode the parent lacks takes it in every mode.
    EXPECT_EQ(find("VariableID:3").values, (std::map<std::string, VariableValue>{{"P/mode1", 7.0}, {"P/mode2", 7.0}}));
    // A second sync must add nothing: VariableID:1 already has its inherited variable in E.
    const std::size_t count = s.variables.size();
    var_sync_extended_collections(doc);
    EXPECT_EQ(doc.variables->variables.size(), count);

    // A new parent variable gets an inherited one at the end, once.
    store().variables.push_back(var("VariableID:9", "New", "P", {{"P/mode1", 3.0}}));
    var_sync_extended_collections(doc);
    var_sync_extended_collections(doc);
    // The two extra variables are the pushed parent variable and one inherited from it. A second
    // sync that failed to recognise the link would make it three.
    ASSERT_EQ(doc.variables->variables.size(), count + 2);
    const Variable& added = doc.variables->variables.back();
    // The new id is one above the highest in use (9), not one above the number of variables.
    EXPECT_EQ(added.id, "VariableID:10");
    EXPECT_EQ(added.extends, "VariableID:9");
    EXPECT_EQ(added.collection, "E");

    // A type change drops every override; a deleted parent variable leaves an own variable.
    store().variables.mut(0).resolvedType = VariableType::string;
    // The parent's values change along with its type. The number 6.0 that overrode P/mode2 no
    // longer fits, so "b" shows through.
    store().variables.mut(0).values = {{"P/mode1", std::string("a")}, {"P/mode2", std::string("b")}};
    var_sync_extended_collections(doc);
    EXPECT_TRUE(find("VariableID:2").overrides.empty());
    EXPECT_EQ(find("VariableID:2").values.at("P/mode2"), VariableValue(std::string("b")));
    store().variables.erase_if([](const Variable& v) { return v.id == "VariableID:1"; });
    var_sync_extended_collections(doc);
    EXPECT_FALSE(find("VariableID:2").extends);
    // The variable outlives its parent with the values it last inherited, so "a" stays.
    EXPECT_EQ(find("VariableID:2").values.at("P/mode1"), VariableValue(std::string("a")));
}

TEST_F(VarExtended, DetachesWhenTheParentIsMissingOrExtended) {
    // "Gone" names no collection, "E" makes the collection extend itself, and "Q" exists but
    // itself extends P.
    for (std::string parent : {"Gone", "E", "Q"}) {
        SetUp();
        if (parent == "Q") {
            // Q is appended, so index 1 still means E.
            store().collections.push_back(Collection{"Q", "Q", {}, std::string("P")});
            store().collections[1].extends = "Q";
        } else {
            store().collections[1].extends = parent;
        }
        var_sync_extended_collections(doc);
        EXPECT_FALSE(doc.variables->collections[1].extends) << parent;
        EXPECT_FALSE(find("VariableID:2").extends) << parent;
        EXPECT_TRUE(find("VariableID:2").overrides.empty()) << parent;
        // Detaching keeps both stored values but copies no modes from P, so E still has its single
        // mode.
        EXPECT_EQ(find("VariableID:2").values.size(), 2u) << parent;
        EXPECT_EQ(doc.variables->collections[1].modes.size(), 1u) << parent;
    }
}

TEST_F(VarExtended, UniqueCollectionNames) {
    // With "Colors" and "Colors 2" taken, the next free number is 3. The comparison is
    // case-sensitive, so "colors" counts as free.
    store().collections.push_back(Collection{"C1", "Colors", {}, {}});
    store().collections.push_back(Collection{"C2", "Colors 2", {}, {}});
    EXPECT_EQ(var_unique_collection_name(doc, "Colors"), "Colors 3");
    EXPECT_EQ(var_unique_collection_name(doc, "colors"), "colors");
    EXPECT_EQ(var_unique_collection_name(doc, "Fresh"), "Fresh");
}

}  // namespace
}  // namespace zelto
