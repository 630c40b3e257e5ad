// booleanOperation and operandOperation: a boolean group's operation, or an operand's own one.
#include "zelto/engine/props/prop_values.hpp"

#include "prop_families.hpp"

namespace zelto {

namespace {

constexpr std::string_view kBoolOpMessage =
    "booleanOperation / operandOperation: union|subtract|intersect|exclude (null: the group's, for operands)";

// The layer's own operation inside its boolean group; null gives it back to the group's.
[[nodiscard]] CmdStatus cmd_set_operand_op(std::string_view cmd, Document& doc, NodeId id, const Json& v) {
    // The direct parent must be a boolean group; a plain group in between makes the layer
    // ineligible.
    const Node* cur = doc_node(doc, id);
    if (!cur) return std::unexpected(CmdError::no_such_node(id));
    const Node* parent = cur->parent ? doc_node(doc, *cur->parent) : nullptr;
    if (!parent || !parent->is<BooleanOpKind>())
        return std::unexpected(prop_bad(cmd, "not a boolean group or a layer in one"));
    std::optional<BoolOp> op;
    // For null, op stays empty, and storing the empty optional below clears the layer's own
    // choice.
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

// Returns nullopt for keys outside this family, so the caller can try elsewhere; a filled result
// means the key was handled, successfully or not.
std::optional<CmdStatus> apply_boolean_key(std::string_view cmd, Document& doc, NodeId id, const Json& props,
                                           const std::string& key, const Json& value) {
    (void)props;
    if (key != "booleanOperation" && key != "operandOperation") return std::nullopt;
    if (key == "booleanOperation") {
        const Node* cur = doc_node(doc, id);
        if (!cur) return std::unexpected(CmdError::no_such_node(id));
        // On a boolean group, booleanOperation changes how the group combines its children. On
        // other layers it falls through and acts like operandOperation. For a boolean group nested
        // in another, operandOperation sets its role in the outer group and leaves its own
        // operation alone.
        if (cur->is<BooleanOpKind>()) {
            auto op = prop_enum<BoolOp>(value);
            if (!op) return std::unexpected(prop_bad(cmd, std::string(kBoolOpMessage)));
            auto n = prop_node_mut(doc, id);
            if (!n) return std::unexpected(n.error());
            (*(*n)->as_mut<BooleanOpKind>()).op = *op;
            return CmdStatus{};
        }
    }
    return cmd_set_operand_op(cmd, doc, id, value);
}

}  // namespace zelto
