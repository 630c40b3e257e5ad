// What the variables window works out from the document: the settled selection, free names, groups,
// the visible list, group renames, the hex rule and the JSON forms of values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "variables/model.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/library.hpp"
#include "zelto/engine/new_document.hpp"

namespace zelto {
namespace {

// Checks the functions behind the variables window on documents built in memory, with no engine or
// window running. Most tests fill a Store, build views of it with vars_build_views, whose first
// entry is the file's own, and hand a view to the functions that settle, name, group or list.
// Views hold pointers to the variables and collections they show, so the document is filled before
// the view is built and must outlive it. The tests of group renames, hex text and JSON values need
// no document at all. Variables land in collection "C" unless a test names another, so the
// collection ids have to match.
Variable var(std::string id, std::string name, std::string collection = "C") {
    Variable v;
    v.id = std::move(id);
    v.name = std::move(name);
    v.collection = std::move(collection);
    return v;
}

// One document with write access through vars(). own() builds a new view on each call, so a test
// calls it after its last change and keeps the result. Taking front() relies on the file's own
// view being there even when the document has no collections.
struct Store {
    Document doc = new_empty_document("Doc");
    Variables& vars() { return doc.variables.mut(); }
    VariablesView own() { return vars_build_views(doc).front(); }
};

// Keeps the order of the list, so comparing names checks the sorting as well as which variables
// are present.
std::vector<std::string> names(const std::vector<const Variable*>& vs) {
    std::vector<std::string> out;
    for (const Variable* v : vs) out.push_back(v->name);
    return out;
}

TEST(VariablesModel, TheSelectionSettlesOnWhatExistsAndStoresIds) {
    Store s;
    s.vars().collections = {{"C1", "Brand", {{"m", "Mode 1"}}, {}}, {"C2", "Spacing", {{"m2", "Mode 1"}}, {}},
                            {"L1", "Library copy", {{"m3", "Mode 1"}}, {}}};
    // This record ties the local collection L1 to a library's collection, and that alone makes it
    // a library copy. Its name and modes look like those of the file's own collections.
    s.doc.libraries.mut().collections.push_back(ImportedRecord{"lib", "key", "L1", 1});
    const auto views = vars_build_views(s.doc);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].collections.size(), 2u) << "a library copy is left out of the file's own view";
    struct Case {
        std::optional<std::string> library, collection;
        std::optional<std::string> want;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, "C1"},       // nothing chosen: the first collection
        {std::nullopt, "Spacing", "C2"},          // a name becomes the id
        {std::nullopt, "C2", "C2"},
        {std::nullopt, "gone", "C1"},             // a deleted collection falls back to the first
        {std::nullopt, "L1", "C1"},               // a library copy is not one of the file's own
        {"not loaded", "C2", "C1"},               // a library no longer loaded falls back too
    };
    // The call repairs the state in place and returns the index of the view it settled on. In the
    // last case C2 does exist in the file, yet C1 is chosen: a collection picked under a missing
    // library is not carried over to the file's own view.
    for (const Case& c : cases) {
        VariablesWindowState st;
        st.library = c.library;
        st.collection = c.collection;
        EXPECT_EQ(vars_settle_selection(views, st), 0u);
        EXPECT_EQ(st.collection, c.want) << c.collection.value_or("-");
        EXPECT_FALSE(st.library.has_value());
    }
    // With no collection to fall back to, the stale choice is cleared, so the state never keeps an
    // id that matches nothing.
    Store empty;
    VariablesWindowState st;
    st.collection = "x";
    vars_settle_selection(vars_build_views(empty.doc), st);
    EXPECT_FALSE(st.collection.has_value());
}

// A library view: only for an enabled library loaded under its path and key; its published
// collections and variables from the library's document, the selection settled by the library's name.
TEST(VariablesModel, LibraryViewsShowWhatALoadedLibraryPublishes) {
    auto lib_doc = std::make_shared<Document>(new_empty_document("Kit"));
    lib_doc->variables.mut().collections = {{"A", "Colours", {{"m", "Mode 1"}}, {}}, {"B", "Draft", {}, {}}};
    lib_doc->variables.mut().variables = {var("a1", "Primary", "A"), var("a2", "Secret", "A"), var("b1", "Wip", "B")};
    auto lib = std::make_shared<PublishedLibrary>();
    lib->manifest.id = "lib";
    lib->manifest.name = "Brand kit";
    lib->manifest.collections = {{"A", "Colours", 1, true}, {"B", "Draft", 1, false}};
    // The last field of each entry is the published flag. b1 is published although its collection
    // B is not, which shows below that the two flags are applied separately.
    lib->manifest.variables = {{"a1", "Primary", "A", "color", 1, true}, {"a2", "Secret", "A", "color", 1, false},
                               {"b1", "Wip", "B", "color", 1, true}};
    lib->document = lib_doc;
    Store s;
    s.vars().collections = {{"C1", "Own", {{"m", "Mode 1"}}, {}}};
    s.doc.libraries.mut().enabled = {LibraryLink{"lib", "Brand kit", "/libs/kit.zelto", 1}};
    struct Case {
        std::string path, key;
        bool shown;
    };
    // Path and key must both match the enabled link. The second case has the right key under
    // another path, the third the right path with another key, and neither adds a view.
    for (const Case& c : {Case{"/libs/kit.zelto", "lib", true}, Case{"/libs/other.zelto", "lib", false},
                          Case{"/libs/kit.zelto", "another", false}}) {
        // The key is changed on a copy because lib is used again at the end. The copy still shares
        // lib_doc, so the pointer comparison of the store below holds.
        auto copy = std::make_shared<PublishedLibrary>(*lib);
        copy->manifest.id = c.key;
        const std::vector<LoadedLibrary> loaded{{c.path, copy}};
        const auto views = vars_build_views(s.doc, loaded);
        ASSERT_EQ(views.size(), c.shown ? 2u : 1u) << c.path << " " << c.key;
        if (!c.shown) continue;
        const VariablesView& v = views[1];
        EXPECT_EQ(v.library_key, "lib");
        EXPECT_EQ(v.library_name, "Brand kit");
        // Compared by address: the view reads the library document's own variables, not a
        // duplicate, so that document has to stay alive as long as the view.
        EXPECT_EQ(v.store, &*lib_doc->variables);
        ASSERT_EQ(v.collections.size(), 1u) << "an unpublished collection is left out";
        EXPECT_EQ(v.collections[0]->id, "A");
        // Wip appears here although its collection was left out above. Code that walks the view's
        // variables can therefore meet one whose collection is not in the view.
        EXPECT_EQ(names(v.variables), (std::vector<std::string>{"Primary", "Wip"}));
        VariablesWindowState st;
        st.library = "Brand kit";
        st.collection = "Colours";
        EXPECT_EQ(vars_settle_selection(views, st), 1u);
        EXPECT_EQ(st.library, "lib") << "the name settles to the key";
        EXPECT_EQ(st.collection, "A");
    }
    s.doc.libraries.mut().enabled.clear();
    const std::vector<LoadedLibrary> loaded{{"/libs/kit.zelto", lib}};
    EXPECT_EQ(vars_build_views(s.doc, loaded).size(), 1u)
        << "a loaded library the file does not use has no view";
}

TEST(VariablesModel, FreeNamesCountFromTwoAndOnlyTheirOwnCollection) {
    Store s;
    s.vars().collections = {{"C", "Collection", {{"a", "Mode"}, {"b", "Mode 2"}, {"c", "mode 3"}}, {}},
                            {"D", "Collection 3", {}, {}}};
    s.vars().variables = {var("1", "Color"), var("2", "Color 3"), var("3", "Color 2", "D"), var("4", "color 2")};
    const VariablesView view = s.own();
    // The bare name is tried first, then the numbers from 2. In C "Color" is taken and "Color 2"
    // is free, because "color 2" differs in case. D holds only "Color 2", so "Color" itself is
    // free there.
    EXPECT_EQ(unique_name("Color", view, "C"), "Color 2");  // "Color 2" of another collection does not count
    EXPECT_EQ(unique_name("Color", view, "D"), "Color");
    EXPECT_EQ(unique_name("Number", view, "C"), "Number");
    EXPECT_EQ(unique_mode_name("Mode", s.doc.variables->collections[0]), "Mode 3");  // case matters
    EXPECT_EQ(vars_collection_name(s.doc.variables->collections), "Collection 2");
    // A new mode counts on from "Mode 1", the first mode's name, and fills a gap.
    EXPECT_EQ(vars_new_mode_name(s.doc.variables->collections[0]), "Mode 1");
    EXPECT_EQ(vars_new_mode_name(Collection{"E", "E", {{"a", "Mode 1"}}, {}}), "Mode 2");
    // The order of the modes does not matter: 1, 3 and 2 are all taken, so the count goes on to 4.
    EXPECT_EQ(vars_new_mode_name(Collection{"F", "F", {{"a", "Mode 1"}, {"b", "Mode 3"}, {"c", "Mode 2"}}, {}}), "Mode 4");
    // Every candidate taken: the base itself.
    EXPECT_EQ(vars_free_name("X", [](std::string_view) { return true; }), "X");
    // The bare "X" is the first question and "X 2" to "X 9999" are 9998 more, which makes 9999.
    // The exact count shows that no candidate is asked about twice or skipped.
    int asked = 0;
    EXPECT_EQ(vars_free_name("X", [&](std::string_view n) { return ++asked, n != "X 9999"; }), "X 9999");
    EXPECT_EQ(asked, 9999);
}

TEST(VariablesModel, GroupsSortByBytesWithDepthsAndNestedCounts) {
    Store s;
    s.vars().variables = {var("1", "a/b/c"), var("2", "a/d"), var("3", "e"), var("4", "B/x"), var("5", "a b/y"),
                          var("6", "z/q", "other")};
    const VariablesView view = s.own();
    // A space (32) sorts before a slash (47), so "a b" comes between "a" and its child "a/b". A
    // group's children therefore do not always follow it directly. The ungrouped "e" adds no path.
    EXPECT_EQ(vars_group_paths(view, "C"), (std::vector<std::string>{"B", "a", "a b", "a/b"}));
    EXPECT_EQ(vars_group_depth("a/b"), 1u);
    EXPECT_EQ(vars_group_depth("a"), 0u);
    // The empty group stands for the whole collection, so the ungrouped "e" is counted too, while
    // "z/q" of the other collection is not.
    EXPECT_EQ(vars_count_in_group(view, "C", ""), 5u);
    EXPECT_EQ(vars_count_in_group(view, "C", "a"), 2u);  // a/b/c counts in a: nested groups included
    EXPECT_EQ(vars_count_in_group(view, "C", "a/b"), 1u);
    using Counts = std::vector<std::pair<std::string_view, std::size_t>>;
    // The counts follow the order of the paths. Their keys are string views, so the text they
    // point to must outlive the result.
    EXPECT_EQ(vars_group_counts(view, "C"), (Counts{{"B", 1}, {"a", 2}, {"a b", 1}, {"a/b", 1}}));
    EXPECT_EQ(vars_group_of("a/b/c"), "a/b");
    EXPECT_EQ(vars_group_of("plain"), "");
}

TEST(VariablesModel, RenamingAGroupKeepsItsParentAndMovesItsVariables) {
    struct Case {
        std::string_view old, typed;
        std::optional<std::string> want;
    };
    // Only the last part of the path is replaced. The typed text is trimmed and its slash becomes
    // a dash, so "  x/y  " under "a" gives "a/x-y" and cannot open a deeper level. Blank text
    // gives no name, which means no rename.
    const Case cases[] = {{"a/b", "  x/y  ", "a/x-y"}, {"a", "z", "z"}, {"a", "   ", std::nullopt}, {"a", "", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(vars_renamed_group(c.old, c.typed), c.want) << c.typed;
    // v3 and v4 are near misses: "ab/c" shares only the first letter with group "a", and "a" is a
    // variable with the group's name, not a member of it. Neither may get a command.
    const Variable v1 = var("1", "a/b/c"), v2 = var("2", "a/d"), v3 = var("3", "ab/c"), v4 = var("4", "a");
    const std::vector<const Variable*> vs{&v1, &v2, &v3, &v4};
    EXPECT_EQ(group_rename_commands(vs, "a", "z"),
              json_parse(R"([{"command":"variable.update","params":{"variable":"1","name":"z/b/c"}},
                              {"command":"variable.update","params":{"variable":"2","name":"z/d"}}])"));
    EXPECT_EQ(group_rename_commands(vs, "a/b", "a/x-y"),
              json_parse(R"([{"command":"variable.update","params":{"variable":"1","name":"a/x-y/c"}}])"));
    EXPECT_EQ(group_rename_commands(vs, "q", "r"), Json::array());
    // The selected group follows the rename when it is the renamed group or lies inside it. "ab"
    // only starts with the same letter and stays, and no selection stays no selection.
    EXPECT_EQ(vars_group_after_rename(std::string("a/b"), "a", "z"), "z/b");
    EXPECT_EQ(vars_group_after_rename(std::string("a"), "a", "z"), "z");
    EXPECT_EQ(vars_group_after_rename(std::string("ab"), "a", "z"), "ab");
    EXPECT_EQ(vars_group_after_rename(std::nullopt, "a", "z"), std::nullopt);
}

TEST(VariablesModel, TheVisibleListFiltersByGroupAndSearchAndSortsByGroup) {
    Store s;
    s.vars().variables = {var("1", "b/x"), var("2", "a"), var("3", "b/y"), var("4", "a/z"), var("5", "Brand/Primary"),
                          var("6", "ab/c"), var("7", "a/c/d"), var("8", "q", "other")};
    const VariablesView view = s.own();
    // The sort key is the group, not the full name: none, "Brand", "a", "a/c", "ab", "b". That is
    // why the ungrouped "a" comes before "Brand/Primary".
    EXPECT_EQ(names(vars_visible(view, "C", std::nullopt, "")),
              (std::vector<std::string>{"a", "Brand/Primary", "a/z", "a/c/d", "ab/c", "b/x", "b/y"}));  // bytes: B before a
    // Choosing a group includes its nested groups, so "a/c/d" is listed. The ungrouped variable
    // "a" and "ab/c" are not.
    EXPECT_EQ(names(vars_visible(view, "C", std::string("a"), "")), (std::vector<std::string>{"a/z", "a/c/d"}));
    EXPECT_EQ(names(vars_visible(view, "C", std::nullopt, vars_query("  PRI "))),
              (std::vector<std::string>{"Brand/Primary"}));
    EXPECT_EQ(vars_query("   "), "");
    EXPECT_EQ(vars_visible(view, "C", std::nullopt, "nothing").size(), 0u);
}

TEST(VariablesModel, AHexTextKeepsItsOwnAlphaOnlyWithEightDigits) {
    const Color half{0.2f, 0.4f, 0.6f, 0.5f};
    struct Case {
        std::string_view typed;
        Color current;
        std::optional<std::string> want;
    };
    // Without eight digits the cell's current alpha is used: 0.5 * 255 is 127.5, which rounds to
    // 128, or 80 in hex. Full alpha is left off the text. An alpha that is not a number counts as
    // 0, and 7 is clamped to 1, so neither yields malformed text. Text that is not a colour gives
    // no value.
    const Case cases[] = {
        {"FF000080", {0, 0, 1, 1}, "#FF000080"},
        {"#00ff00", half, "#00FF0080"},
        {" #00ff00 ", {0, 0, 0, 1}, "#00FF00"},
        {"F008", half, "#FF000080"},  // four digits: the cell's alpha, not the typed one
        {"zz", half, std::nullopt},
        {"FF0000", {0, 0, 0, std::numeric_limits<float>::quiet_NaN()}, "#FF000000"},
        {"FF0000", {0, 0, 0, 7}, "#FF0000"},
    };
    for (const Case& c : cases) EXPECT_EQ(vars_hex_commit(c.typed, c.current), c.want) << c.typed;
}

TEST(VariablesModel, ValuesAsArgumentsAndAsTypedJson) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(variable_value_json(VariableValue{1.5}), json_parse(R"({"type":"number","value":1.5})"));
    // JSON has no form for NaN, so the value becomes null while the type tag still says number.
    EXPECT_EQ(variable_value_json(VariableValue{nan}), json_parse(R"({"type":"number","value":null})"));
    EXPECT_EQ(variable_value_json(VariableValue{VariableAlias{"V:2"}}), json_parse(R"({"type":"alias","value":"V:2"})"));
    EXPECT_EQ(variable_value_json(VariableValue{Color{1, 0, 0, 1}}),
              json_parse(R"({"type":"color","value":{"r":1.0,"g":0.0,"b":0.0,"a":1.0}})"));
    EXPECT_EQ(variable_value_json(VariableValue{std::string("hi")}), json_parse(R"({"type":"string","value":"hi"})"));
    EXPECT_EQ(variable_value_json(VariableValue{true}), json_parse(R"({"type":"boolean","value":true})"));
    // The argument form carries no type tag: a colour is written as hex text, without alpha when
    // opaque, and a string keeps its outer spaces.
    EXPECT_EQ(vars_value_arg(VariableValue{Color{1, 0, 0, 1}}), Json("#FF0000"));
    EXPECT_EQ(vars_value_arg(VariableValue{nan}), Json(nullptr));
    EXPECT_EQ(vars_value_arg(VariableValue{std::string(" a ")}), Json(" a "));
}

// A list row shows what the default mode (the collection's first, wherever its id sorts) holds: an
// alias by its target's name, else the resolved value; a colour's text is left to its swatch's caller.
TEST(VariablesModel, AListRowsValueTextIsTheDefaultModes) {
    Store s;
    // "b" is the default mode though "a" sorts first.
    s.vars().collections = {{"C", "Sizes", {{"b", "Roomy"}, {"a", "Compact"}}, {}}};
    Variable base = var("base", "Base"), gap = var("gap", "Gap"), lone = var("lone", "Lone"), gone = var("gone", "Gone");
    base.resolvedType = gap.resolvedType = lone.resolvedType = gone.resolvedType = VariableType::number;
    base.values = {{"a", 4.0}, {"b", 8.0}};
    gap.values = {{"a", 5.0}, {"b", VariableAlias{"base"}}};
    lone.values = {{"a", VariableAlias{"base"}}, {"b", 2.5}};
    gone.values = {{"b", VariableAlias{"missing-id"}}};
    s.vars().variables = {base, gap, lone, gone};
    const Variables& store = *s.doc.variables;
    struct Case {
        const char* id;
        std::string want;
    };
    // Each row reads mode "b". "base" gives 8, not 4; "gap" shows its alias although "a" holds a
    // plain 5; "lone" shows 2.5 although "a" holds an alias. The target of "gone" does not exist,
    // so its id stands in for the name.
    for (const Case& c : {Case{"base", "8"}, Case{"gap", "→ Base"}, Case{"lone", "2.5"}, Case{"gone", "→ missing-id"}}) {
        const Variable& v = *doc_variable_find(store, c.id);
        EXPECT_EQ(vars_list_value_text(store, v, doc_variable_resolve(store, v.id, {})), c.want) << c.id;
    }
    // A variable with no values and no resolved value gives empty text. It is not in the store
    // either, so the call must not depend on finding it there.
    Variable empty = var("empty", "Empty");
    EXPECT_EQ(vars_list_value_text(store, empty, std::nullopt), "");
}

}  // namespace
}  // namespace zelto
