#pragma once
// The tree operations' error, apart from the document: a file that only turns one into text or another error
// reads this alone.
#include <string>
#include <variant>

#include "zelto/document/node_id.hpp"

namespace zelto {

// Error of the tree operations.
struct DocError {
    struct NoSuchNode {
        NodeId id = 0;
        friend bool operator==(const NoSuchNode&, const NoSuchNode&) = default;
    };
    struct CantContainChildren {
        NodeId id = 0;
        friend bool operator==(const CantContainChildren&, const CantContainChildren&) = default;
    };
    struct WouldCreateCycle {
        NodeId node = 0;
        NodeId parent = 0;
        friend bool operator==(const WouldCreateCycle&, const WouldCreateCycle&) = default;
    };
    struct Other {
        std::string text;
        friend bool operator==(const Other&, const Other&) = default;
    };
    std::variant<NoSuchNode, CantContainChildren, WouldCreateCycle, Other> value;

    static DocError no_such_node(NodeId id) { return {NoSuchNode{id}}; }
    static DocError cant_contain_children(NodeId id) { return {CantContainChildren{id}}; }
    static DocError would_create_cycle(NodeId node, NodeId parent) { return {WouldCreateCycle{node, parent}}; }
    static DocError other(std::string text) { return {Other{std::move(text)}}; }

    template <class V>
    bool is() const {
        return std::holds_alternative<V>(value);
    }
    // "no such node 42", "7 can't contain children", ...
    std::string message() const;
    friend bool operator==(const DocError&, const DocError&) = default;
};

}  // namespace zelto
