// The engine fixture's calls and the test commands: the only part of the engine tests' support that
// compiles the engine's members.
#include "engine_test_support.hpp"

#include "zelto/base/internal_error.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/engine_context.hpp"

namespace zelto::test {

// The fixture owns the engine through held_, and e refers to that one object for the fixture's
// whole life.
EngineFixture::EngineFixture() : held_(std::make_unique<Engine>()), e(*held_) {}
// Defined here because deleting through the unique_ptr needs the complete Engine type.
EngineFixture::~EngineFixture() = default;

// Assigns into the same engine object, so e stays bound. Fetch tabs again with tab() afterwards
// instead of keeping earlier references.
void EngineFixture::open(Document doc) { e = engine_new_with_document(std::move(doc)); }

// An index past the last tab throws instead of reading out of bounds.
DocTab& EngineFixture::tab(std::size_t i) { return e.tabs().at(i); }

// For steps that must succeed: a failure throws with the command's name and error text, so a test
// does not go on with a missing result.
Json EngineFixture::run(std::string_view cmd, const Json& args) {
    auto r = e.execute(cmd, args);
    if (!r) throw std::runtime_error(fmt::format("{} failed: {}", cmd, cmd_error_fmt(r.error())));
    return *r;
}

// For steps that must fail: a success is recorded as a test failure, but the test goes on.
std::string EngineFixture::fail(std::string_view cmd, const Json& args) {
    auto r = e.execute(cmd, args);
    EXPECT_FALSE(r.has_value()) << cmd;
    return error_text(r, "");
}

// Judges nothing itself; the caller compares the text, which is "ok" for a command that succeeded.
std::string EngineFixture::err(std::string_view cmd, const Json& args) { return error_text(e.execute(cmd, args)); }

// Gives one string either way, the result's JSON or the error's text, so a test can compare both
// kinds of answer alike.
std::string EngineFixture::outcome(std::string_view cmd, const Json& args) {
    auto r = e.execute(cmd, args);
    return r ? r->dump() : cmd_error_fmt(r.error());
}

// test.rename {id, name}: renames a layer of the active document (an edit).
CmdResult test_rename(Engine& e, const Json& args) {
    // Both arguments are read before the document is opened for change, so a malformed call leaves
    // it alone. An unknown id is found only afterwards.
    DocTab* tab = e.active_tab();
    if (!tab) return std::unexpected(CmdError::no_document());
    auto id = cmd_arg_node_id("test.rename", args, "id");
    if (!id) return std::unexpected(id.error());
    auto name = cmd_arg_str("test.rename", args, "name");
    if (!name) return std::unexpected(name.error());
    Node* n = doc_node_mut_opt(doc_mut(*tab), *id);
    if (!n) return std::unexpected(CmdError::no_such_node(*id));
    n->name = *name;
    return cmd_ok();
}

// test.renameThenFail: renames, changes the selection, then fails.
CmdResult test_rename_then_fail(Engine& e, const Json& args) {
    // A rename that fails by itself returns its own error. Otherwise the name and the selection
    // have both changed by the time the error is returned, which gives the engine something to put
    // back.
    auto r = test_rename(e, args);
    if (!r) return r;
    e.active_tab()->selection.clear();
    return std::unexpected(CmdError::message("went wrong"));
}

// test.renameThenPanic: renames, then breaks an invariant.
CmdResult test_rename_then_panic(Engine& e, const Json& args) {
    auto r = test_rename(e, args);
    if (!r) return r;
    // Thrown, not returned, so it takes the engine's path for exceptions instead of the one for
    // ordinary command errors.
    throw InternalError("broken invariant");
}

// Changes nothing, which lets it be registered both with and without the edit flag, and as the
// repeat command.
CmdResult test_read(Engine& e, const Json&) {
    Json out = Json::object();
    out["tabs"] = Json(static_cast<std::uint64_t>(e.tabs().size()));
    return out;
}

// test.open: opens a new empty document in a new active tab.
CmdResult test_open(Engine& e, const Json& args) {
    auto name = cmd_arg_str_opt(args, "name").value_or("Untitled");
    // The new tab gets the services of the engine it is added to. Adding does not rely on the tab
    // being shown, so the last index is shown explicitly.
    engine_add_tab(e, engine_tab_new(new_empty_document(name), std::nullopt, *e.context().services()));
    engine_show_tab(e, e.tabs().size() - 1);
    return cmd_ok();
}

// test.close: closes the active tab.
CmdResult test_close(Engine& e, const Json&) {
    if (!e.active_tab()) return std::unexpected(CmdError::no_document());
    (void)engine_take_tab(e, engine_current_index(e));
    // Closing the last tab can leave the current index past the end: with three tabs and index 2
    // closed, index 1 is shown. With no tabs left there is nothing to show.
    if (engine_current_index(e) >= e.tabs().size() && !e.tabs().empty()) engine_show_tab(e, e.tabs().size() - 1);
    return cmd_ok();
}

// test.activate {index}
CmdResult test_activate(Engine& e, const Json& args) {
    auto i = cmd_arg_uint("test.activate", args, "index");
    if (!i) return std::unexpected(i.error());
    engine_show_tab(e, *i);
    return cmd_ok();
}

// Without an open tab the context is given a null tab pointer.
CmdCtx on_current(Engine& e) { return CmdCtx(e, e.active_tab()); }

void add_test_commands(Engine& e) {
    // The list is a temporary that lives as long as the loop, and its entries are taken by
    // non-const reference so they can be moved into the engine. Several entries share one function
    // and differ only in their flags, so a test can tell the effect of a flag from that of the
    // command.
    for (CommandSpec& command : std::vector<CommandSpec>{
        {"test.rename", "Rename layer", "{id, name}", test_rename, true},
        {"test.renameQuietly", "Rename quietly", "{id, name}", test_rename, false},
        {"test.renameThenFail", "Rename and fail", "{id, name}", test_rename_then_fail, true},
        {"test.renameThenPanic", "Rename and panic", "{id, name}", test_rename_then_panic, true},
        {"test.read", "Read", "{}", test_read, false},
        {"test.readMutating", "Read (edit flag)", "{}", test_read, true},
        {"edit.repeat", "Repeat", "{}", test_read, true, {.repeats_last_command = true}},
        {"test.preview", "Preview version", "{id, name}", test_rename, false, {.edits_version_preview = true}},
        {"test.open", "Open", "{name?}", test_open, false},
        {"test.close", "Close", "{}", test_close, false},
        {"test.activate", "Activate", "{index}", test_activate, false},
         })
        e.add_local_command(std::move(command));
}

}  // namespace zelto::test
