// The component area: a layer becomes a component; an instance is detached from its main.
#include "component.hpp"

#include <algorithm>

#include "zelto/doc/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/cmd_error_doc.hpp"
#include "zelto/engine/command_modules.hpp"
#include "zelto/engine/components/comp_groups.hpp"
#include "zelto/engine/components/comp_relink.hpp"
#include "zelto/engine/components/comp_structure.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/engine/tree_order.hpp"

namespace zelto {

namespace {

// These ids go into the target lookup and the error messages. The rows at the end spell the same
// ids out again, so a renamed command must be changed in both places.
constexpr std::string_view kCreate = "component.create";
constexpr std::string_view kDetach = "component.detach";

// Node ids leave as plain unsigned numbers, the same form in which the wrap command is given its
// ids.
Json id_json(NodeId id) { return Json(static_cast<std::uint64_t>(id)); }

// The frame that `object.frameSelection` wraps the layers in.
std::expected<NodeId, CmdError> wrap_in_frame(Engine& e, const std::vector<NodeId>& ids) {
    // Finds the wrap command by its id and calls its handler directly, so the layers are wrapped
    // exactly as that command would do it. A row without a handler counts as not found.
    const CommandSpec* wrap = nullptr;
    // Static because a pointer to one of its rows is kept and used after the loop; it also means
    // the list is built only once.
    static const std::vector<CommandSpec> structure = cmd_structure_list();
    for (const CommandSpec& row : structure)
        if (row.id == "object.frameSelection" && row.handler) wrap = &row;
    if (!wrap) return std::unexpected(CmdError::message("frame selection unavailable"));
    Json args = Json::object();
    args["ids"] = Json::array();
    for (NodeId id : ids) args["ids"].push_back(id_json(id));
    auto r = wrap->handler(e, args);
    if (!r) return std::unexpected(r.error());
    // The object test comes first, so that the key is only looked up in a result that is an
    // object. A result without a readable id gives an empty optional and fails below.
    auto frame = r->is_object() && r->contains("id") ? cmd_json_node_id((*r)["id"]) : std::nullopt;
    if (!frame) return std::unexpected(CmdError::message("wrap failed"));
    return *frame;
}

}  // namespace

// Settles on one layer to convert, either the single frame or group chosen or a new frame around
// the chosen layers, and then replaces its kind. The result is selected and its id returned.
CmdResult cmd_component_create(Engine& e, const Json& args) {
    if (!e.active_tab()) return std::unexpected(CmdError::no_document());
    auto targets = cmd_target_ids(kCreate, e, args);
    if (!targets) return std::unexpected(targets.error());
    {
        // Every target is checked before the first change, so one layer inside an instance refuses
        // the whole request and leaves the document untouched.
        const Document& doc = *e.active_tab()->document;
        for (NodeId id : *targets)
            if (comp_is_inside_instance(doc, id))
                return std::unexpected(
                    CmdError::unavailable(std::string(kCreate), "layers inside an instance can't become components"));
    }
    std::vector<NodeId> top;
    {
        const Document& doc = *e.active_tab()->document;
        // Keeps a target only if none of its ancestors is a target, and only once. For a frame, a
        // child of it and the same frame again, just the frame remains, so it is converted
        // directly and not wrapped.
        for (NodeId id : *targets) {
            const std::vector<NodeId> up = doc_ancestor_ids(doc, id);
            const bool below = std::ranges::any_of(
                up, [&](NodeId a) { return std::ranges::find(*targets, a) != targets->end(); });
            if (!below && std::ranges::find(top, id) == top.end()) top.push_back(id);
        }
        // Sorted by place in the tree, so the wrap does not depend on the order in which the
        // layers were selected.
        top = cmd_ids_in_tree_order(doc, top);
    }
    NodeId target = 0;
    const Node* only = top.size() == 1 ? doc_node(*e.active_tab()->document, top.front()) : nullptr;
    // A lone frame or group is converted in place and keeps its id. A lone layer of another kind,
    // such as a text, is wrapped like a group of several layers.
    if (only && (only->is<FrameKind>() || only->is<GroupKind>())) {
        target = top.front();
    } else {
        auto frame = wrap_in_frame(e, top);
        if (!frame) return std::unexpected(frame.error());
        target = *frame;
        // The document is taken only after the wrap, because the wrap handler works through the
        // engine and has changed the tree by then.
        Document& doc = doc_mut(*e.active_tab());
        std::string name;
        // A single wrapped layer passes its name on to the component. With several layers there is
        // no one name to take, so the frame keeps the name it got from the wrap.
        if (top.size() == 1)
            if (const Node* n = doc_node(doc, top.front())) name = n->name;
        // The wrapping frame loses its fills, so that it does not paint a background behind the
        // layers.
        auto w = doc_node_mut(doc, target);
        if (!w) return std::unexpected(cmd_error_from_doc(w.error()));
        (*w)->set_fills({});
        if (!name.empty()) (*w)->name = name;
    }
    // Both paths meet here and fetch the node again by id, so no pointer from before the wrap is
    // used.
    Document& doc = doc_mut(*e.active_tab());
    auto w = doc_node_mut(doc, target);
    if (!w) return std::unexpected(cmd_error_from_doc(w.error()));
    Node& n = **w;
    // A group keeps the look of a group once it is a component: no fill of its own, no clipping of
    // its children and a blend mode that passes through. This must come before the kind is
    // replaced, since the test would no longer find a group afterwards.
    if (n.is<GroupKind>()) {
        n.set_fills({});
        n.clip = false;
        n.blend = BlendMode::passThrough;
    }
    // Starts from an empty component kind, so no data held in the old frame or group kind is
    // carried over.
    n.kind = KindBox<ComponentKind>(ComponentKind{});
    engine_set_selection(e, {target});
    Json out = Json::object();
    out["id"] = id_json(target);
    return out;
}

// Turns each targeted instance into a plain frame and passes over targets that are missing or of
// another kind. The ids of those converted are selected and returned.
CmdResult cmd_component_detach(Engine& e, const Json& args) {
    if (!e.active_tab()) return std::unexpected(CmdError::no_document());
    auto targets = cmd_target_ids(kDetach, e, args);
    if (!targets) return std::unexpected(targets.error());
    std::vector<NodeId> detached;
    for (NodeId id : *targets) {
        Document& doc = doc_mut(*e.active_tab());
        const Node* n = doc_node(doc, id);
        if (!n || !n->is<InstanceKind>()) continue;
        // An instance within another instance is refused here, since its content belongs to the
        // outer one. Once the outer instance has become a frame, the inner one can be detached by
        // a further command.
        if (comp_is_inside_instance(doc, id))
            return std::unexpected(CmdError::unavailable(
                std::string(kDetach), "a nested instance can't be detached on its own: detach the outer instance first"));
        // Runs while the layer is still an instance, and the ids it returns are kept for the
        // relinking, which has to wait until the layer is a frame.
        const std::vector<NodeId> nested = comp_detach_level(doc, id, id);
        // Fetched after the level has been detached, so the pointer does not predate that change
        // to the document.
        Node* w = doc_node_mut_opt(doc, id);
        w->kind = FrameKind{};
        w->source.reset();
        // Removes what tied the layer to its main component: overrides, the reference to the main
        // component and bindings to component properties. Other bindings stay. Each part is tested
        // first, so the writing accessors are called only when there is something to remove.
        if (!w->overrides().empty()) w->set_overrides({});
        if (w->prop_refs().contains("mainComponent")) w->prop_refs_mut().erase("mainComponent");
        if (std::ranges::any_of(w->bound(), [](const auto& kv) { return comp_is_property_binding(kv.first); }))
            std::erase_if(w->bound_mut(), [](const auto& kv) { return comp_is_property_binding(kv.first); });
        // Comes last, when the outer layer is already a frame without its source and overrides, so
        // the inner instances are relinked against the finished state.
        for (NodeId inner : nested) comp_relink_instance(doc, inner);
        detached.push_back(id);
    }
    // Reached with an empty list when no target was an instance, which would otherwise look like a
    // success that changed nothing.
    if (detached.empty()) return std::unexpected(CmdError::unavailable(std::string(kDetach), "select an instance"));
    engine_set_selection(e, detached);
    Json out = Json::object();
    out["ids"] = Json::array();
    for (NodeId id : detached) out["ids"].push_back(id_json(id));
    return out;
}

// The span refers to a static table and stays valid for the rest of the program. Create and detach
// have handlers here; the playground row has a null one, and its flag is false because it works on
// a copy.
std::span<const CommandSpec> component_rows() {
    static const CommandSpec kRows[] = {
        {"component.create", "Create component",
         "{ids?}  (one frame/group becomes a component; several layers are wrapped in one)", cmd_component_create,
         true},
        {"component.detach", "Detach instance", "{ids?}", cmd_component_detach, true},
        // Gathered with the inspection rows; its handler comes with the code generation of components.
        {"component.playground", "Component playground", R"~({id? (an instance, a component or a component set; default the selection), properties? {name: value} (variant, boolean, text and instance-swap properties, as instance.setProperties takes them), language? css|html|react|swiftui|compose (default react), path? (write the preview there as a PNG), scale? (the PNG's, default 2)} → {component, properties: [{name, type, options?, value}], language, code, width, height, path?}  the component with those property values, tried on a copy: its code and its look. Nothing in the document changes)~", nullptr, false},
    };
    return kRows;
}

}  // namespace zelto
