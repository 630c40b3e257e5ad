// Boolean groups by command: one group changes its operation, operands change their own, anything
// else is wrapped in a new boolean group.
#include <algorithm>
#include <array>

#include "boolean.hpp"
#include "areas/vector/vector_ops.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/enum_names.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/catalogue.hpp"
#include "areas/edit/structure.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/doc_tab.hpp"

namespace zelto {

namespace {

// Indexed by the numeric value of BoolOp, so the order here must follow the enum.
constexpr std::array<std::string_view, 4> kOpLabels = {"Union", "Subtract", "Intersect", "Exclude"};

std::string_view op_word(BoolOp op) { return doc_enum_name(op); }

// Null both for a missing id and for a layer of another kind.
const BooleanOpKind* bool_group(const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    return n ? n->as<BooleanOpKind>() : nullptr;
}

// The group holding the layer when that is a boolean group.
const BooleanOpKind* parent_group(const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    return n && n->parent ? bool_group(doc, *n->parent) : nullptr;
}

// Clears the own operations of the group's children; only children that carry one are written.
[[nodiscard]] CmdStatus clear_child_ops(Document& doc, NodeId group) {
    // A copy, so the loop doesn't depend on the group's record while its children are opened for
    // writing. The group itself must exist; both callers check that first.
    const std::vector<NodeId> children = doc_node(doc, group)->children;
    for (NodeId c : children) {
        const Node* child = doc_node(doc, c);
        if (!child) return std::unexpected(CmdError::no_such_node(c));
        if (child->bool_op) doc_node_mut_opt(doc, c)->bool_op.reset();
    }
    return {};
}

[[nodiscard]] CmdResult bool_union(const CmdCtx& ctx, const Json& a) { return cmd_boolean_op(ctx.tab, "bool.union", a, BoolOp::union_); }
[[nodiscard]] CmdResult bool_subtract(const CmdCtx& ctx, const Json& a) {
    return cmd_boolean_op(ctx.tab, "bool.subtract", a, BoolOp::subtract);
}
[[nodiscard]] CmdResult bool_intersect(const CmdCtx& ctx, const Json& a) {
    return cmd_boolean_op(ctx.tab, "bool.intersect", a, BoolOp::intersect);
}
[[nodiscard]] CmdResult bool_exclude(const CmdCtx& ctx, const Json& a) {
    return cmd_boolean_op(ctx.tab, "bool.exclude", a, BoolOp::exclude);
}

}  // namespace

std::string_view cmd_boolean_op_label(BoolOp op) { return kOpLabels[static_cast<std::size_t>(op)]; }

// Only a name equal to one of the labels follows the operation: "Union" turns into "Subtract",
// while "Logo" or "Union 2" is kept as the user's own.
std::string cmd_boolean_group_name(std::string_view name, BoolOp op) {
    for (std::string_view label : kOpLabels)
        if (name == label) return std::string(cmd_boolean_op_label(op));
    return std::string(name);
}

// One boolean group answers with its own operation, even when it is itself an operand of another.
// Otherwise each layer must be an operand and all must agree; an empty list, an outsider or a
// disagreement gives none.
std::optional<BoolOp> cmd_boolean_current_op(const Document& doc, const std::vector<NodeId>& ids) {
    if (ids.empty()) return std::nullopt;
    if (ids.size() == 1)
        if (const BooleanOpKind* g = bool_group(doc, ids.front())) return g->op;
    std::optional<BoolOp> out;
    for (NodeId id : ids) {
        const BooleanOpKind* g = parent_group(doc, id);
        if (!g) return std::nullopt;
        // An operand without its own operation follows its group: in a union group, a plain layer
        // counts as union, so together with a sibling set to subtract the result is none.
        const BoolOp effective = doc_node(doc, id)->bool_op.value_or(g->op);
        if (out && *out != effective) return std::nullopt;
        out = effective;
    }
    return out;
}

// The cases are tried in a fixed order: a single boolean group, then operands only, then wrapping.
// The result's shape depends on the case: `id` with `operation`, `ids` with `operation`, or
// whatever the wrapping returns.
CmdResult cmd_boolean_op(DocTab* tab, std::string_view cmd, const Json& args, BoolOp op) {
    auto targets = cmd_target_ids(cmd, tab, args);
    if (!targets) return std::unexpected(targets.error());
    if (!tab) return std::unexpected(CmdError::no_document());
    const Document& before = *tab->document;

    // Tested before the operand case, so a boolean group nested in another changes its own
    // operation and not how it combines with its siblings.
    if (targets->size() == 1 && bool_group(before, targets->front())) {
        const NodeId id = targets->front();
        Document& doc = doc_mut(*tab);
        Node* g = doc_node_mut_opt(doc, id);
        if (!g) return std::unexpected(CmdError::no_such_node(id));
        g->as_mut<BooleanOpKind>()->op = op;
        g->name = cmd_boolean_group_name(g->name, op);
        // A child's own operation takes precedence over the group's, so leftovers would keep those
        // children from following the new one.
        if (auto ok = clear_child_ops(doc, id); !ok) return std::unexpected(ok.error());
        Json out = Json::object();
        out["id"] = id;
        out["operation"] = op_word(op);
        return out;
    }

    // A single target outside a boolean group sends the whole list to the wrapping below. The test
    // reads the document without opening it for writing.
    const bool operands = std::ranges::all_of(*targets, [&](NodeId id) { return parent_group(before, id) != nullptr; });
    if (operands) {
        Document& doc = doc_mut(*tab);
        Json list = Json::array();
        for (NodeId id : *targets) {
            // Read for each target, since the targets may sit in different groups.
            const BoolOp group_op = parent_group(doc, id)->op;
            Node* n = doc_node_mut_opt(doc, id);
            // An operation equal to the group's is stored as none, so the layer goes on following
            // the group if that changes later. In a subtract group, choosing subtract clears the
            // layer's own operation and choosing intersect stores it.
            if (op == group_op) {
                n->bool_op.reset();
            } else {
                n->bool_op = op;
            }
            list.push_back(id);
        }
        Json out = Json::object();
        out["ids"] = std::move(list);
        out["operation"] = op_word(op);
        return out;
    }

    // The cast needs the WrapKind values of the four operations to equal those of BoolOp. The
    // wrapping gets the original arguments, `name` included, and not the targets found above.
    auto wrapped = cmd_wrap_layers(tab, args, static_cast<WrapKind>(op));
    if (!wrapped) return wrapped;
    const Json* id_value = wrapped->is_object() ? cmd_arg_value_opt(*wrapped, "id") : nullptr;
    // A result without a usable id is passed on unchanged, with no children cleared.
    if (const auto group = id_value ? cmd_json_node_id(*id_value) : std::nullopt) {
        Document& doc = doc_mut(*tab);
        if (!doc_node(doc, *group)) return std::unexpected(CmdError::no_such_node(*group));
        // Wrapped layers can still carry an operation from an earlier group; cleared, they all
        // follow the new one.
        if (auto ok = clear_child_ops(doc, *group); !ok) return std::unexpected(ok.error());
    }
    return wrapped;
}

std::span<const CommandSpec> bool_rows() {
    static constexpr std::string_view kHelp =
        "{ids?, name? (a new boolean group's)} — layers inside boolean groups: sets their own operation (how each combines with the operands "
        "below it); one boolean group: sets its operation (every operand follows it); otherwise wraps the layers in "
        "a new boolean group";
    // The first four rows share one help text because a single command decides between the three
    // cases; flattening goes straight to the vector area's handler.
    static const CommandSpec kRows[] = {
        {"bool.union", "Union selection", kHelp, bool_union, true, {}, 5110},
        {"bool.subtract", "Subtract selection", kHelp, bool_subtract, true, {}, 5120},
        {"bool.intersect", "Intersect selection", kHelp, bool_intersect, true, {}, 5130},
        {"bool.exclude", "Exclude selection", kHelp, bool_exclude, true, {}, 5140},
        {"bool.flatten", "Flatten boolean", "{ids?}", cmd_vector_flatten, true, {}, 5150},
    };
    return kRows;
}

}  // namespace zelto
