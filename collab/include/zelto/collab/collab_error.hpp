#pragma once
// The error of every store operation.
#include <string>
#include <variant>

#include "zelto/collab/position_key.hpp"
#include "zelto/document/node_id.hpp"

namespace zelto {

struct CollabNoSuchNode {
    NodeId id = 0;
    friend bool operator==(const CollabNoSuchNode&, const CollabNoSuchNode&) = default;
};
struct CollabMessage {
    std::string text;
    friend bool operator==(const CollabMessage&, const CollabMessage&) = default;
};
// The JSON encoder's message.
struct CollabEncode {
    std::string text;
    friend bool operator==(const CollabEncode&, const CollabEncode&) = default;
};
struct CollabDecode {
    std::string text;
    friend bool operator==(const CollabDecode&, const CollabDecode&) = default;
};
struct CollabProtocol {
    std::string text;
    friend bool operator==(const CollabProtocol&, const CollabProtocol&) = default;
};
using CollabError = std::variant<CollabNoSuchNode, CollabMessage, CollabEncode, CollabDecode, CollabProtocol>;

// "no such node 42", the message itself, "can't encode: …", "can't decode: …", "protocol error: …".
std::string collab_error_text(const CollabError& e);
// A key error met by a store operation: its text as the message.
CollabError collab_error_of(const PositionKeyError& e);

}  // namespace zelto
