// Shared steps of the library commands.
#include "areas/library/library_lookup.hpp"

#include <fmt/format.h>

#include "zelto/document/library.hpp"
#include "zelto/document/variables.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/library/library_cache.hpp"
#include "zelto/engine/library/library_links.hpp"
#include "zelto/engine/team_libraries.hpp"

namespace zelto {

// Turns a command's library argument into an opened library with its link, and shapes JSON for the
// library commands. lib_enabled_library_arg takes the text, lib_enabled_library finds the enabled
// link and opens it through this function, which fetches server links as team libraries and reads
// other references through the engine cache. refresh matters only for server links, and without a
// tab the fetch is given no document.
std::expected<std::shared_ptr<const PublishedLibrary>, CmdError> lib_open_library_ref(const CmdCtx& ctx,
                                                                                      std::string_view reference,
                                                                                      bool refresh) {
    if (lib_is_server_link(reference))
        return lib_fetch_team_library(ctx.engine, ctx.tab ? ctx.tab->document.get() : nullptr, reference, refresh);
    return lib_read_library_source(lib_engine_cache(ctx.engine), reference, kLibraryFileCap);
}

// Two passes let an id win over names and paths wherever it stands in the list. The pointer leads
// into libs and is null if nothing fits.
const LibraryLink* lib_find_enabled(const Libraries& libs, std::string_view text) {
    for (const LibraryLink& l : libs.enabled)
        if (l.id == text) return &l;
    for (const LibraryLink& l : libs.enabled)
        if (l.name == text || l.path == text) return &l;
    return nullptr;
}

std::expected<LibEnabled, CmdError> lib_enabled_library(const CmdCtx& ctx, std::string_view cmd, std::string_view text) {
    if (!ctx.tab || !ctx.tab->document) return std::unexpected(CmdError::no_document());
    const LibraryLink* link = lib_find_enabled(*ctx.tab->document->libraries, text);
    if (!link)
        return std::unexpected(cmd_error_owned(
            cmd, fmt::format("no enabled library `{}` (library.list shows them; library.add enables one)", text)));
    // link points into the document's list; the copy stays valid for the caller whatever happens
    // to that list.
    LibraryLink copy = *link;
    auto lib = lib_open_library_ref(ctx, copy.path, false);
    if (!lib) return std::unexpected(lib.error());
    // The path may hold a different library by now, so the id decides. The path is masked in the
    // message because a server link can carry a token.
    if ((*lib)->manifest.id != copy.id)
        return std::unexpected(CmdError::message(fmt::format("{} now holds another library (\"{}\"): remove \"{}\" and add the file again",
                                                             lib_mask_link_token(copy.path), (*lib)->manifest.name, copy.name)));
    return std::pair{std::move(copy), std::move(*lib)};
}

std::expected<LibEnabled, CmdError> lib_enabled_library_arg(const CmdCtx& ctx, std::string_view cmd, const Json& args) {
    auto text = cmd_arg_str(cmd, args, "library");
    if (!text) return std::unexpected(text.error());
    return lib_enabled_library(ctx, cmd, *text);
}

Json lib_manifest_assets_json(const PublishedLibrary& library) {
    const LibraryManifest& m = library.manifest;
    Json components = Json::array(), styles = Json::array(), collections = Json::array(), variables = Json::array();
    for (const LibraryAsset& a : m.components)
        if (a.published)
            components.push_back(Json{{"id", a.id}, {"name", a.name}, {"set", a.set}, {"version", a.version}});
    for (const LibraryStyle& s : m.styles)
        if (s.published) styles.push_back(Json{{"id", s.id}, {"name", s.name}, {"type", s.type}, {"version", s.version}});
    for (const LibraryCollection& c : m.collections) {
        if (!c.published) continue;
        // Stays null when the library has no document or the collection isn't found in it; an
        // array, even an empty one, means it was found.
        Json modes = Json();
        if (library.document)
            for (const Collection& x : library.document->variables->collections)
                if (x.id == c.id || x.name == c.id) {
                    modes = Json::array();
                    for (const Mode& mode : x.modes) modes.push_back(Json{{"id", mode.id}, {"name", mode.name}});
                    break;
                }
        collections.push_back(Json{{"id", c.id}, {"name", c.name}, {"modes", std::move(modes)}, {"version", c.version}});
    }
    for (const LibraryVariable& v : m.variables)
        if (v.published)
            variables.push_back(Json{
                {"id", v.id}, {"name", v.name}, {"type", v.type}, {"collection", v.collection}, {"version", v.version}});
    return Json{{"components", std::move(components)},
                {"styles", std::move(styles)},
                {"collections", std::move(collections)},
                {"variables", std::move(variables)}};
}

// Only the listed keys are passed on, and a null counts as absent. With base a=1, b=2 and
// arguments a=5, b=null, the result is a=5, b=2; arguments that aren't an object leave base as it
// is.
Json lib_forward_args(const Json& args, std::initializer_list<std::string_view> keys, Json base) {
    if (!args.is_object()) return base;
    for (std::string_view key : keys) {
        auto it = args.find(key);
        if (it == args.end() || it->is_null()) continue;
        base[std::string(key)] = *it;
    }
    return base;
}

}  // namespace zelto
