// Main components as a whole by command: going to an instance's main, exposing nested instances,
// the list of components with their asset folders, and hiding components from publishing.
#include <algorithm>
#include <unordered_map>

#include <fmt/format.h>

#include "component.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/components/comp_ops.hpp"
#include "zelto/engine/components/comp_structure.hpp"
#include "zelto/engine/components/lib_assets.hpp"
#include "shared/select_reveal.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

namespace {

constexpr std::string_view kGoToMain = "component.goToMain";
constexpr std::string_view kExpose = "component.exposeInstance";
constexpr std::string_view kHide = "component.hideWhenPublishing";

// False for an id the document doesn't hold, so callers needn't look the node up first.
bool is_instance(const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    return n && n->is<InstanceKind>();
}

// The name of the library a copied component came from; its id when the library is no longer enabled.
std::optional<std::string> library_name_of(const Document& doc, NodeId id) {
    // Nothing comes back for a component that belongs to this document itself. Callers use that to
    // tell local components from library copies.
    auto library = lib_component_library_id(doc, id);
    if (!library) return std::nullopt;
    for (const LibraryLink& l : doc.libraries->enabled)
        if (l.id == *library) return l.name;
    return library;
}
}  // namespace

// Selects the main of the first target's instance and moves the view to it. Further targets are
// ignored. The target may also be a layer inside an instance, because the instance is found
// through the chain.
CmdResult cmd_component_go_to_main(const CmdCtx& ctx, const Json& args) {
    const std::vector<NodeId> targets = cmd_arg_target_ids(ctx.tab, args);
    if (targets.empty()) return std::unexpected(cmd_error(kGoToMain, "select an instance"));
    const DocPtr doc = ctx.tab->document;
    // The first instance of the chain is used here, while pushing changes takes the last one.
    const std::vector<NodeId> chain = comp_chain_instances(*doc, targets.front());
    if (chain.empty()) return std::unexpected(cmd_error(kGoToMain, "not an instance"));
    const NodeId main = doc_node(*doc, chain.front())->as<InstanceKind>()->component;
    // An instance keeps the id of its main after that main is deleted, so the id has to be looked
    // up before anything is read through it.
    if (!doc_node(*doc, main))
        return std::unexpected(CmdError::unavailable(std::string(kGoToMain), std::string(kCompDeletedMainMessage)));
    if (auto name = library_name_of(*doc, main))
        return std::unexpected(CmdError::unavailable(
            std::string(kGoToMain), fmt::format("the main component is in the library \"{}\": open that file to edit it", *name)));
    if (auto r = engine_select_reveal(ctx.tab, {main}); !r) return std::unexpected(r.error());
    // Comes after the selection has succeeded. A main without world bounds is still selected, and
    // the viewport then stays where it is.
    if (auto box = doc_node_world_bounds(*doc, main)) engine_viewport_fit_rect(ctx.tab->viewport, *box, 2);
    Json out = Json::object();
    out["id"] = comp_id_json(main);
    return out;
}

CmdResult cmd_component_expose_instance(const CmdCtx& ctx, const Json& args) {
    const std::vector<NodeId> targets = cmd_arg_target_ids(ctx.tab, args);
    if (targets.empty()) return std::unexpected(cmd_error(kExpose, "select a nested instance"));
    const auto flag = cmd_arg_bool_given(kExpose, args, "exposed");
    if (!flag) return std::unexpected(flag.error());
    // Three cases: an explicit true or false is used as given, and a missing `exposed` means true.
    // A value that isn't accepted as a boolean has already returned an error.
    const bool exposed = flag->value_or(true);
    Document& doc = ctx.doc();
    const NodeId target = targets.front();
    const auto component = comp_enclosing_component(doc, target);
    // The target must be an instance with a main component somewhere above it and no other
    // instance around it. A layer within another instance is only a copy, so the flag belongs on
    // the original in that instance's main.
    if (!is_instance(doc, target) || !component || *component == target || comp_is_inside_instance(doc, target))
        return std::unexpected(cmd_error(kExpose, "only instances nested inside a main component can be exposed"));
    // The pointer is used unchecked because is_instance has just shown that the node exists.
    doc_node_mut_opt(doc, target)->exposed = exposed;
    Json out = Json::object();
    out["id"] = comp_id_json(target);
    out["exposed"] = exposed;
    return out;
}

CmdResult cmd_component_list(const CmdCtx& ctx, const Json&) {
    const Document& doc = *ctx.tab->document;
    // Instance counts from one pass over the document.
    std::unordered_map<NodeId, std::uint64_t> counts;
    std::vector<const Node*> assets;
    for (const auto& [id, n] : doc.nodes) {
        // Counted under the main's id, nested instances included. Instances of a deleted main are
        // counted too, but no row ever reads that entry.
        if (const InstanceKind* k = n->as<InstanceKind>()) ++counts[k->component];
        if (n->is<ComponentKind>() || n->is<ComponentSetKind>()) assets.push_back(n.get());
    }
    // Asked once for the whole list, so that a document without a library store skips the library
    // lookup for each row.
    const bool has_store = doc_valid_library_store(doc).has_value();
    Json rows = Json::array();
    rows.get_ref<Json::array_t&>().reserve(assets.size());
    for (const Node* n : assets) {
        const NodeId id = n->id;
        Json row = Json::object();
        row["id"] = comp_id_json(id);
        row["name"] = n->name;
        row["type"] = n->is<ComponentKind>() ? "COMPONENT" : "COMPONENT_SET";
        LibAssetPlace place = lib_asset_place(doc, id);
        row["page"] = place.page ? comp_id_json(*place.page) : Json();
        auto it = counts.find(id);
        // A component without instances has no entry in the map and is listed with 0.
        row["instances"] = it == counts.end() ? std::uint64_t{0} : it->second;
        Json folder = Json::array();
        for (std::string& f : place.folders) folder.push_back(std::move(f));
        row["folder"] = std::move(folder);
        row["label"] = std::move(place.name);
        if (has_store)
            if (auto library = library_name_of(doc, id)) {
                // For a library copy the page set above is replaced by null, and the library's
                // name is given instead.
                row["library"] = *library;
                row["page"] = Json();
            }
        rows.push_back(std::move(row));
    }
    return rows;
}

CmdResult cmd_component_hide_when_publishing(const CmdCtx& ctx, const Json& args) {
    auto targets = ctx.target_ids(kHide, args);
    if (!targets) return std::unexpected(targets.error());
    Document& doc = ctx.doc();
    std::vector<NodeId> assets;
    // Each target is traced to the component or set it belongs to, and each of those is kept once,
    // so two layers of one component rename it a single time. All targets are checked before the
    // first rename.
    for (NodeId id : *targets) {
        const auto root = lib_asset_root(doc, id);
        if (!root)
            return std::unexpected(
                cmd_error_owned(kHide, fmt::format("{} isn't a component, a component set or a layer in one", id)));
        if (doc_is_in_library_store(doc, *root))
            return std::unexpected(CmdError::unavailable(
                std::string(kHide), "library components, styles and variables can't be edited in this file: edit them "
                                    "in their library file and publish it"));
        if (std::ranges::find(assets, *root) == assets.end()) assets.push_back(*root);
    }
    const auto on = cmd_arg_bool_given(kHide, args, "on");
    if (!on) return std::unexpected(on.error());
    std::optional<bool> hide = *on;
    // Without `on` the names decide for all assets together. With `.Card` and `Button` one is
    // still showing, so both are set to hidden; with `.Card` and `_Base` none is showing, so both
    // are shown again.
    if (!hide)
        hide = std::ranges::any_of(assets, [&](NodeId id) {
            const std::string& name = doc_node(doc, id)->name;
            return !(name.starts_with('.') || name.starts_with('_'));
        });
    Json ids = Json::array();
    for (NodeId id : assets) {
        Node* w = doc_node_mut_opt(doc, id);
        w->name = lib_hidden_asset_name(w->name, *hide);
        ids.push_back(comp_id_json(id));
    }
    Json out = Json::object();
    out["ids"] = std::move(ids);
    out["hidden"] = *hide;
    return out;
}

}  // namespace zelto
