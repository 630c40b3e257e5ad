// booleanOperation and operandOperation: a boolean group's operation, or an operand's own one.
#include "zelto/base/json.hpp"
#include "shared/props/prop_values.hpp"

#include "boolean_keys.hpp"

namespace zelto {

namespace {

constexpr std::string_view kBoolOpMessage =
    "booleanOperation / operandOperation: union|subtract|intersect|exclude (null: the group's, for operands)";

// The layer's own operation inside its boolean group; null gives it back to the group's.
[[nodiscard]] CmdStatus cmd_set_operand_op(std::string_view cmd, Document& doc, NodeId id, const Json& v) {
    // The checks read through a const pointer and the mutable node is fetched after them, so a
    // refused value leaves the layer untouched.
    const Node* cur = doc_node(doc, id);
    if (!cur) return std::unexpected(CmdError::no_such_node(id));
    const Node* parent = cur->parent ? doc_node(doc, *cur->parent) : nullptr;
    if (!parent || !parent->is<BooleanOpKind>())
        return std::unexpected(prop_bad(cmd, "not a boolean group or a layer in one"));
    // Stays empty for null, and storing the empty value is what hands the choice back to the
    // group.
    std::optional<BoolOp> op;
    if (!v.is_null()) {
        op = prop_enum<BoolOp>(v);
        if (!op) return std::unexpected(prop_bad(cmd, std::string(kBoolOpMessage)));
    }
    auto n = prop_node_mut(doc, id);
    if (!n) return std::unexpected(n.error());
    (*n)->bool_op = op;
    return {};
}

}  // namespace

// For a boolean group this writes the operation on its kind data, the one its operands fall back
// to. For another layer it writes `bool_op` on the node, and there null is accepted as a reset.
CmdStatus prop_apply_boolean_operation(const PropCall& c) {
    const Node* cur = doc_node(c.doc, c.id);
    if (!cur) return std::unexpected(CmdError::no_such_node(c.id));
    if (!cur->is<BooleanOpKind>()) return cmd_set_operand_op(c.cmd, c.doc, c.id, c.value);
    auto op = prop_enum<BoolOp>(c.value);
    if (!op) return std::unexpected(prop_bad(c.cmd, std::string(kBoolOpMessage)));
    auto n = prop_node_mut(c.doc, c.id);
    if (!n) return std::unexpected(n.error());
    (*(*n)->as_mut<BooleanOpKind>()).op = *op;
    return {};
}

// A boolean group nested in another is an operand too: this key sets its `bool_op` there, while
// booleanOperation on the same node sets what it does with its own layers.
CmdStatus prop_apply_operand_operation(const PropCall& c) { return cmd_set_operand_op(c.cmd, c.doc, c.id, c.value); }

}  // namespace zelto
