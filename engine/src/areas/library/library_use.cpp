// `library.list`, `library.updates`, `library.acceptUpdates`, `library.remove` and `library.swap`: the
// enabled libraries with their versions and pending updates, accepting those, disabling a library and
// moving to another.
#include <algorithm>
#include <map>

#include <fmt/format.h>

#include "areas/components/library_entries.hpp"
#include "areas/library/library_commands.hpp"
#include "areas/library/library_lookup.hpp"
#include "areas/library/library_updates.hpp"
#include "zelto/codec/json_write.hpp"
#include "zelto/document/library.hpp"
#include "zelto/document/style.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/document/variables.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/library/library_assets.hpp"
#include "zelto/engine/library/library_cache.hpp"
#include "zelto/engine/library/library_links.hpp"
#include "zelto/engine/live_library.hpp"

namespace zelto {

namespace {

template <class List>
std::uint64_t published_count(const List& list) {
    return static_cast<std::uint64_t>(std::ranges::count_if(list, [](const auto& e) { return e.published; }));
}

Json published_json(const PublishedLibrary& lib, bool assets) {
    const LibraryManifest& m = lib.manifest;
    Json out{{"id", m.id},
             {"name", m.name},
             {"version", m.version},
             {"description", m.description},
             {"time", m.time},
             {"components", published_count(m.components)},
             {"styles", published_count(m.styles)},
             {"collections", published_count(m.collections)},
             {"variables", published_count(m.variables)}};
    if (assets) out["assets"] = lib_manifest_assets_json(lib);
    return out;
}

template <class List>
Json candidates_json(const Document& doc, const std::vector<std::string>& ids, const std::vector<std::string>& chosen,
                     const List& list) {
    Json out = Json::array();
    for (const std::string& id : ids)
        for (const auto& x : list)
            if (x.id == id || x.name == id) {
                out.push_back(Json{{"id", x.id}, {"name", x.name}, {"selected", std::ranges::find(chosen, id) != chosen.end()}});
                break;
            }
    (void)doc;
    return out;
}

Json publishable_json(const Document& doc) {
    const PublishableAssets all = lib_publishable_assets(doc);
    const PublishableAssets def =
        lib_default_publish_offer(doc, doc.published_library ? &doc.published_library->manifest : nullptr);
    Json components = Json::array();
    for (NodeId id : all.components)
        if (const Node* n = doc_node(doc, id))
            components.push_back(Json{{"id", id}, {"name", n->name},
                                      {"selected", std::ranges::find(def.components, id) != def.components.end()}});
    return Json{{"components", std::move(components)},
                {"styles", candidates_json(doc, all.styles, def.styles, *doc.styles)},
                {"collections", candidates_json(doc, all.collections, def.collections, doc.variables->collections)}};
}

template <class Entry>
std::map<std::string, std::string> names_by_id(const std::vector<Entry>& list) {
    std::map<std::string, std::string> out;
    for (const Entry& e : list) out.try_emplace(e.id, e.name);
    return out;
}

std::vector<Json> text_items(const std::vector<ImportedRecord>& records, const std::map<std::string, std::string>& names) {
    std::vector<LibUpdateText> items;
    for (const ImportedRecord& r : records) items.push_back({r.local, r.key});
    return lib_update_entries_json(items, names);
}

Json updates_json(const LibraryLink& link, const PublishedLibrary& lib, const LibraryUpdates& u) {
    const LibraryManifest& m = lib.manifest;
    std::vector<LibUpdateNumbered> comps;
    for (const ImportedComponent& c : u.components) comps.push_back({c.root, c.key});
    std::vector<std::pair<std::uint64_t, std::string>> comp_names;
    for (const LibraryAsset& a : m.components) comp_names.emplace_back(a.id, a.name);
    return Json{{"id", link.id},
                {"name", m.name},
                {"version", m.version},
                {"components", lib_update_entries_numbered(comps, comp_names)},
                {"styles", text_items(u.styles, names_by_id(m.styles))},
                {"collections", text_items(u.collections, names_by_id(m.collections))},
                {"variables", text_items(u.variables, names_by_id(m.variables))}};
}

std::string error_text(const CmdError& e) { return cmd_error_fmt(e); }

}  // namespace

CmdResult cmd_library_list(const CmdCtx& ctx, const Json& args) {
    const bool assets = cmd_arg_bool_opt(args, "assets").value_or(false);
    if (!ctx.tab || !ctx.tab->document) return std::unexpected(CmdError::no_document());
    const DocPtr doc = ctx.tab->document;
    const std::vector<LibraryLink> enabled = doc->libraries->enabled;
    Json libraries = Json::array();
    for (const LibraryLink& link : enabled) {
        Json o{{"id", link.id},
               {"name", link.name},
               {"path", lib_mask_link_token(link.path)},
               {"server", lib_is_server_link(link.path)},
               {"seenVersion", link.version}};
        auto lib = lib_open_library_ref(ctx, link.path, true);
        if (!lib) {
            o["error"] = error_text(lib.error());
        } else if ((*lib)->manifest.id != link.id) {
            o["error"] = fmt::format("the file now holds another library (\"{}\")", (*lib)->manifest.name);
        } else {
            o["version"] = (*lib)->manifest.version;
            o["description"] = (*lib)->manifest.description;
            o["updates"] = lib_library_updates(*doc, **lib).size();
            if (assets) {
                const Json lists = lib_manifest_assets_json(**lib);
                for (const auto& [key, value] : lists.items()) o[key] = value;
            }
        }
        libraries.push_back(std::move(o));
    }
    Json out{{"libraries", std::move(libraries)},
             {"published", doc->published_library ? published_json(*doc->published_library, assets) : Json(nullptr)}};
    if (assets) out["publishable"] = publishable_json(*doc);
    return out;
}

CmdResult cmd_library_updates(const CmdCtx& ctx, const Json&) {
    if (!ctx.tab || !ctx.tab->document) return std::unexpected(CmdError::no_document());
    const DocPtr doc = ctx.tab->document;
    const std::vector<LibraryLink> enabled = doc->libraries->enabled;
    Json libraries = Json::array(), errors = Json::array();
    std::uint64_t count = 0;
    for (const LibraryLink& link : enabled) {
        auto lib = lib_open_library_ref(ctx, link.path, true);
        if (!lib) {
            errors.push_back(Json{{"id", link.id}, {"name", link.name}, {"error", error_text(lib.error())}});
            continue;
        }
        if ((*lib)->manifest.id != link.id) {
            errors.push_back(Json{{"id", link.id}, {"name", link.name}, {"error", "the file now holds another library"}});
            continue;
        }
        const LibraryUpdates u = lib_library_updates(*doc, **lib);
        if (u.size() == 0) continue;
        count += u.size();
        libraries.push_back(updates_json(link, **lib, u));
    }
    return Json{{"count", count}, {"libraries", std::move(libraries)}, {"errors", std::move(errors)}};
}

CmdResult cmd_library_accept_updates(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view kCmd = "library.acceptUpdates";
    const Json* ids = args.is_object() && args.contains("ids") ? &args["ids"] : nullptr;
    if (ids && ids->is_null()) ids = nullptr;
    if (ids && !ids->is_string() && !ids->is_array())
        return std::unexpected(CmdError::invalid_params(std::string(kCmd), "`ids` must be an array of library ids"));
    if (!ctx.tab || !ctx.tab->document) return std::unexpected(CmdError::no_document());
    std::vector<std::string> wanted;
    if (!ids) {
        for (const LibraryLink& l : ctx.tab->document->libraries->enabled) wanted.push_back(l.id);
    } else if (ids->is_string()) {
        wanted.push_back(ids->get<std::string>());
    } else {
        for (const Json& v : *ids)
            if (v.is_string()) wanted.push_back(v.get<std::string>());
    }
    std::vector<LibraryLink> links;
    for (const std::string& text : wanted) {
        const LibraryLink* l = lib_find_enabled(*ctx.tab->document->libraries, text);
        if (!l) return std::unexpected(CmdError::invalid_params(std::string(kCmd), fmt::format("no enabled library `{}`", text)));
        links.push_back(*l);
    }
    std::uint64_t components = 0, styles = 0, collections = 0, variables = 0;
    Json skipped = Json::array();
    for (const LibraryLink& link : links) {
        auto lib = lib_enabled_library(ctx, kCmd, link.id);
        if (!lib) {
            if (ids) return std::unexpected(lib.error());
            skipped.push_back(Json{{"id", link.id}, {"name", link.name}, {"error", error_text(lib.error())}});
            continue;
        }
        auto done = lib_accept_updates(ctx.doc(), *lib->second);
        if (!done) return std::unexpected(done.error());
        components += done->components.size();
        styles += done->styles.size();
        collections += done->collections.size();
        variables += done->variables.size();
    }
    return Json{{"components", components},
                {"styles", styles},
                {"collections", collections},
                {"variables", variables},
                {"skipped", std::move(skipped)}};
}

CmdResult cmd_library_remove(const CmdCtx& ctx, const Json& args) {
    auto text = cmd_arg_str("library.remove", args, "id");
    if (!text) return std::unexpected(text.error());
    if (!ctx.tab || !ctx.tab->document) return std::unexpected(CmdError::no_document());
    const LibraryLink* link = lib_find_enabled(*ctx.tab->document->libraries, *text);
    if (!link)
        return std::unexpected(CmdError::invalid_params("library.remove", fmt::format("no enabled library `{}`", *text)));
    const std::string id = link->id;
    Document& doc = ctx.doc();
    std::erase_if(doc_libraries_make_mut(doc).enabled, [&](const LibraryLink& l) { return l.id == id; });
    if (auto r = lib_remove_unused_copies(doc, id); !r) return std::unexpected(r.error());
    return Json{{"removed", id}};
}

namespace {

// The server's reports folded into the command's answer: per file, and per component busiest first.
Json usage_json(const PublishedLibrary& lib, const std::vector<manage::FileUsage>& reports) {
    struct Total {
        std::uint64_t instances = 0;
        std::uint64_t files = 0;
    };
    std::map<std::uint64_t, Total> totals;
    Json files = Json::array();
    for (const manage::FileUsage& report : reports) {
        std::uint64_t instances = 0;
        for (const auto& [component, count] : report.usage.components) {
            instances += count;
            Total& t = totals[component];
            t.instances += count;
            ++t.files;
        }
        files.push_back(Json{{"name", report.usage.file}, {"updated", report.updated}, {"instances", instances}});
    }
    std::vector<std::pair<std::uint64_t, Total>> order(totals.begin(), totals.end());
    std::ranges::stable_sort(order, [](const auto& a, const auto& b) { return a.second.instances > b.second.instances; });
    std::uint64_t all = 0;
    Json components = Json::array();
    for (const auto& [id, t] : order) {
        all += t.instances;
        const auto named = std::ranges::find_if(lib.manifest.components, [&](const LibraryAsset& a) { return a.id == id; });
        components.push_back(Json{{"id", id},
                                  {"name", named != lib.manifest.components.end() ? Json(named->name) : Json()},
                                  {"instances", t.instances},
                                  {"files", t.files}});
    }
    return Json{{"id", lib.manifest.id},
                {"name", lib.manifest.name},
                {"instances", all},
                {"files", std::move(files)},
                {"components", std::move(components)}};
}

}  // namespace

CmdResult cmd_library_usage(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view kCmd = "library.usage";
    const std::optional<std::string> text = cmd_arg_str_opt(args, "library");
    std::string link;
    if (text) {
        if (!ctx.tab || !ctx.tab->document) return std::unexpected(CmdError::no_document());
        const LibraryLink* entry = lib_find_enabled(*ctx.tab->document->libraries, *text);
        if (!entry)
            return std::unexpected(CmdError::invalid_params(std::string(kCmd), fmt::format("no enabled library `{}`", *text)));
        if (!lib_is_server_link(entry->path))
            return std::unexpected(CmdError::invalid_params(
                std::string(kCmd),
                fmt::format("\"{}\" is a library file, not a team library: only a server knows which files use it", entry->name)));
        link = entry->path;
    } else {
        std::optional<std::string> edit = live_edit_link_of_tab(ctx.engine, ctx.tab ? std::optional(ctx.tab->id) : std::nullopt);
        if (!edit)
            return std::unexpected(
                CmdError::invalid_params(std::string(kCmd), "name an enabled team library, or open this file from its server"));
        link = std::move(*edit);
    }
    // The components are named from the server's copy, fetched first when the cache has none (this
    // file's own last publish may be older than what the server keeps, or the file may have none).
    auto lib = lib_open_library_ref(ctx, link, false);
    if (!lib) return std::unexpected(lib.error());
    auto answer = lib_server_request(ctx.engine, link, manage::library::GetUsage{});
    if (!answer) return std::unexpected(answer.error());
    const auto* usage = std::get_if<manage::library::Usage>(&*answer);
    if (!usage) return std::unexpected(CmdError::message(fmt::format("the server answered {}", lib_team_answer_text(*answer))));
    return usage_json(**lib, usage->files);
}

CmdResult cmd_library_swap(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view kCmd = "library.swap";
    auto from_text = cmd_arg_str(kCmd, args, "from");
    if (!from_text) return std::unexpected(from_text.error());
    if (!ctx.tab || !ctx.tab->document) return std::unexpected(CmdError::no_document());
    const LibraryLink* from = lib_find_enabled(*ctx.tab->document->libraries, *from_text);
    if (!from)
        return std::unexpected(CmdError::invalid_params(std::string(kCmd), fmt::format("no enabled library `{}`", *from_text)));
    const std::string from_id = from->id;
    auto to_text = cmd_arg_str(kCmd, args, "to");
    if (!to_text) return std::unexpected(to_text.error());
    auto to = lib_enabled_library(ctx, kCmd, *to_text);
    if (!to) return std::unexpected(to.error());
    if (to->first.id == from_id)
        return std::unexpected(CmdError::invalid_params(std::string(kCmd), "`from` and `to` are the same library"));
    auto swapped = lib_swap_library(ctx.doc(), from_id, *to->second);
    if (!swapped) return std::unexpected(swapped.error());
    return Json{{"components", swapped->components},
                {"styles", swapped->styles},
                {"variables", swapped->variables},
                {"unmatched", swapped->unmatched},
                {"removed", swapped->removed}};
}

}  // namespace zelto
