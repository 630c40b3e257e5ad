#pragma once
// Shared helpers of the engine tests: documents with layers and a few test commands.
#include <stdexcept>
#include <string>

#include "zelto/doc/tree_edit.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/new_document.hpp"

namespace zelto::test {

// A rectangle on the document's first page.
inline NodeId add_rect(Document& doc, double x, double y, double w, double h, NodeId parent = 0) {
    if (parent == 0) parent = doc.pages.front();
    auto id = doc_create_node(doc, parent, RectangleKind{}, "Rectangle", x, y, w, h);
    if (!id) throw std::runtime_error(id.error().message());
    return *id;
}

inline Json args_of(std::initializer_list<std::pair<const char*, Json>> kv) {
    Json o = Json::object();
    for (auto& [k, v] : kv) o[k] = v;
    return o;
}

// test.rename {id, name}: renames a layer of the active document (an edit).
inline CmdResult test_rename(Engine& e, const Json& args) {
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
inline CmdResult test_rename_then_fail(Engine& e, const Json& args) {
    auto r = test_rename(e, args);
    if (!r) return r;
    e.active_tab()->selection.clear();
    return std::unexpected(CmdError::message("went wrong"));
}

// test.renameThenPanic: renames, then breaks an invariant.
inline CmdResult test_rename_then_panic(Engine& e, const Json& args) {
    auto r = test_rename(e, args);
    if (!r) return r;
    throw InternalError("broken invariant");
}

inline CmdResult test_read(Engine& e, const Json&) {
    Json out = Json::object();
    out["tabs"] = Json(static_cast<std::uint64_t>(e.tabs.size()));
    return out;
}

// test.open: opens a new empty document in a new active tab.
inline CmdResult test_open(Engine& e, const Json& args) {
    auto name = cmd_arg_str_opt(args, "name").value_or("Untitled");
    e.tabs.push_back(engine_tab_new(new_empty_document(name), std::nullopt));
    e.active = e.tabs.size() - 1;
    return cmd_ok();
}

// test.close: closes the active tab.
inline CmdResult test_close(Engine& e, const Json&) {
    if (!e.active_tab()) return std::unexpected(CmdError::no_document());
    e.tabs.erase(e.tabs.begin() + static_cast<std::ptrdiff_t>(e.active));
    if (e.active >= e.tabs.size() && !e.tabs.empty()) e.active = e.tabs.size() - 1;
    return cmd_ok();
}

// test.activate {index}
inline CmdResult test_activate(Engine& e, const Json& args) {
    auto i = cmd_arg_uint("test.activate", args, "index");
    if (!i) return std::unexpected(i.error());
    e.active = *i;
    return cmd_ok();
}

inline void add_test_commands(Engine& e) {
    e.local_commands = {
        {"test.rename", "Rename layer", "{id, name}", test_rename, true},
        {"test.renameQuietly", "Rename quietly", "{id, name}", test_rename, false},
        {"test.renameThenFail", "Rename and fail", "{id, name}", test_rename_then_fail, true},
        {"test.renameThenPanic", "Rename and panic", "{id, name}", test_rename_then_panic, true},
        {"test.read", "Read", "{}", test_read, false},
        {"test.readMutating", "Read (edit flag)", "{}", test_read, true},
        {"edit.repeat", "Repeat", "{}", test_read, true},
        {"version.preview", "Preview version", "{id, name}", test_rename, false},
        {"test.open", "Open", "{name?}", test_open, false},
        {"test.close", "Close", "{}", test_close, false},
        {"test.activate", "Activate", "{index}", test_activate, false},
    };
}

}  // namespace zelto::test
