// The library commands that use a published style, variable or collection: each copies it in
// (linked, read-only) and then runs the ordinary style or variable command with the copy.
#include <fmt/format.h>

#include "areas/library/library_commands.hpp"
#include "areas/library/library_import.hpp"
#include "areas/library/library_lookup.hpp"
#include "core/run_row.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/document/entry_ids.hpp"
#include "zelto/document/library.hpp"
#include "zelto/document/style.hpp"
#include "zelto/document/variables.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/library/library_assets.hpp"
#include "zelto/engine/variables/var_rules.hpp"

namespace zelto {

namespace {

// Caps a name the caller gives. The default made from the library's collection name is not cut.
constexpr std::size_t kCollectionNameChars = 200;

CmdError invalid(std::string_view cmd, std::string message) {
    return CmdError::invalid_params(std::string(cmd), std::move(message));
}

// The shared error for a miss, so an asset that exists but is unpublished reads the same as an
// unknown one: "Icons" publishes no style `Red`.
CmdError publishes_no(std::string_view cmd, const LibraryLink& link, std::string_view what, std::string_view text) {
    return invalid(cmd, fmt::format("\"{}\" publishes no {} `{}`", link.name, what, text));
}

// The first entry that counts whose id is `text`, else the first whose name is: ids win over names.
template <class List, class Counts>
auto by_id_then_name(const List& list, const Counts& counts, std::string_view text) -> decltype(&*std::begin(list)) {
    // Two full passes, so a later entry's id beats an earlier entry's name: for the text 2, an
    // entry with id 2 wins over one before it that is named 2. The result points into the list and
    // is valid only as long as the list is.
    for (const auto& e : list)
        if (counts(e) && e.id == text) return &e;
    for (const auto& e : list)
        if (counts(e) && e.name == text) return &e;
    return nullptr;
}

// Keeps the library with the id, since the import that follows needs both. The id is the library's
// own, not yet one of this document.
struct FoundVariable {
    LibEnabled library;
    std::string id;
};

// The key is a parameter because library.aliasVariable names the library's variable in alias,
// while the other commands use variable.
std::expected<FoundVariable, CmdError> resolve_variable(const CmdCtx& ctx, std::string_view cmd, const Json& args,
                                                        std::string_view key) {
    auto lib = lib_enabled_library_arg(ctx, cmd, args);
    if (!lib) return std::unexpected(lib.error());
    auto text = cmd_arg_str(cmd, args, key);
    if (!text) return std::unexpected(text.error());
    const auto [published, variables] = lib_published_variables(*lib->second);
    // The list may be null, which ends in the same error as a name that isn't found.
    if (variables)
        if (const Variable* v = by_id_then_name(*variables, [&](const Variable& x) { return published.contains(x.id); }, *text))
            return FoundVariable{std::move(*lib), v->id};
    return std::unexpected(publishes_no(cmd, lib->first, "variable", *text));
}

// The collection points into the document of the library held beside it, so use it only while this
// struct lives.
struct FoundCollection {
    LibEnabled library;
    const Collection* collection = nullptr;
};

std::expected<FoundCollection, CmdError> resolve_collection(const CmdCtx& ctx, std::string_view cmd, const Json& args) {
    auto lib = lib_enabled_library_arg(ctx, cmd, args);
    if (!lib) return std::unexpected(lib.error());
    auto text = cmd_arg_str(cmd, args, "collection");
    if (!text) return std::unexpected(text.error());
    const LibraryManifest& m = lib->second->manifest;
    // The collections come from the library's document but the published flag from its manifest,
    // matched by id. A collection the manifest doesn't list counts as unpublished.
    const auto counts = [&](const Collection& c) {
        const auto it = std::ranges::find_if(m.collections, [&](const LibraryCollection& e) { return e.id == c.id; });
        return it != m.collections.end() && it->published;
    };
    if (const Collection* c = by_id_then_name(lib->second->document->variables->collections, counts, *text))
        return FoundCollection{std::move(*lib), c};
    return std::unexpected(publishes_no(cmd, lib->first, "variable collection", *text));
}

// Copies variables and a collection in; answers the local id of `id` in the map `which` of them.
std::expected<std::string, CmdError> import_entry(const CmdCtx& ctx, const PublishedLibrary& lib,
                                                  const std::set<std::string>& variables,
                                                  const std::set<std::string>& collections,
                                                  LibIdTextMap LibVariableMaps::*which, const std::string& id,
                                                  std::string_view what) {
    // Checked before ctx.doc(), which the import needs to write its copies into.
    if (!ctx.tab || !ctx.tab->document) return std::unexpected(CmdError::no_document());
    const LibVariableMaps maps = lib_import_variables(ctx.doc(), lib, variables, collections, false);
    // The member pointer picks the variable or the collection map. Each goes from library id to
    // local id: if v1 was copied in as v9, asking for v1 answers v9. An id that is missing means
    // the import left it out, and that is an error.
    const auto it = (maps.*which).find(id);
    if (it == (maps.*which).end()) return std::unexpected(CmdError::message(fmt::format("the {} didn't import", what)));
    return it->second;
}

std::expected<std::string, CmdError> import_variable(const CmdCtx& ctx, const PublishedLibrary& lib, const std::string& id) {
    return import_entry(ctx, lib, {id}, {}, &LibVariableMaps::variables, id, "variable");
}

// Asks for the collection together with just the variables the caller lists: none for setting a
// mode, the published ones for extending.
std::expected<std::string, CmdError> import_collection(const CmdCtx& ctx, const PublishedLibrary& lib,
                                                       const std::set<std::string>& variables, const std::string& id) {
    return import_entry(ctx, lib, variables, {id}, &LibVariableMaps::collections, id, "collection");
}

}  // namespace

// Finds a published style, copies it in and runs style.apply with the copy. The lookup and the
// check for a document come before the import, so a wrong name leaves the document unchanged.
CmdResult cmd_library_apply_style(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view kCmd = "library.applyStyle";
    auto lib = lib_enabled_library_arg(ctx, kCmd, args);
    if (!lib) return std::unexpected(lib.error());
    auto text = cmd_arg_str(kCmd, args, "style");
    if (!text) return std::unexpected(text.error());
    const LibraryStyle* found =
        by_id_then_name(lib->second->manifest.styles, [](const LibraryStyle& s) { return s.published; }, *text);
    if (!found) return std::unexpected(publishes_no(kCmd, lib->first, "style", *text));
    if (!ctx.tab || !ctx.tab->document) return std::unexpected(CmdError::no_document());
    const LibIdTextMap copies = lib_import_styles(ctx.doc(), *lib->second, {found->id}, false);
    if (copies.empty()) return std::unexpected(CmdError::message("the style didn't import"));
    // Only one style was asked for, so the first entry is taken as its copy; the value is the
    // local id that style.apply needs.
    const std::string local = copies.begin()->second;
    auto applied = engine_run_row(ctx, "style.apply", lib_forward_args(args, {"ids", "id", "target"}, Json{{"style", local}}));
    if (!applied) return std::unexpected(applied.error());
    return Json{{"style", local}};
}

// Copies the variable in and answers its local id, without binding it to anything.
CmdResult cmd_library_import_variable(const CmdCtx& ctx, const Json& args) {
    auto found = resolve_variable(ctx, "library.importVariable", args, "variable");
    if (!found) return std::unexpected(found.error());
    auto local = import_variable(ctx, *found->library.second, found->id);
    if (!local) return std::unexpected(local.error());
    return Json{{"variable", *local}};
}

// The caller's variable is left out of the forwarded arguments because it names the library's
// entry; the local id of the copy takes its place.
CmdResult cmd_library_bind_variable(const CmdCtx& ctx, const Json& args) {
    auto found = resolve_variable(ctx, "library.bindVariable", args, "variable");
    if (!found) return std::unexpected(found.error());
    auto local = import_variable(ctx, *found->library.second, found->id);
    if (!local) return std::unexpected(local.error());
    auto bound = engine_run_row(ctx, "variable.bind", lib_forward_args(args, {"ids", "id", "field"}, Json{{"variable", *local}}));
    if (!bound) return std::unexpected(bound.error());
    return Json{{"variable", *local}};
}

// Here variable names one of this document's own and alias the library's one it shall point to.
// Both are found and their types compared before anything is copied in.
CmdResult cmd_library_alias_variable(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view kCmd = "library.aliasVariable";
    auto text = cmd_arg_str(kCmd, args, "variable");
    if (!text) return std::unexpected(text.error());
    if (!ctx.tab || !ctx.tab->document) return std::unexpected(CmdError::no_document());
    const Document& doc = *ctx.tab->document;
    const Variable* mine = nullptr;
    for (const Variable& v : doc.variables->variables)
        if (v.id == *text || v.name == *text) {
            mine = &v;
            break;
        }
    // A variable that is itself a library copy is recorded in the document's libraries by its
    // local id. Such copies are read-only, so it is refused with the same error as an unknown
    // name.
    const bool copy = mine && std::ranges::any_of(doc.libraries->variables,
                                                  [&](const ImportedRecord& r) { return r.local == mine->id; });
    if (!mine || copy) return std::unexpected(invalid(kCmd, fmt::format("no local variable `{}`", *text)));
    // Copied now because the import below writes to the document, after which mine must not be
    // relied on.
    const VariableType type = mine->resolvedType;
    auto found = resolve_variable(ctx, kCmd, args, "alias");
    if (!found) return std::unexpected(found.error());
    for (const Variable& v : found->library.second->document->variables->variables)
        if (v.id == found->id || v.name == found->id) {
            // Compared before the import, so a mismatch leaves no copy behind.
            if (v.resolvedType != type) return std::unexpected(invalid(kCmd, "the library variable has another type"));
            break;
        }
    auto local = import_variable(ctx, *found->library.second, found->id);
    if (!local) return std::unexpected(local.error());
    // The value sent is an object whose alias is the copy's local id. The caller's variable and
    // mode go along unchanged.
    auto set = engine_run_row(ctx, "variable.set",
                              lib_forward_args(args, {"variable", "mode"}, Json{{"value", Json{{"alias", *local}}}}));
    if (!set) return std::unexpected(set.error());
    return Json{{"variable", *local}};
}

// Takes a published collection and one of its modes, by id or name, then sets that mode through
// the local copy of the collection.
CmdResult cmd_library_set_variable_mode(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view kCmd = "library.setVariableMode";
    auto found = resolve_collection(ctx, kCmd, args);
    if (!found) return std::unexpected(found.error());
    auto text = cmd_arg_str(kCmd, args, "mode");
    if (!text) return std::unexpected(text.error());
    const auto& modes = found->collection->modes;
    const auto mode = std::ranges::find_if(modes, [&](const Mode& m) { return m.id == *text || m.name == *text; });
    // Checked before the import, so an unknown mode copies nothing in.
    if (mode == modes.end()) return std::unexpected(invalid(kCmd, "no such mode"));
    // The library's own mode id is sent with the local collection id, so this relies on the copy
    // keeping its mode ids. A mode named Dark with id m2 is sent as m2.
    const std::string mode_id = mode->id;
    auto local = import_collection(ctx, *found->library.second, {}, found->collection->id);
    if (!local) return std::unexpected(local.error());
    auto set = engine_run_row(ctx, "variable.setMode",
                              lib_forward_args(args, {"ids", "id"}, Json{{"collection", *local}, {"mode", mode_id}}));
    if (!set) return std::unexpected(set.error());
    return Json{{"collection", *local}};
}

// Creates a local collection based on a library one: the base is copied in with its published
// variables, then a new collection that refers to the copy is added.
CmdResult cmd_library_extend_collection(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view kCmd = "library.extendCollection";
    auto found = resolve_collection(ctx, kCmd, args);
    if (!found) return std::unexpected(found.error());
    const Collection& theirs = *found->collection;
    const auto [published, variables] = lib_published_variables(*found->library.second);
    std::set<std::string> ids;
    if (variables)
        for (const Variable& v : *variables)
            if (published.contains(v.id) && v.collection == theirs.id) ids.insert(v.id);
    const std::string their_name = theirs.name;
    auto local = import_collection(ctx, *found->library.second, ids, theirs.id);
    if (!local) return std::unexpected(local.error());
    std::string name;
    if (auto given = cmd_arg_str_opt(args, "name"))
        name = utf8_prefix(utf8_trim_white_space(*given), kCollectionNameChars);
    // Covers both a missing name and a blank one: Colors becomes Colors (extended). Uniqueness is
    // settled afterwards, so extending the same collection twice doesn't give two equal names.
    if (name.empty()) name = their_name + " (extended)";
    Document& doc = ctx.doc();
    name = var_unique_collection_name(doc, name);
    const std::string id = doc_new_collection_id(doc);
    // Refers to the base by the local id of its copy, not by the library's id. The sync must come
    // after this line, since it works on the collections the document already has.
    doc.variables.mut().collections.push_back(Collection{id, name, {}, *local});
    var_sync_extended_collections(doc);
    return Json{{"id", id}};
}

}  // namespace zelto
