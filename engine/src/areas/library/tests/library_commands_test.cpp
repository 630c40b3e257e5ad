/*
 * Runs the library commands through an engine against small documents built in place: a kit
 * publishes a library, is saved into a temporary folder, and a second document opened in its stead
 * enables that file and takes copies from it. The tests read the JSON a command returns, its exact
 * refusal text and the state of the document afterwards. The guard, the cache and the id and
 * remapping helpers are also called directly, without a command around them. Order counts
 * throughout: a kit has to be published before it is saved, and saved before another file can add
 * it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <set>

#include "zelto/engine/doc_compare.hpp"
#include "areas/library/library_commands.hpp"
#include "areas/library/library_guard.hpp"
#include "areas/library/library_import.hpp"
#include "zelto/document/style.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/library/library_cache.hpp"
#include "engine_test_support.hpp"
#include "library_fixture.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/testkit/image_bytes.hpp"
#include "zelto/document/variables.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/tabs.hpp"

namespace zelto::test {
namespace {

// Opens an unpublished kit with two components, so each test decides itself what to publish and
// when. "_Draft" is there because a default publish leaves out names starting with an underscore,
// which makes the expected count 1 although the document holds two components. `card` is kept for
// the tests that rename or look up that layer.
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
    // Writes the document that is open now, so it belongs after `library.publish` and before the
    // next `open`: saved earlier, the file would hold no published library for `library.add` to
    // find. The returned path is the one to hand to that command.
    std::string save(std::string_view name) {
        const std::string path = (dir.path / name).string();
        lib_save(path, doc());
        return path;
    }
};

// Scripts, agents and the control channel read these texts as the commands' documentation: every
// byte counts, the arrows and ellipses included.
TEST(LibraryRows, NineteenInOrderWithTheirTitlesHelpAndEditFlagExactly) {
    // One expected catalogue row. The texts are views of literals, so nothing here has to outlive
    // the test, and `edit` is compared with the command's `mutates` flag.
    struct Row {
        std::string_view id, title, help;
        bool edit;
    };
    // The order in this table is part of the expectation: row i is compared with the catalogue
    // entry i places after `libraries.publish`. A new library command therefore needs its row here
    // at the same position, and the block has to stay unbroken in the catalogue.
    const Row rows[] = {
        {"libraries.publish", "Publish library…",
         R"help({}  (opens the publish form in the Assets panel))help",
         false},
        {"library.publish", "Publish library",
         R"help({description?, include? [component/set ids, style ids, variable collection ids or names: exactly these], exclude? [same]}  publishes this file's components, component sets, styles and variable collections (by default all but names starting with . or _, or what the last publish offered; variables hidden from publishing stay out unless something published uses them) as a new library version; save the file so other files see it)help",
         true},
        {"library.list", "List libraries",
         R"help({assets? (also list each library's components, styles, variable collections and variables, and what this file can publish)}  → enabled libraries (version, updates, errors) and this file's published library)help",
         false},
        {"library.publishToServer", "Publish library to server",
         R"help({server? (an edit link of this file on a zelto-server; omit while this file is in a live session on a server, or give the server's address with its key to keep the file there first), key?, description?, include?, exclude? (as library.publish)}  publishes the library as the next version of the one kept on the server under this file (per-asset versions as library.publish); files that enabled it with a link of the file see the update → {id, version, components, styles, collections, variables, file?, edit?, view? (links when the file was kept there now)})help",
         false},
        {"library.add", "Add library",
         R"help({path (.zelto file published as a library, or a share link of a file on a server: a view link is enough)})help",
         true},
        {"library.usage", "Library usage",
         R"help({library? (an enabled team library: id, name or link; omit for this file's library on its server)}  → what files report: {id, name, instances, files: [{name, updated, instances}], components: [{id, name, instances, files}]})help",
         false},
        {"library.swap", "Swap library",
         R"help({from (an enabled library: id, name or path), to (another enabled library)}  re-points every component instance, style and variable copied from `from` to the published one of the same name in `to` (instances keep their overrides) → {components, styles, variables, unmatched: [names still from `from`], removed (nothing of `from` is used any more: it was removed)})help",
         true},
        {"library.remove", "Remove library",
         R"help({id (library id, name or path)}  (copies still in use stay; unused ones are dropped))help",
         true},
        {"library.updates", "Library updates",
         R"help({}  → the components, styles, variable collections and variables with a newer published version, and variables new to a library collection this file extends (listed without an `id`: no copy yet))help",
         false},
        {"library.acceptUpdates", "Accept library updates",
         R"help({ids? [library ids; all when omitted]}  pulls updated components, styles, variable collections and variables in (instances keep their overrides; bound layers follow))help",
         true},
        {"library.place", "Place library component",
         R"help({library (id, name or path), component (id or name of a published component, set or variant), x?, y? (page point; default the view's centre)})help",
         true},
        {"library.swapAt", "Swap instance to library component",
         R"help({library, component (id or name of a published component, set or variant), x?, y? (page point), ids? (instances, instead of a point)}  copies the component in and swaps the instance there to it (as instance.swapAt), or the instances named (as instance.swap))help",
         true},
        {"library.import", "Import library component",
         R"help({library, component}  → {component (local, read-only main to instantiate with instance.create)})help",
         true},
        {"library.applyStyle", "Apply library style",
         R"help({library, style (id or name of a published style), ids?, target? (fill|stroke)}  copies the style in (linked, read-only) and applies it)help",
         true},
        {"library.importVariable", "Import library variable",
         R"help({library, variable (id or name of a published variable)}  → {variable (local, read-only linked copy to use with variable.bind, or as an alias in variable.set)})help",
         true},
        {"library.bindVariable", "Bind library variable",
         R"help({library, variable (id or name of a published variable), field (as variable.bind), ids?}  copies the variable in (linked, read-only) and binds it)help",
         true},
        {"library.aliasVariable", "Alias library variable",
         R"help({library, alias (id or name of a published variable of the same type), variable (a local variable), mode? (default first)}  copies the library variable in (linked, read-only) and makes the local variable's value an alias of it)help",
         true},
        {"library.setVariableMode", "Set library variable mode",
         R"help({library, collection (id or name of a published collection), mode (id or name), ids? (frames; the page when omitted)}  copies the collection in (linked, read-only) and sets its mode on the frames)help",
         true},
        {"library.extendCollection", "Extend library collection",
         R"help({library, collection (id or name of a published collection), name? (default "<name> (extended)")}  → {id}: a collection of this file with the library collection's modes and variables (they follow its updates); override their values per mode with variable.set (variable.resetOverride goes back to the inherited value) and add variables of its own)help",
         true},
    };
    auto all = engine_commands();
    auto first = std::ranges::find(all, std::string_view("libraries.publish"), &CommandSpec::id);
    ASSERT_NE(first, all.end());
    // Checked before the loop because `first[i]` is plain indexing from a found position: with
    // fewer entries left than rows it would read past the end of the catalogue.
    ASSERT_GE(static_cast<std::size_t>(all.end() - first), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].id);
        EXPECT_EQ(first[i].id, rows[i].id);
        EXPECT_EQ(first[i].title, rows[i].title);
        EXPECT_EQ(first[i].args_help, rows[i].help);
        EXPECT_EQ(first[i].mutates, rows[i].edit);
        EXPECT_NE(first[i].handler, nullptr);
        // The lookup by id is tested apart from the list, since an id that appears in the
        // catalogue could still lead the lookup to another entry. Comparing title and help shows
        // that both ways reach the same text.
        const CommandSpec* looked_up = engine_command_lookup(rows[i].id);
        ASSERT_NE(looked_up, nullptr);
        EXPECT_EQ(looked_up->title, rows[i].title);
        EXPECT_EQ(looked_up->args_help, rows[i].help);
    }
    // No other library row stands anywhere in the catalogue.
    const auto library_rows_seen = std::ranges::count_if(
        all, [](const CommandSpec& r) { return r.id.starts_with("library.") || r.id == "libraries.publish"; });
    // "libraries.publish" does not start with "library.", so the count has to name it separately:
    // 18 ids with the prefix and this one make 19. A row added elsewhere in the catalogue passes
    // the loop above but makes this count 20.
    EXPECT_EQ(library_rows_seen, std::ssize(rows));
}

// Walks one file through two versions. Between them come two refusals, one for a publish without
// changes and one for an unknown name in `include`, and neither may move the version on from 1.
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
    // Naming "_Draft" in `include` overrides the rule that keeps it out by its name. The wider
    // choice is itself something to publish, so version 2 is made although no layer was edited
    // since version 1.
    const Json both = run("library.publish", args_of({{"include", Json::array({"Card", "_Draft"})}}));
    EXPECT_EQ(both["version"], 2u);
    EXPECT_EQ(both["components"], 2u);
    // The publish is taken back as a whole: version 2 gives way to the stored version 1, not to a
    // file without a library.
    run("edit.undo");
    EXPECT_EQ(doc().published_library->manifest.version, 1u);
    EXPECT_EQ(cmd_error_fmt(e.execute("library.publishToServer", Json::object()).error()),
              "invalid parameters for `library.publishToServer`: give `server` (an edit link of this file on a server, or "
              "the server's address with its key), or publish this file to a server first (Share \u25B8 Publish to "
              "server\u2026)");
}

// Saved as Kit.zelto from a document nobody named: the library goes by the file's name, and the
// publish leaves nothing pending.
TEST_F(LibraryCommands, ALibraryIsPublishedUnderItsFilesName) {
    // The two lines set up the case directly on the tab, without a save. The folder does not
    // exist, so the name "Kit" can come only from the text of the path: the last part without its
    // extension.
    doc_mut(e.tabs()[engine_current_index(e)]).name = "Untitled";
    e.tabs()[engine_current_index(e)].file = "/nonexistent-zelto-folder/Kit.zelto";
    run("library.publish");
    ASSERT_TRUE(doc().published_library);
    EXPECT_EQ(doc().published_library->manifest.name, "Kit");
    // Taking the name from the file must not itself count as a change. If the stored name were
    // compared with "Untitled", this second publish would succeed and make a version 2 with
    // nothing new in it.
    EXPECT_EQ(err("library.publish"), "command `library.publish` is not available right now: no changes to publish since version 1");
}

// The description is trimmed and cut after 2,000 characters, not bytes; blanks store an empty one
// and a publish without one keeps the last.
TEST_F(LibraryCommands, DescriptionsAreTrimmedCutOrKept) {
    // One blank and then 2,001 two-byte characters, 4,002 bytes after trimming. Cutting by
    // characters leaves 2,000 of them, or 4,000 bytes; cutting at 2,000 bytes would leave 1,000,
    // and cutting before trimming would leave 1,999.
    std::string long_text = " ";
    for (int i = 0; i < 2001; ++i) long_text += "\xC3\xA9";
    struct Case {
        std::optional<std::string> given;
        std::string stored;
    };
    std::string cut;
    for (int i = 0; i < 2000; ++i) cut += "\xC3\xA9";
    int round = 0;
    // The cases build on one another and cannot be reordered freely: the second gives no
    // description and expects the text the first one stored. The third shows that blanks are an
    // answer of their own, replacing the kept text with an empty one.
    for (const Case& c : std::vector<Case>{{long_text, cut}, {std::nullopt, cut}, {"   ", ""}, {"Kit", "Kit"}}) {
        // Each round changes the card, so there is something to publish.
        run("node.set", args_of({{"id", card}, {"props", args_of({{"name", "Card " + std::to_string(++round)}})}}));
        Json args = Json::object();
        // The key is left out altogether when there is no value, because an absent description
        // keeps the last one while an empty or blank one clears it.
        if (c.given) args["description"] = *c.given;
        run("library.publish", args);
        EXPECT_EQ(doc().published_library->manifest.description, c.stored) << round;
    }
}

TEST_F(LibraryCommands, AnotherFileAddsThePublishedLibrary) {
    run("library.publish");
    const std::string path = save("kit.zelto");
    EXPECT_EQ(err("library.add", args_of({{"path", path}})),
              "command `library.add` is not available right now: this file is the library \"Kit\"");
    const std::string id = doc().published_library->manifest.id;
    // A copy taken before `open` puts the app in the kit's place. It carries the published library
    // along, so the later publish in a second engine continues from version 1 under the same id.
    Document kit = doc();
    open(new_empty_document("App"));
    // The blanks around the path are dropped before it is used and stored, as the result and the
    // link below both show the bare path.
    const Json added = run("library.add", args_of({{"path", "  " + path + " "}}));
    EXPECT_EQ(added["id"], id);
    EXPECT_EQ(added["path"], path);
    EXPECT_EQ(added["components"].size(), 1u);
    EXPECT_EQ(added["components"][0]["name"], "Card");
    ASSERT_EQ(doc().libraries->enabled.size(), 1u);
    EXPECT_EQ(doc().libraries->enabled[0], (LibraryLink{id, "Kit", path, 1}));
    // Given again unchanged: nothing changes; from a moved file: the path follows, the version stays.
    const DocPtr before = tab().document;
    // What is compared here is the document handle, not its contents, which other tests compare
    // with `engine_document_eq`. Adding the same link again thus has to leave the very same
    // document in place, without an equal copy as a new state.
    run("library.add", args_of({{"path", path}}));
    EXPECT_EQ(tab().document, before);
    const std::string moved = (dir.path / "moved.zelto").string();
    std::filesystem::copy_file(path, moved);
    run("library.add", args_of({{"path", moved}}));
    EXPECT_EQ(doc().libraries->enabled[0].path, moved);
    EXPECT_EQ(doc().libraries->enabled[0].version, 1u);
    // A relative path is kept made absolute against the current folder.
    const std::filesystem::path was = std::filesystem::current_path();
    // The current folder belongs to the whole process, so it is set for this one command and put
    // back before the checks. "sub" is never created, so the dots have to be resolved in the text
    // of the path: "./sub/../kit.zelto" becomes kit.zelto in the temporary folder.
    std::filesystem::current_path(dir.path);
    const Json relative = run("library.add", args_of({{"path", "./sub/../kit.zelto"}}));
    std::filesystem::current_path(was);
    EXPECT_EQ(relative["path"], path);
    EXPECT_EQ(doc().libraries->enabled[0].path, path);
    // The kit renamed and published again: adding it again takes the new name and keeps the version seen.
    kit.name = "Kit renamed";
    // A second engine plays the kit's author, so the app stays open and unchanged in `e`. The
    // result is saved over the same path, and what the app sees of it comes through that file.
    Engine k = engine_new_with_document(std::move(kit));
    ASSERT_EQ(k.execute("library.publish", Json::object()).value()["version"], 2u);
    lib_save(path, *k.tabs().at(0).document);
    run("library.add", args_of({{"path", path}}));
    // The file now holds version 2, yet the link still says 1: adding a library again refreshes
    // its name and path but does not count as having taken the newer version.
    EXPECT_EQ(doc().libraries->enabled[0], (LibraryLink{id, "Kit renamed", path, 1}));
}

// A server link's secret stays in the file's link but never comes back in a result or a message.
TEST_F(LibraryCommands, ServerLinksComeBackWithoutTheirSecrets) {
    // The link hides two secrets, the password after "ann:" and the value of `token`. In the shown
    // form each is replaced by an ellipsis, while the user name, the host, the path and the
    // harmless `b=2` stay readable.
    const std::string link = "wss://ann:pw@h/f?token=abc&b=2";
    const std::string shown = "wss://ann:\xE2\x80\xA6@h/f?token=\xE2\x80\xA6&b=2";
    // Puts a library into the engine's cache under the link, so the commands find it there and the
    // test needs no server.
    lib_cache_put(lib_engine_cache(e), link, lib_make_library("T1", "Team kit"));
    const Json added = run("library.add", args_of({{"path", link}}));
    EXPECT_EQ(added["path"], shown);
    ASSERT_EQ(doc().libraries->enabled.size(), 1u);
    EXPECT_EQ(doc().libraries->enabled[0].path, link) << "the file keeps what it needs to fetch";
    const Json list = run("library.list");
    EXPECT_EQ(list["libraries"][0]["path"], shown);
    EXPECT_EQ(list["libraries"][0]["server"], true);
    // The link now serves another library: the message names the link masked.
    lib_cache_put(lib_engine_cache(e), link, lib_make_library("T2", "Other kit"));
    // The cache now holds id T2 under a link that the file recorded for T1. The name "Team kit"
    // still finds the link, and it is the differing id that stops the command before anything is
    // copied.
    const std::string refused = err("library.place", args_of({{"library", "Team kit"}, {"component", "X"}}));
    EXPECT_EQ(refused, shown + " now holds another library (\"Other kit\"): remove \"Team kit\" and add the file again");
    EXPECT_EQ(run("library.list")["libraries"][0]["error"], "the file now holds another library (\"Other kit\")");
}

TEST_F(LibraryCommands, BadLibraryFilesAreRefusedAtOnce) {
    // Opening a named pipe for reading blocks until something opens it for writing, so a command
    // that opened the path before looking at its kind would hang the test here. The expected text
    // shows that the kind is checked first, as for a folder.
    const std::string fifo = (dir.path / "pipe.zelto").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(err("library.add", args_of({{"path", fifo}})), fifo + " is not a file");
    EXPECT_EQ(err("library.add", args_of({{"path", dir.path.string()}})), dir.path.string() + " is not a file");
    EXPECT_EQ(err("library.add", args_of({{"path", Json::array()}})),
              "invalid parameters for `library.add`: `path` must be a string");
    // The checks above cover a pipe, a folder and a value of the wrong type; after all three the
    // list of links has to be as empty as at the start.
    EXPECT_TRUE(doc().libraries->enabled.empty());
}

// Builds by hand what an import would leave behind, so the guard can be tested without a kit file:
// a component on the store page, a variable with its collection, and the records that tie them to
// library "L". The rectangle and the collection named "Mine" are the file's own, for contrast.
struct Guarded : EngineFixture {
    NodeId copy = 0, inner = 0, local = 0;
    void SetUp() override {
        Document d = new_empty_document("App");
        const NodeId store = *doc_library_store_page(d);
        copy = lib_add(d, ComponentKind{}, "Card", store);
        inner = lib_add(d, RectangleKind{}, "Bg", copy);
        local = lib_add(d, RectangleKind{}, "Mine");
        Libraries& libs = doc_libraries_make_mut(d);
        // The record names the root of the copy alone and leaves the map of layer ids empty.
        // `inner` is thus known as part of a copy by where it stands in the tree.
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
        // A record links the library's id to the local one: "C:1" in library "L" is held here as
        // "L:C:1". The prefix keeps it apart from a collection of this file that might be called
        // "C:1" too.
        libs.collections.push_back(ImportedRecord{"L", "C:1", "L:C:1", 1});
        libs.variables.push_back(ImportedRecord{"L", "V:1", "L:V:1", 1});
        // Starts the tests with an empty `changed`, so what it holds later comes from the edit
        // under test and not from building the document.
        d.changed.clear();
        open(std::move(d));
    }
};

// The edit aims at a layer inside the copy, not at its root, so the refusal has to reach the whole
// subtree. The handle check shows that the document is put back as it was; `err` gives "ok" for a
// command that succeeds, as with the file's own rectangle.
TEST_F(Guarded, EditsOfLibraryCopiesAreRefusedAndUndone) {
    const std::string refusal = std::string("command `node.set` is not available right now: ") + std::string(kLibraryCopyRefusal);
    const DocPtr before = tab().document;
    EXPECT_EQ(err("node.set", args_of({{"id", inner}, {"props", args_of({{"name", "X"}})}})), refusal);
    EXPECT_EQ(tab().document, before);
    EXPECT_EQ(err("node.set", args_of({{"id", local}, {"props", args_of({{"name", "X"}})}})), "ok");
}

// A repeat is judged as the command it repeats: an edit of a copy is refused, a library command passes.
TEST_F(Guarded, ARepeatIsJudgedAsTheCommandItRepeats) {
    // Registers an editing command whose id begins with "library.", with a handler that renames a
    // layer. It makes the same kind of change as `node.set` does, so the two repeats below differ
    // in the command's name and not in what they do.
    e.add_local_command({"library.testRename", "Rename", "{id, name}", test::test_rename, true, {}});
    const DocPtr before = tab().document;
    // The entry is set directly because running `node.set` on the copy would be refused, so it
    // could not be brought about by an ordinary run. The refusal below names `edit.repeat`, the
    // command that was called, although the judgement follows the one it repeats.
    e.set_last_command(LogEntry{"node.set", args_of({{"id", inner}, {"props", args_of({{"name", "X"}})}})});
    EXPECT_EQ(err("edit.repeat"),
              std::string("command `edit.repeat` is not available right now: ") + std::string(kLibraryCopyRefusal));
    EXPECT_EQ(tab().document, before);
    e.set_last_command(LogEntry{"library.testRename", args_of({{"id", inner}, {"name", "Y"}})});
    EXPECT_EQ(err("edit.repeat"), "ok");
    EXPECT_EQ(node(inner).name, "Y");
}

// Calls the guard with a command name and the document before and after, with no engine involved.
// It returns a value when the change is refused and nothing when it passes, so the checks ask
// whether there is one.
TEST(LibraryGuard, JudgesCopiesByCommand) {
    Document before = new_empty_document("App");
    const NodeId store = *doc_library_store_page(before);
    // No import record is added for this copy: standing on the store page is enough for the guard
    // to treat it as read-only.
    const NodeId copy = lib_add(before, ComponentKind{}, "Card", store);
    const NodeId local = lib_add(before, RectangleKind{}, "Mine");
    before.changed.clear();
    // Gives a copy of `before` in which one layer has another name, so the rows of the table
    // differ only in the command and in whose layer was touched. `before` itself stays as it was
    // for the next row.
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
    // Library commands, undo and redo may change copies, since updates and steps back have to.
    // Paste and file import are allowed less: they add copies to the store page, so a change of
    // that page passes, but an existing copy has to stay as it was. Any change under `node.set` is
    // refused for the copy and the page alike.
    for (const Case& c : std::to_array<Case>({{"node.set", copy, true},
                                              {"node.set", local, false},
                                              {"library.acceptUpdates", copy, false},
                                              {"edit.undo", copy, false},
                                              {"edit.redo", copy, false},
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
    // The same document that passed as a paste is refused as `node.create`: what decides is which
    // command added the layer, not the layer itself.
    EXPECT_TRUE(lib_guard_library_copies("node.create", before, pasted));
}

// Each edit starts from the same `before`: a renamed copy, a variable added to the library's
// collection, and the same variable added to a collection of the file. Variables have no store
// page, so the records are what sets copies apart from the file's own.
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
    // The new variable has an id of its own and no record, yet it is refused, because it would sit
    // in "L:C:1" and so alter a collection that is a copy. Moved to "C:2" below, the same variable
    // passes.
    extra.id = "V:9";
    added.variables.mut().variables.push_back(extra);
    EXPECT_TRUE(lib_guard_library_copies("variable.create", before, added));
    Document own = before;
    extra.collection = "C:2";
    own.variables.mut().variables.push_back(extra);
    EXPECT_FALSE(lib_guard_library_copies("variable.create", before, own));
    // A change of the library links themselves is not judged here.
    doc_libraries_make_mut(renamed).enabled.push_back(LibraryLink{"L", "Kit", "/k.zelto", 1});
    // `renamed` still carries the name "Crimson" that was refused above. With the list of enabled
    // libraries changed as well, the same comparison returns nothing.
    EXPECT_FALSE(lib_guard_library_copies("variable.set", before, renamed));
}

TEST(LibraryCache, TheEngineHoldsOneCache) {
    Engine e;
    EXPECT_EQ(lib_cache_lookup(e, "wss://h/f"), nullptr);
    // The outcome stored here is a text and not a library. It still counts as an entry, so a
    // lookup finds it, and a caller has to check which of the two an entry holds before using it.
    lib_cache_put(lib_engine_cache(e), "wss://h/f", std::string("x"));
    ASSERT_NE(lib_cache_lookup(e, "wss://h/f"), nullptr);
    EXPECT_EQ(&lib_engine_cache(e), &lib_engine_cache(e));
}

// A kit file publishes a component with a style and a variable, is saved, and another document
// enables it, places the component twice from one copy, imports it, and may not edit the copy.
struct KitInAnotherFile : EngineFixture {
    TempDir dir;
    std::string path;
    // These are ids of the kit's layers. The app's copies have ids of their own, reached through
    // the `ids` map of the import record, for instance `ids.at(bg)` for the copied background.
    NodeId card = 0, bg = 0, icon = 0, set = 0, variant = 0;
    DocPtr published;  // the kit as saved
    void SetUp() override {
        Document kit = new_empty_document("Kit");
        icon = lib_add(kit, ComponentKind{}, "Icon");
        card = lib_add(kit, ComponentKind{}, "Card", 0, 10, 10);
        bg = lib_add(kit, RectangleKind{}, "Bg", card);
        lib_add(kit, InstanceKind{icon, {}}, "Icon", card);
        set = lib_add(kit, ComponentSetKind{}, "Chips");
        variant = lib_add(kit, ComponentKind{}, "State=On", set);
        lib_add_brand_fill(kit, bg, "Brand");
        open(std::move(kit));
        // "Icon" is not named here but Card holds an instance of it, so it travels along as
        // something Card needs. The tests rely on both sides of this: placing Card brings two
        // components, while asking for "Icon" by name is refused.
        run("library.publish", args_of({{"include", Json::array({"Card", "Chips"})}}));
        path = (dir.path / "kit.zelto").string();
        lib_save(path, doc());
        // Keeps the published kit alive after `open` replaces it, so a test can change a copy of
        // it and publish it again under the same library id.
        published = tab().document;
        open(new_empty_document("App"));
        run("library.add", args_of({{"path", path}}));
    }
    // Reads the id from the link the app holds, so no test has to assume one. It expects the app
    // to be open with the library enabled; otherwise `at` throws.
    std::string library_id() const { return e.tabs().at(0).document->libraries->enabled.at(0).id; }
};

TEST_F(KitInAnotherFile, PlacingTwiceUsesOneCopyWithItsStyleAndVariable) {
    const Json first = run("library.place", args_of({{"library", "Kit"}, {"component", "Card"}, {"x", 50}, {"y", 60}}));
    // This time the component is given by its id written as text. It leads to the same copy as the
    // name did, so the two results have to agree on `component`.
    const Json second = run("library.place", args_of({{"library", "Kit"}, {"component", std::to_string(card)}}));
    EXPECT_EQ(first["component"], second["component"]);
    const NodeId local = first["component"].get<NodeId>();
    EXPECT_EQ(node(first["id"].get<NodeId>()).as<InstanceKind>()->component, local);
    const Libraries& libs = *doc().libraries;
    ASSERT_EQ(libs.components.size(), 2u);  // the card and the icon it uses
    // The component asked for comes first in the list and what it depends on follows, which is why
    // later lines can take entry 0 as the card.
    EXPECT_EQ(libs.components[0].key, card);
    EXPECT_TRUE(doc_is_in_library_store(doc(), local));
    const std::string lib = library_id();
    ASSERT_EQ(doc().styles->size(), 1u);
    // The local id is the library's id, a colon and the published id. The variable and its
    // collection follow the same pattern, and the copied layer's fill below names the style by
    // this local id.
    EXPECT_EQ(doc().styles->front().id, lib + ":S:1");
    // The style's binding names the local copy of the variable, not the library's id.
    EXPECT_EQ(doc().styles->front().bound.at("fills/0/color"), lib + ":V:1");
    ASSERT_EQ(doc().variables->variables.size(), 1u);
    EXPECT_EQ(doc().variables->variables.begin()->collection, lib + ":C:1");
    // The record's map leads from the kit's layer id to the id of its copy. Using `bg` itself here
    // would name some other layer of the app, or none.
    const NodeId local_bg = libs.components[0].ids.at(bg);
    EXPECT_EQ(node(local_bg).styles().fill, lib + ":S:1");
    // Ordinary edits elsewhere still pass after the copies came in; the copy itself is read-only.
    EXPECT_EQ(err("node.set", args_of({{"id", first["id"]}, {"props", args_of({{"name", "Mine"}})}})), "ok");
    EXPECT_EQ(err("node.set", args_of({{"id", local_bg}, {"props", args_of({{"name", "X"}})}})),
              "command `node.set` is not available right now: " + std::string(kLibraryCopyRefusal));
}

// Each place walks a component's dependencies once per library read: another component, the file
// published again with a new dependency and a reset of the cache each find their own.
TEST_F(KitInAnotherFile, DependenciesAreWalkedOncePerComponentAndLibraryRead) {
    const auto place = [&](const std::string& component) {
        run("library.place", args_of({{"library", "Kit"}, {"component", component}}));
    };
    // Collects the kit's ids of the components copied so far. The set makes the comparison
    // independent of the order in which they arrived.
    const auto keys = [&] {
        std::set<NodeId> out;
        for (const ImportedComponent& c : doc().libraries->components) out.insert(c.key);
        return out;
    };
    // Reads the remembered dependencies for the kit's path, and gives an empty memo when there is
    // no entry or the entry holds no library. The library now in the cache is passed along, so the
    // answer belongs to that read of the file.
    const auto closures = [&] {
        const LibraryCacheEntry* entry = lib_cache_lookup(e, path);
        const auto* library = entry ? std::get_if<std::shared_ptr<const PublishedLibrary>>(&entry->outcome) : nullptr;
        LibClosureMemo* memo = library ? lib_cache_closures(lib_engine_cache(e), path, **library) : nullptr;
        return memo ? *memo : LibClosureMemo{};
    };
    place("Card");
    place("Card");
    // The key is what was asked for and the value is everything it needs, itself included. Card
    // was placed twice, yet there is one entry: the second place finds the first one's result.
    EXPECT_EQ(closures(), (LibClosureMemo{{{card}, {card, icon}}}));
    place(std::to_string(variant));
    // The variant was named, but the key is its set: a variant cannot be copied without the set it
    // belongs to, so the dependencies are looked up for the whole set.
    EXPECT_EQ(closures(), (LibClosureMemo{{{card}, {card, icon}}, {{set}, {set}}}));
    EXPECT_EQ(keys(), (std::set<NodeId>{card, icon, set}));
    // The card now shows a badge too: placing it again brings the badge, its copy kept as it was.
    Document kit = *published;
    const NodeId badge = lib_add(kit, ComponentKind{}, "Badge");
    lib_add(kit, InstanceKind{badge, {}}, "Badge", card);
    Engine other = engine_new_with_document(std::move(kit));
    // The same two names are included as before. The badge comes in only because Card now holds an
    // instance of it, which is exactly the new dependency the next place has to discover.
    ASSERT_TRUE(other.execute("library.publish", args_of({{"include", Json::array({"Card", "Chips"})}})));
    lib_save(path, *other.tabs().at(0).document);
    place("Card");
    EXPECT_EQ(keys(), (std::set<NodeId>{card, icon, set, badge}));
    // The entry for the set is gone as well, since what was remembered belonged to the earlier
    // read of the file. Badge precedes icon although its instance was added later: the walk takes
    // the last one found first.
    EXPECT_EQ(closures(), (LibClosureMemo{{{card}, {card, badge, icon}}}));  // depth first, the last one first
    // After a reset the library is read again and its closures found again.
    lib_engine_cache(e).entries.clear();
    place(std::to_string(variant));
    // The file has not changed, but the reset dropped the memo with its entry, so only the set
    // asked for since then is listed. The copies already in the document are not touched by the
    // reset.
    EXPECT_EQ(closures(), (LibClosureMemo{{{set}, {set}}}));
}

TEST_F(KitInAnotherFile, ComponentsResolveByIdBeforeName) {
    // The id is given as a number here, where other tests give it as text. The result names the
    // copy of that one variant, even though its whole set was brought in.
    const Json imported = run("library.import", args_of({{"library", "Kit"}, {"component", variant}}));
    const NodeId local = imported["component"].get<NodeId>();
    EXPECT_EQ(node(local).name, "State=On");
    EXPECT_EQ(node(*node(local).parent).name, "Chips");  // the whole set came along
    struct Case {
        Json component;
        const char* error;
    };
    // The message repeats the value as it was given: numbers and `true` bare, text in quotes.
    // "Icon" is in the kit but was published only as a part of Card, so it cannot be asked for.
    // Null counts as not given and gets the message about the missing parameter.
    for (const Case& c : std::to_array<Case>({{Json(-1), "invalid parameters for `library.import`: \"Kit\" publishes no component -1"},
                                              {Json(1.5), "invalid parameters for `library.import`: \"Kit\" publishes no component 1.5"},
                                              {Json(true), "invalid parameters for `library.import`: \"Kit\" publishes no component true"},
                                              {Json("Icon"), "invalid parameters for `library.import`: \"Kit\" publishes no component \"Icon\""},
                                              {Json(), "invalid parameters for `library.import`: `component` (id or name) required"}}))
        EXPECT_EQ(err("library.import", args_of({{"library", "Kit"}, {"component", c.component}})), c.error) << c.component.dump();
    EXPECT_EQ(err("library.import", args_of({{"library", "Nope"}, {"component", "Card"}})),
              "invalid parameters for `library.import`: no enabled library `Nope` (library.list shows them; library.add enables one)");
}

// An instance on the canvas swaps to a library component at its point: the copy comes in once, a
// variant named by its id is swapped as that variant, and a failed swap leaves no copy behind.
TEST_F(KitInAnotherFile, SwappingAtAPointBringsOneCopy) {
    const NodeId mine = lib_add(doc_mut(tab()), ComponentKind{}, "Mine", 0, 0, 0, 40, 40);
    const NodeId box = lib_add(doc_mut(tab()), RectangleKind{}, "Box", mine, 0, 0, 40, 40);
    // A point finds an instance through something painted there, so the box gets a fill. Without
    // it the swap at (120, 120) below would have nothing to hit.
    doc_node_mut_opt(doc_mut(tab()), box)->set_fills({doc_solid_paint(Color{0, 0, 1, 1})});
    const NodeId inst = run("instance.place", args_of({{"component", mine}, {"x", 120}, {"y", 120}}))["id"].get<NodeId>();
    const DocPtr before = tab().document;
    struct Refused {
        Json args;
        std::string error;
    };
    // Both refusals name `instance.swapAt`, the command the swap is passed on to. The second can
    // be found out only when the point is tested, which is why the handle check below matters: no
    // copied set may remain in the document.
    for (const Refused& c : std::vector<Refused>{
             {args_of({{"library", "Kit"}, {"component", "Chips"}, {"y", 120}}),
              "invalid parameters for `instance.swapAt`: `x` must be a number"},
             {args_of({{"library", "Kit"}, {"component", "Chips"}, {"x", 5000}, {"y", 5000}}),
              "command `instance.swapAt` is not available right now: there is no instance at that point to swap"},
         }) {
        EXPECT_EQ(err("library.swapAt", c.args), c.error) << c.args.dump();
        EXPECT_EQ(tab().document, before) << c.args.dump();
    }
    const Json out = run("library.swapAt", args_of({{"library", "Kit"}, {"component", "Card"}, {"x", 120}, {"y", 120}}));
    // The instance keeps its id and is given another main, so whatever refers to the instance
    // still finds it after the swap.
    EXPECT_EQ(out["id"], inst);
    const NodeId local = out["component"].get<NodeId>();
    EXPECT_EQ(node(inst).as<InstanceKind>()->component, local);
    EXPECT_TRUE(doc_is_in_library_store(doc(), local));
    ASSERT_EQ(doc().libraries->components.size(), 2u);  // the card and the icon it uses
    EXPECT_EQ(doc().libraries->components[0].ids.at(card), local);
    // The card's layers have no paint to hit: the instance's own fill makes it found at its centre.
    const auto at_instance = [&](Json component) {
        doc_node_mut_opt(doc_mut(tab()), inst)->set_fills({doc_solid_paint(Color{0, 0, 1, 1})});
        const Point c = doc_node_world_bounds(doc(), inst)->center();
        return args_of({{"library", "Kit"}, {"component", std::move(component)}, {"x", c.x}, {"y", c.y}});
    };
    const Json again = run("library.swapAt", at_instance("Card"));
    EXPECT_EQ(again["component"], local);
    EXPECT_EQ(doc().libraries->components.size(), 2u);
    // A variant's id must lead to that variant and not just to its set: the instance's main is
    // checked to be "State=On" itself.
    const Json on = run("library.swapAt", at_instance(variant));
    EXPECT_EQ(node(on["component"].get<NodeId>()).name, "State=On");
    EXPECT_EQ(node(on["id"].get<NodeId>()).as<InstanceKind>()->component, on["component"].get<NodeId>());
}

// The instance panel's swap list names the instance: one step copies the component in and swaps it,
// and one undo takes both back.
TEST_F(KitInAnotherFile, SwappingNamedInstancesIsOneStep) {
    const NodeId mine = lib_add(doc_mut(tab()), ComponentKind{}, "Mine", 0, 0, 0, 40, 40);
    const NodeId inst = run("instance.place", args_of({{"component", mine}, {"x", 120}, {"y", 120}}))["id"].get<NodeId>();
    // Taken after the instance was placed, so one undo of the swap has to lead back to an instance
    // of "Mine" with no library copy in the file.
    const DocPtr before = tab().document;
    const Json out = run("library.swapAt", args_of({{"library", "Kit"}, {"component", "Card"}, {"ids", ids({inst})}}));
    const NodeId local = node(inst).as<InstanceKind>()->component;
    EXPECT_EQ(node(local).name, "Card") << out.dump();
    EXPECT_TRUE(doc_is_in_library_store(doc(), local));
    run("edit.undo");
    // Contents are compared here, not handles: what counts is that an undo restores an equal
    // document, with the store page and the import records back as they were.
    EXPECT_TRUE(engine_document_eq(*before, doc()));
    // A layer that is no instance is refused, and no copy stays behind.
    const std::string refused = err("library.swapAt", args_of({{"library", "Kit"}, {"component", "Card"}, {"ids", ids({mine})}}));
    EXPECT_NE(refused.find("instance.swap"), std::string::npos) << refused;
    EXPECT_TRUE(engine_document_eq(*before, doc()));
}

// Without a point the instance is centred on the view's centre; one coordinate given keeps the other.
TEST_F(KitInAnotherFile, PlacingWithoutAPointCentresOnTheView) {
    // Sets the centre of the view directly. It is (400, 300) so that neither value can be mistaken
    // for a default of zero or for the other.
    tab().viewport.cx = 400;
    tab().viewport.cy = 300;
    struct Case {
        Json args;
        double cx, cy;
    };
    // With no point the centre is (400, 300). With x alone it is (50, 300): the given x counts and
    // y still comes from the view.
    for (const Case& c : std::vector<Case>{{Json::object(), 400, 300}, {args_of({{"x", 50}}), 50, 300}}) {
        Json args = c.args;
        args["library"] = "Kit";
        args["component"] = "Card";
        const NodeId placed = run("library.place", args)["id"].get<NodeId>();
        const Rect box = *doc_node_world_bounds(doc(), placed);
        EXPECT_DOUBLE_EQ((box.x0 + box.x1) / 2, c.cx) << c.args.dump();
        EXPECT_DOUBLE_EQ((box.y0 + box.y1) / 2, c.cy) << c.args.dump();
    }
}

// Images come along with the component or style that shows them; one the file already holds under
// the same key is left as the file has it, and no second entry is made for it.
TEST_F(LibraryCommands, ImagesAlreadyInTheFileAreKeptWhenAssetsArrive) {
    const std::string shared(64, 'a'), component_only(64, 'b'), style_only(64, 'c');
    // The side length serves as a mark of origin: 2, 3 and 4 are the kit's images and 7 is the
    // app's own. The widths listed later therefore tell whose entry is stored under a key.
    const auto entry = [](std::uint32_t side) {
        return ImageEntry{std::make_shared<const std::vector<std::uint8_t>>(test::png_header(side, side)), side, side};
    };
    const auto image = [](const std::string& key) {
        ImagePaint paint;
        paint.image = key;
        return Paint{paint};
    };
    // The shared image is used by both the component and the style, and the others by one of them
    // each. This gives every arrival below one image the app already has and one it does not.
    Document kit = new_empty_document("Kit");
    const NodeId photo = lib_add(kit, ComponentKind{}, "Photo");
    const NodeId picture = lib_add(kit, RectangleKind{}, "Picture", photo);
    doc_node_mut_opt(kit, picture)->set_fills({image(shared), image(component_only)});
    kit.styles.mut().push_back(Style{"S:1", "Texture", "", StylePaint{{image(shared), image(style_only)}}, {}});
    auto& kit_images = kit.image_index.mut();
    kit_images[shared] = entry(2);
    kit_images[component_only] = entry(3);
    kit_images[style_only] = entry(4);
    open(std::move(kit));
    run("library.publish");
    const std::string path = save("kit.zelto");

    Document app = new_empty_document("App");
    const NodeId target = lib_add(app, RectangleKind{}, "Target");
    // The same key as in the kit but with side 7. If an arriving asset replaced the entry, its
    // width would read 2 in the checks below.
    app.image_index.mut()[shared] = entry(7);
    open(std::move(app));
    // Keeps the entry with its pointer to the bytes, so the later checks can tell that the data
    // was left in place and not replaced by equal bytes.
    const ImageEntry own = doc().image_index->at(shared);
    run("library.add", args_of({{"path", path}}));
    const auto images_now = [&] {
        std::map<std::string, std::uint32_t> out;
        for (const auto& [key, stored] : *doc().image_index) out[key] = stored.width;
        return out;
    };

    run("library.place", args_of({{"library", "Kit"}, {"component", "Photo"}, {"x", 0}, {"y", 0}}));
    // Placing the component brings its own image and nothing else: the style's image is missing,
    // since the component does not use that style.
    EXPECT_EQ(images_now(), (std::map<std::string, std::uint32_t>{{shared, 7}, {component_only, 3}}));
    EXPECT_EQ(doc().image_index->at(shared).data, own.data);  // the very bytes the file had
    const NodeId copy = doc().libraries->components.at(0).ids.at(picture);
    ASSERT_EQ(node(copy).fills().size(), 2u);
    // Layer and style ids change when they are copied, but an image key stays the same, so the
    // copy's paint shows the image the app holds under that key.
    EXPECT_EQ(std::get<ImagePaint>(node(copy).fills()[0].kind).image, shared);

    run("library.applyStyle", args_of({{"library", "Kit"}, {"style", "Texture"}, {"ids", ids({target})}}));
    EXPECT_EQ(images_now(), (std::map<std::string, std::uint32_t>{{shared, 7}, {component_only, 3}, {style_only, 4}}));
    EXPECT_EQ(doc().image_index->at(shared).data, own.data);
}

// Every layer of a placed instance stands where its main's layer stands, at every depth, for the
// first copy and for an instance of the reused copy.
TEST_F(LibraryCommands, PlacedInstancesMirrorTheMainsOrderAtEveryDepth) {
    // The tree has frames of different depth with siblings before and after them: Tree holds A
    // (a1, a2, a3), B and C, and C holds c1 (c11, c12) and c2. An error in the order of children
    // at one level would show up there as a wrong name.
    Document kit = new_empty_document("Kit");
    const NodeId tree = lib_add(kit, ComponentKind{}, "Tree");
    const NodeId a = lib_add(kit, FrameKind{}, "A", tree);
    for (const char* name : {"a1", "a2", "a3"}) lib_add(kit, RectangleKind{}, name, a);
    lib_add(kit, RectangleKind{}, "B", tree);
    const NodeId c = lib_add(kit, FrameKind{}, "C", tree);
    const NodeId c1 = lib_add(kit, FrameKind{}, "c1", c);
    for (const char* name : {"c11", "c12"}) lib_add(kit, EllipseKind{}, name, c1);
    lib_add(kit, TextData{}, "c2", c);
    open(std::move(kit));
    run("library.publish", args_of({{"include", Json::array({"Tree"})}}));
    const std::string path = save("tree.zelto");
    open(new_empty_document("App"));
    run("library.add", args_of({{"path", path}}));
    const Json first = run("library.place", args_of({{"library", "Kit"}, {"component", "Tree"}}));
    // A copy of the record and not a reference, because the second place changes the document and
    // the map has to be compared with how it was before.
    const ImportedComponent record = doc().libraries->components.at(0);
    const Json second = run("library.place", args_of({{"library", "Kit"}, {"component", "Tree"}}));
    EXPECT_EQ(first["component"], second["component"]);
    ASSERT_EQ(doc().libraries->components.size(), 1u);
    EXPECT_EQ(doc().libraries->components.at(0).ids, record.ids);  // the copy reused as it was
    const NodeId main = first["component"].get<NodeId>();
    for (const Json& placed : {first, second}) {
        // Walks both trees side by side: each pair holds a layer of the instance and the layer of
        // the main it should mirror, starting from the two roots. A stack is enough because the
        // order of visiting does not matter, only that of the children within a layer.
        std::vector<std::pair<NodeId, NodeId>> stack{{placed["id"].get<NodeId>(), main}};
        std::size_t layers = 0;
        while (!stack.empty()) {
            const auto [inst, from] = stack.back();
            stack.pop_back();
            const std::vector<NodeId>& kids = node(inst).children;
            const std::vector<NodeId>& mains = node(from).children;
            // Stops the test when the numbers of children differ, as the loop below uses one index
            // for both lists.
            ASSERT_EQ(kids.size(), mains.size()) << node(from).name;
            for (std::size_t i = 0; i < kids.size(); ++i) {
                EXPECT_EQ(node(kids[i]).source, mains[i]) << node(mains[i]).name;
                EXPECT_EQ(node(kids[i]).parent, inst);
                EXPECT_EQ(node(kids[i]).name, node(mains[i]).name);
                stack.emplace_back(kids[i], mains[i]);
                ++layers;
            }
        }
        // A, a1, a2, a3, B, C, c1, c11, c12 and c2 make ten layers below the root. The count
        // guards against a walk that ends early and so finds nothing to complain about.
        EXPECT_EQ(layers, 10u);
    }
}

// A component nearly as deep as a tree may be is published, saved, added and placed: every walk
// over it keeps to its own stack.
TEST_F(LibraryCommands, ADeepComponentIsPublishedAndPlaced) {
    Document kit = new_empty_document("Deep");
    const NodeId deep = lib_add(kit, ComponentKind{}, "Deep");
    NodeId parent = deep;
    // Each frame goes inside the one before it, so this makes a single chain 9,990 levels deep
    // below the component. A walk that calls itself once per level would need that many nested
    // calls.
    for (int i = 0; i < 9'990; ++i) parent = lib_add(kit, FrameKind{}, "F", parent);
    open(std::move(kit));
    EXPECT_EQ(run("library.publish")["components"], 1u);
    const std::string path = save("deep.zelto");
    open(new_empty_document("App"));
    run("library.add", args_of({{"path", path}}));
    const Json placed = run("library.place", args_of({{"library", "Deep"}, {"component", "Deep"}, {"x", 0}, {"y", 0}}));
    // The 9,990 frames and the component itself give 9,991 entries, so no level of the chain was
    // left out of the copy.
    EXPECT_EQ(doc().libraries->components.at(0).ids.size(), 9'991u);
    EXPECT_EQ(node(placed["id"].get<NodeId>()).children.size(), 1u);
}

// The first choice is the library id and the published id joined by a colon. When that is taken,
// numbers from 2 upwards are tried: with the plain id and "#2" in use, the result is "#3".
TEST(LibraryImport, LocalIdsCountPastTakenOnes) {
    std::set<std::string> taken{"L:S:1", "L:S:1#2"};
    EXPECT_EQ(lib_local_id("L", "S:1", [&](const std::string& id) { return taken.contains(id); }), "L:S:1#3");
    // Takes the numbers up to 10,000, so the next free one is 10,001: the search goes on however
    // many are in use. An id that nobody holds, as "S:2" below, gets no number at all.
    for (int n = 2; n <= 10'000; ++n) taken.insert("L:S:1#" + std::to_string(n));
    EXPECT_EQ(lib_local_id("L", "S:1", [&](const std::string& id) { return taken.contains(id); }), "L:S:1#10001");
    EXPECT_EQ(lib_local_id("L", "S:2", [&](const std::string& id) { return taken.contains(id); }), "L:S:2");
}

// Gives one node references that can be followed and others that cannot, and remaps it with maps
// that know one layer (to 50) and one style. What has no counterpart is taken out, since the id
// would otherwise point at nothing, or at an unrelated layer, in the receiving file.
TEST(LibraryImport, RemappingKeepsOnlyLocalReferences) {
    Document lib = new_empty_document("L");
    const NodeId comp = lib_add(lib, ComponentKind{}, "C");
    Node n = *doc_node(lib, comp);
    n.as_mut<ComponentKind>()->props["Swap"] = PropInstanceSwap{999, {}};
    // Of the two preferred components one is known, so the slot stays with the list {50}. The swap
    // property above has 999 as its sole target, and it goes as a whole.
    n.as_mut<ComponentKind>()->props["Slot"] = PropSlot{{comp, 998}};
    n.plugin_data_mut()["zelto.thumbnail"] = "1";
    n.styles_mut().fill = "S:1";
    n.styles_mut().stroke = "S:9";
    n.bound_mut()["opacity"] = "V:9";
    Interaction i;
    // Two of the four actions remain. The layer 777 is not among the copied ids and the variable
    // action names nothing in the empty variable maps, while going back needs no target.
    i.actions = {ActionNavigate{comp}, ActionNavigate{777}, ActionBack{}, ActionSetVariable{}};
    n.interactions_mut().push_back(i);
    const std::map<NodeId, NodeId> ids{{comp, 50}};
    const LibIdTextMap styles{{"S:1", "L:S:1"}};
    const LibVariableMaps vars;
    lib_remap_copied_node(n, lib, ids, &styles, &vars);
    const ComponentKind& k = *n.as<ComponentKind>();
    EXPECT_FALSE(k.props.contains("Swap"));
    EXPECT_EQ(std::get<PropSlot>(k.props.at("Slot")).preferred, std::vector<NodeId>{50});
    EXPECT_FALSE(n.plugin_data().contains("zelto.thumbnail"));
    EXPECT_EQ(n.styles().fill, "L:S:1");
    EXPECT_EQ(n.styles().stroke, std::nullopt);
    EXPECT_TRUE(n.bound().empty());
    ASSERT_EQ(n.interactions().size(), 1u);
    EXPECT_EQ(n.interactions()[0].actions.size(), 2u);
    Node inst = *doc_node(lib, lib_add(lib, InstanceKind{12345, {}}, "Gone"));
    // The main 12345 is not among the copied layers, so the instance becomes a plain frame and its
    // place in the tree is kept. Null is passed for the style and variable maps, which the
    // function accepts for a node that uses neither.
    lib_remap_copied_node(inst, lib, ids, nullptr, nullptr);
    EXPECT_TRUE(inst.is<FrameKind>());
}

}  // namespace
}  // namespace zelto::test
