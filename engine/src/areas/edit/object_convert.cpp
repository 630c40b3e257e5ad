// Converting frames to groups and groups to frames in place: every target is checked before the
// first change, so one refused layer leaves the whole selection as it was.
#include <fmt/format.h>

#include "shared/edit_targets.hpp"
#include "object.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/args.hpp"
#include "core/cmd_error_doc.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/routines/component_queries.hpp"
#include "zelto/layout/node_size.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

namespace {

// Written to follow a quoted layer name, as cmd_layer_error puts it together; the other reasons
// passed to it begin with "is" in the same way.
constexpr std::string_view kInInstance = "is inside an instance: edit its main component, or detach the instance";

// What only a frame has goes; effects, text styles and opacity or visibility bindings stay.
void strip_to_group(Node& n) {
    // A fresh GroupKind replaces the frame's kind, along with whatever that kind held.
    n.kind = GroupKind{};
    if (n.layout()) n.layout_mut().reset();
    n.clip = false;
    n.overflow = Overflow::none;
    n.set_fills({});
    n.set_strokes({});
    n.set_grids({});
    n.set_guides({});
    n.set_corners(Corners{});
    // The style references are copied, edited and set back as one. Fill, stroke and grid go
    // because their lists were emptied above; a reference left behind would still name a style for
    // something the group no longer has.
    StyleRefs styles = n.styles();
    styles.fill.reset();
    styles.stroke.reset();
    styles.grid.reset();
    n.set_styles(std::move(styles));
    // Built anew from the keys to keep, so a binding under any other key is dropped unless it is
    // added to this test.
    TextMap bound;
    for (const auto& [key, value] : n.bound())
        if (key == "opacity" || key == "visible") bound.emplace(key, value);
    n.set_bound(std::move(bound));
}

}  // namespace

CmdError cmd_layer_error(std::string_view cmd, const Node& layer, std::string_view reason) {
    return cmd_error_owned(cmd, fmt::format("\"{}\" {}", layer.name, reason));
}

// Works in two passes: the first reads and refuses, the second writes. Targets that already are of
// the wanted kind pass the checks but are not listed for change.
CmdResult cmd_convert_container(DocTab* tab, const Json& args, std::string_view cmd, bool to_frame) {
    auto targets = cmd_target_ids(cmd, tab, args);
    if (!targets) return std::unexpected(targets.error());
    if (!tab) return std::unexpected(CmdError::no_document());

    const Document& before = *tab->document;
    std::vector<NodeId> listed;
    for (NodeId id : *targets) {
        const Node* n = doc_node(before, id);
        if (!n) return std::unexpected(CmdError::no_such_node(id));
        const bool frame = n->is<FrameKind>(), group = n->is<GroupKind>();
        if (frame || group) {
            // Tested before the kind is compared, so a layer inside an instance is refused even
            // when it already is what was asked for.
            if (comp_enclosing_instance(before, id)) return std::unexpected(cmd_layer_error(cmd, *n, kInInstance));
            // A group's box is fitted to its children below, so a frame without any can't become
            // one. An empty group may still become a frame.
            if (frame && !to_frame && n->children.empty())
                return std::unexpected(cmd_layer_error(cmd, *n, "is empty: a group needs layers"));
            // Only frames and groups get here, so the comparison picks those of the other kind:
            // with to_frame false a frame is listed and a group skipped, with to_frame true the
            // reverse.
            if (frame != to_frame) listed.push_back(id);
        } else if (n->is<ComponentKind>()) {
            return std::unexpected(cmd_layer_error(cmd, *n, "is a main component, which stays a frame"));
        } else if (n->is<InstanceKind>()) {
            return std::unexpected(
                cmd_layer_error(cmd, *n, "is an instance: its layers come from its main component (detach it first)"));
        } else {
            return std::unexpected(cmd_layer_error(cmd, *n, "is neither a frame nor a group"));
        }
    }

    Document& doc = doc_mut(*tab);
    for (NodeId id : listed) {
        auto n = doc_node_mut(doc, id);
        if (!n) return std::unexpected(cmd_error_from_doc(n.error()));
        if (to_frame) {
            (*n)->kind = FrameKind{};
            (*n)->clip = false;
            (*n)->set_fills({});
            (*n)->set_strokes({});
            // The new frame keeps the group's transform, size and children, so none of the steps
            // below for groups apply.
            continue;
        }
        strip_to_group(**n);
        // A copy, since the loop asks for writable records while walking the list.
        const std::vector<NodeId> children = (*n)->children;
        for (NodeId c : children) {
            auto child = doc_node_mut(doc, c);
            if (!child) return std::unexpected(cmd_error_from_doc(child.error()));
            (*child)->child_layout_mut().absolute = false;
        }
        // Runs once the kind, the layout and the children's flags are final, so sizing and fit
        // both see the finished group. The fit comes last and takes the box from the children, not
        // from the old frame's size.
        layout_normalize_sizing(doc, id);
        if (auto r = doc_fit_to_children(doc, id); !r) return std::unexpected(cmd_error_from_doc(r.error()));
    }
    Json out = Json::object();
    // Only the layers that changed: for a frame and a group converted to groups this holds the
    // frame's id alone, and with nothing to convert it is an empty list, still a success.
    out["ids"] = node_ids_json(listed);
    return out;
}

CmdResult cmd_object_convert_to_group(const CmdCtx& ctx, const Json& args) {
    return cmd_convert_container(ctx.tab, args, "object.convertToGroup", false);
}
CmdResult cmd_object_convert_to_frame(const CmdCtx& ctx, const Json& args) {
    return cmd_convert_container(ctx.tab, args, "object.convertToFrame", true);
}

}  // namespace zelto
