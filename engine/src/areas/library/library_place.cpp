// `library.import`, `library.place` and `library.swapAt`: a published component found in an enabled
// library, copied in, then placed or swapped to by the instance commands.
#include <cmath>
#include <set>
#include <vector>

#include <fmt/format.h>

#include "areas/library/library_commands.hpp"
#include "areas/library/library_import.hpp"
#include "areas/library/library_lookup.hpp"
#include "core/run_row.hpp"
#include "zelto/codec/json_write.hpp"
#include "zelto/document/library.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/base/internal_error.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/components/comp_build.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/library/library_cache.hpp"
#include "zelto/engine/library/library_links.hpp"
#include "zelto/engine/routines/component_queries.hpp"

namespace zelto {

namespace {

struct ResolvedComponent {
    LibraryLink link;
    std::shared_ptr<const PublishedLibrary> library;
    NodeId node = 0;
};

// An id wins over a name; negative, fractional and boolean values are never ids.
std::optional<NodeId> as_id(const Json& v) {
    if (v.is_number_unsigned()) return v.get<NodeId>();
    if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        if (i >= 0) return static_cast<NodeId>(i);
        return std::nullopt;
    }
    if (v.is_string())
        if (auto id = doc_parse_node_id(v.get_ref<const std::string&>())) return *id;
    return std::nullopt;
}

std::expected<ResolvedComponent, CmdError> resolve_component(const CmdCtx& ctx, std::string_view cmd, const Json& args) {
    auto lib = lib_enabled_library_arg(ctx, cmd, args);
    if (!lib) return std::unexpected(lib.error());
    const Json* value = args.is_object() && args.contains("component") ? &args["component"] : nullptr;
    if (!value || value->is_null()) return std::unexpected(cmd_error_owned(cmd, "`component` (id or name) required"));
    const LibraryManifest& m = lib->second->manifest;
    if (auto id = as_id(*value))
        if (auto root = lib_asset_root(*lib->second->document, *id))
            for (const LibraryAsset& a : m.components)
                if (a.id == *root) {
                    if (a.published) return ResolvedComponent{lib->first, lib->second, *id};
                    break;
                }
    if (value->is_string())
        for (const LibraryAsset& a : m.components)
            if (a.published && a.name == value->get_ref<const std::string&>())
                return ResolvedComponent{lib->first, lib->second, a.id};
    return std::unexpected(
        cmd_error_owned(cmd, fmt::format("\"{}\" publishes no component {}", lib->first.name, json_write(*value))));
}

std::expected<NodeId, CmdError> import_one(const CmdCtx& ctx, const ResolvedComponent& r) {
    // A copy placed again walks the component's dependencies in the library once, not per place.
    LibClosureMemo* closures = lib_cache_closures(lib_engine_cache(ctx.engine), r.link.path, *r.library);
    if (auto copy = lib_imported_copy(*ctx.tab->document, *r.library, r.node, closures)) return *copy;
    auto map = lib_import_components(ctx.doc(), *r.library, {r.node}, false, closures);
    if (!map) return std::unexpected(map.error());
    auto it = map->find(r.node);
    if (it == map->end()) return std::unexpected(CmdError::message("the component didn't import"));
    return it->second;
}

Json finite_or_null(double v) { return std::isfinite(v) ? Json(v) : Json(); }

// Builds the instances inside a main copied in by this command (ids from `first_new` on) from their
// own copied mains, theirs first, as the sync after the command would: an instance placed from the
// main is then built from it as it stays, and the sync need not build it a second time. Layers that
// were there before are left to the sync.
void build_copied_instances(Document& doc, NodeId main, NodeId first_new, std::set<NodeId>& done, unsigned depth) {
    if (main < first_new || depth > kCompBuildDepth || !done.insert(main).second) return;
    std::vector<NodeId> outer, stack{main};
    while (!stack.empty()) {
        const NodeId id = stack.back();
        stack.pop_back();
        const Node* n = doc_node(doc, id);
        if (!n) continue;
        if (id != main && n->is<InstanceKind>()) {
            outer.push_back(id);
            continue;
        }
        stack.insert(stack.end(), n->children.begin(), n->children.end());
    }
    for (NodeId id : outer)
        if (const Node* n = doc_node(doc, id); n && n->is<InstanceKind>())
            build_copied_instances(doc, n->as<InstanceKind>()->component, first_new, done, depth + 1);
    for (NodeId id : outer)
        if (id >= first_new && doc_node(doc, id)) comp_rebuild_instance(doc, id);
}

}  // namespace

CmdResult cmd_library_import(const CmdCtx& ctx, const Json& args) {
    auto r = resolve_component(ctx, "library.import", args);
    if (!r) return std::unexpected(r.error());
    auto local = import_one(ctx, *r);
    if (!local) return std::unexpected(local.error());
    return Json{{"component", *local}};
}

CmdResult cmd_library_place(const CmdCtx& ctx, const Json& args) {
    auto r = resolve_component(ctx, "library.place", args);
    if (!r) return std::unexpected(r.error());
    double x = ctx.tab->viewport.cx, y = ctx.tab->viewport.cy;
    if (auto v = cmd_arg_number_opt(args, "x")) x = *v;
    if (auto v = cmd_arg_number_opt(args, "y")) y = *v;
    const NodeId first_new = ctx.tab->document->next_id;
    auto local = import_one(ctx, *r);
    if (!local) return std::unexpected(local.error());
    if (*local >= first_new) {
        std::set<NodeId> done;
        try {
            build_copied_instances(ctx.doc(), *local, first_new, done, 0);
        } catch (const InternalError& e) {
            return std::unexpected(CmdError::message(e.what()));
        }
    }
    auto placed = engine_run_row(ctx, "instance.place", Json{{"component", *local}, {"x", finite_or_null(x)}, {"y", finite_or_null(y)}});
    if (!placed) return placed;
    (*placed)["component"] = *local;
    return placed;
}

CmdResult cmd_library_swap_at(const CmdCtx& ctx, const Json& args) {
    auto r = resolve_component(ctx, "library.swapAt", args);
    if (!r) return std::unexpected(r.error());
    auto local = import_one(ctx, *r);
    if (!local) return std::unexpected(local.error());
    // Named instances (the instance panel's swap list) swap as instance.swap does; else the one at the point.
    if (args.contains("ids")) return engine_run_row(ctx, "instance.swap", lib_forward_args(args, {"ids"}, Json{{"component", *local}}));
    return engine_run_row(ctx, "instance.swapAt", lib_forward_args(args, {"x", "y"}, Json{{"component", *local}}));
}

}  // namespace zelto
