#include <gtest/gtest.h>

#include <sys/stat.h>

#include "areas/library/library_guard.hpp"
#include "engine_test_support.hpp"
#include "library_fixture.hpp"
#include "zelto/document/variables.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/tabs.hpp"

namespace zelto::test {
namespace {

struct LibraryCommands : EngineFixture {
    TempDir dir;
    NodeId card = 0;
    void SetUp() override {
        Document kit = new_empty_document("Kit");
        card = lib_add(kit, ComponentKind{}, "Card");
        lib_add(kit, RectangleKind{}, "Bg", card);
        lib_add(kit, ComponentKind{}, "_Draft");
        open(std::move(kit));
    }
    std::string save(std::string_view name) {
        const std::string path = (dir.path / name).string();
        lib_save(path, doc());
        return path;
    }
};

TEST_F(LibraryCommands, TheRowsStandInOrderWithTheirTitles) {
    std::vector<std::string_view> ids;
    for (const CommandSpec& row : engine_commands())
        if (row.id.starts_with("library.") || row.id == "libraries.publish") ids.push_back(row.id);
    EXPECT_EQ(ids, (std::vector<std::string_view>{
                       "libraries.publish", "library.publish", "library.list", "library.publishToServer", "library.add",
                       "library.usage", "library.swap", "library.remove", "library.updates", "library.acceptUpdates",
                       "library.place", "library.swapAt", "library.import", "library.applyStyle",
                       "library.importVariable", "library.bindVariable", "library.aliasVariable",
                       "library.setVariableMode", "library.extendCollection"}));
    EXPECT_EQ(engine_command_lookup("library.swapAt")->title, "Swap instance to library component");
    EXPECT_TRUE(engine_command_lookup("library.publish")->mutates);
    EXPECT_FALSE(engine_command_lookup("library.publishToServer")->mutates);
    EXPECT_EQ(err("library.list"), "command `library.list` is not available right now: this build does not include it yet");
}

TEST_F(LibraryCommands, PublishingStoresOneUndoStep) {
    const Json out = run("library.publish", args_of({{"description", "  Shared kit  "}}));
    EXPECT_EQ(out["version"], 1u);
    EXPECT_EQ(out["components"], 1u);  // "_Draft" stays out by its name
    ASSERT_TRUE(doc().published_library);
    EXPECT_EQ(doc().published_library->manifest.description, "Shared kit");
    EXPECT_EQ(err("library.publish"), "command `library.publish` is not available right now: no changes to publish since version 1");
    EXPECT_EQ(err("library.publish", args_of({{"include", Json::array({"Nope"})}})),
              "invalid parameters for `library.publish`: \"Nope\" is not a local component, component set, style or "
              "variable collection of this file");
    EXPECT_EQ(doc().published_library->manifest.version, 1u);
    const Json both = run("library.publish", args_of({{"include", Json::array({"Card", "_Draft"})}}));
    EXPECT_EQ(both["version"], 2u);
    EXPECT_EQ(both["components"], 2u);
    run("edit.undo");
    EXPECT_EQ(doc().published_library->manifest.version, 1u);
    EXPECT_EQ(cmd_error_fmt(e.execute("library.publishToServer", Json::object()).error()),
              "team libraries are not available in this build yet");
}

TEST_F(LibraryCommands, AnotherFileAddsThePublishedLibrary) {
    run("library.publish");
    const std::string path = save("kit.zelto");
    EXPECT_EQ(err("library.add", args_of({{"path", path}})),
              "command `library.add` is not available right now: this file is the library \"Kit\"");
    const std::string id = doc().published_library->manifest.id;
    open(new_empty_document("App"));
    const Json added = run("library.add", args_of({{"path", "  " + path + " "}}));
    EXPECT_EQ(added["id"], id);
    EXPECT_EQ(added["path"], path);
    EXPECT_EQ(added["components"].size(), 1u);
    EXPECT_EQ(added["components"][0]["name"], "Card");
    ASSERT_EQ(doc().libraries->enabled.size(), 1u);
    EXPECT_EQ(doc().libraries->enabled[0], (LibraryLink{id, "Kit", path, 1}));
    // Given again unchanged: nothing changes; from a moved file: the path follows, the version stays.
    const DocPtr before = tab().document;
    run("library.add", args_of({{"path", path}}));
    EXPECT_EQ(tab().document, before);
    const std::string moved = (dir.path / "moved.zelto").string();
    std::filesystem::copy_file(path, moved);
    run("library.add", args_of({{"path", moved}}));
    EXPECT_EQ(doc().libraries->enabled[0].path, moved);
    EXPECT_EQ(doc().libraries->enabled[0].version, 1u);
}

TEST_F(LibraryCommands, BadLibraryFilesAreRefusedAtOnce) {
    const std::string fifo = (dir.path / "pipe.zelto").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(err("library.add", args_of({{"path", fifo}})), fifo + " is not a file");
    EXPECT_EQ(err("library.add", args_of({{"path", dir.path.string()}})), dir.path.string() + " is not a file");
    EXPECT_EQ(err("library.add", args_of({{"path", Json::array()}})),
              "invalid parameters for `library.add`: `path` must be a string");
    EXPECT_TRUE(doc().libraries->enabled.empty());
}

struct Guarded : EngineFixture {
    NodeId copy = 0, inner = 0, local = 0;
    void SetUp() override {
        Document d = new_empty_document("App");
        const NodeId store = *doc_library_store_page(d);
        copy = lib_add(d, ComponentKind{}, "Card", store);
        inner = lib_add(d, RectangleKind{}, "Bg", copy);
        local = lib_add(d, RectangleKind{}, "Mine");
        Libraries& libs = doc_libraries_make_mut(d);
        libs.components.push_back(ImportedComponent{"L", 5, copy, 1, {}});
        Variables& vars = d.variables.mut();
        vars.collections.push_back(Collection{"L:C:1", "Colors", {Mode{"M:1", "Light"}}, {}});
        vars.collections.push_back(Collection{"C:9", "Mine", {Mode{"M:9", "Light"}}, {}});
        Variable v;
        v.id = "L:V:1";
        v.name = "Red";
        v.collection = "L:C:1";
        v.resolvedType = VariableType::number;
        v.values["M:1"] = 1.0;
        vars.variables.push_back(v);
        libs.collections.push_back(ImportedRecord{"L", "C:1", "L:C:1", 1});
        libs.variables.push_back(ImportedRecord{"L", "V:1", "L:V:1", 1});
        d.changed.clear();
        open(std::move(d));
    }
};

TEST_F(Guarded, EditsOfLibraryCopiesAreRefusedAndUndone) {
    const std::string refusal = std::string("command `node.set` is not available right now: ") + std::string(kLibraryCopyRefusal);
    const DocPtr before = tab().document;
    EXPECT_EQ(err("node.set", args_of({{"id", inner}, {"props", args_of({{"name", "X"}})}})), refusal);
    EXPECT_EQ(tab().document, before);
    EXPECT_EQ(err("node.set", args_of({{"id", local}, {"props", args_of({{"name", "X"}})}})), "ok");
}

TEST(LibraryGuard, JudgesCopiesByCommand) {
    Document before = new_empty_document("App");
    const NodeId store = *doc_library_store_page(before);
    const NodeId copy = lib_add(before, ComponentKind{}, "Card", store);
    const NodeId local = lib_add(before, RectangleKind{}, "Mine");
    before.changed.clear();
    auto changed = [&](NodeId id) {
        Document after = before;
        (**doc_node_mut(after, id)).name = "X";
        return after;
    };
    struct Case {
        const char* command;
        NodeId id;
        bool refused;
    };
    for (const Case& c : std::to_array<Case>({{"node.set", copy, true},
                                              {"node.set", local, false},
                                              {"library.acceptUpdates", copy, false},
                                              {"edit.paste", copy, true},  // a copy that was there before
                                              {"file.import", copy, true},
                                              {"edit.paste", store, false},
                                              {"node.set", store, true}}))
        EXPECT_EQ(lib_guard_library_copies(c.command, before, changed(c.id)).has_value(), c.refused)
            << c.command << " " << c.id;
    // A copy newly inserted by a paste passes.
    Document pasted = before;
    lib_add(pasted, ComponentKind{}, "New", store);
    EXPECT_FALSE(lib_guard_library_copies("edit.paste", before, pasted));
    EXPECT_TRUE(lib_guard_library_copies("node.create", before, pasted));
}

TEST(LibraryGuard, VariableCopiesStayAsTheyWere) {
    Document before = new_empty_document("App");
    Variables& vars = before.variables.mut();
    vars.collections.push_back(Collection{"L:C:1", "Colors", {}, {}});
    vars.collections.push_back(Collection{"C:2", "Mine", {}, {}});
    Variable v;
    v.id = "L:V:1";
    v.name = "Red";
    v.collection = "L:C:1";
    vars.variables.push_back(v);
    Libraries& libs = doc_libraries_make_mut(before);
    libs.collections.push_back(ImportedRecord{"L", "C:1", "L:C:1", 1});
    libs.variables.push_back(ImportedRecord{"L", "V:1", "L:V:1", 1});
    Document renamed = before;
    renamed.variables.mut().variables.mut(0).name = "Crimson";
    EXPECT_TRUE(lib_guard_library_copies("variable.set", before, renamed));
    Document added = before;
    Variable extra = v;
    extra.id = "V:9";
    added.variables.mut().variables.push_back(extra);
    EXPECT_TRUE(lib_guard_library_copies("variable.create", before, added));
    Document own = before;
    extra.collection = "C:2";
    own.variables.mut().variables.push_back(extra);
    EXPECT_FALSE(lib_guard_library_copies("variable.create", before, own));
    // A change of the library links themselves is not judged here.
    doc_libraries_make_mut(renamed).enabled.push_back(LibraryLink{"L", "Kit", "/k.zelto", 1});
    EXPECT_FALSE(lib_guard_library_copies("variable.set", before, renamed));
}

}  // namespace
}  // namespace zelto::test
