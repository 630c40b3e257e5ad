// `library.add`: enables a library by its normalised reference.
#include "areas/library/library_commands.hpp"
#include "areas/library/library_lookup.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/document/library.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/library/library_assets.hpp"
#include "zelto/engine/library/library_cache.hpp"
#include "zelto/engine/library/library_links.hpp"

namespace zelto {

// Opens the library a path or server link refers to and records it among the document's enabled
// libraries. The reference is normalised first, since the same string is used to open the library,
// to compare with a stored link and to be saved. An existing link is updated in place, and the
// result describes the library's assets.
CmdResult cmd_library_add(const CmdCtx& ctx, const Json& args) {
    auto path = cmd_arg_str("library.add", args, "path");
    if (!path) return std::unexpected(path.error());
    const std::string_view trimmed = utf8_trim_white_space(*path);
    const std::string reference = lib_is_server_link(trimmed) ? std::string(trimmed) : lib_absolute_path(trimmed);
    auto lib = lib_open_library_ref(ctx, reference, false);
    if (!lib) return std::unexpected(lib.error());
    DocTab* tab = ctx.tab;
    if (!tab || !tab->document) return std::unexpected(CmdError::no_document());
    const LibraryManifest& m = (*lib)->manifest;
    const Document& doc = *tab->document;
    // A file that is itself published as this library cannot enable itself.
    if (doc.published_library && doc.published_library->manifest.id == m.id)
        return std::unexpected(CmdError::unavailable("library.add", "this file is the library \"" + m.name + "\""));
    const std::vector<LibraryLink>& enabled = doc.libraries->enabled;
    // Matched by id, so a library that was moved or renamed updates its link instead of gaining a
    // second one.
    auto found = std::ranges::find_if(enabled, [&](const LibraryLink& l) { return l.id == m.id; });
    if (found == enabled.end()) {
        doc_libraries_make_mut(ctx.doc()).enabled.push_back(LibraryLink{m.id, m.name, reference, m.version});
    } else if (found->path != reference || found->name != m.name) {
        const auto at = static_cast<std::size_t>(found - enabled.begin());
        // Only path and name are refreshed; the link keeps its stored version. When neither
        // differs, the list is not touched at all.
        LibraryLink& link = doc_libraries_make_mut(ctx.doc()).enabled[at];
        link.path = reference;
        link.name = m.name;
    }
    Json out = lib_manifest_assets_json(**lib);
    out["id"] = m.id;
    out["name"] = m.name;
    out["version"] = m.version;
    // A server link keeps its secret in the file only.
    out["path"] = lib_mask_link_token(reference);
    return out;
}

}  // namespace zelto
