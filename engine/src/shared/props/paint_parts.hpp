#pragma once
// What the paint, stroke and corner keys of the applier share.
#include <optional>
#include <string>
#include <string_view>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/cmd_error.hpp"

namespace zelto {
struct PropCall;
}

namespace zelto::paint_keys {

struct KeyCtx {
    std::string_view cmd;
    Document& doc;
    NodeId id;
    const std::string& key;
};

// The key being applied by one call of the applier.
KeyCtx ctx_of(const PropCall& c);
CmdError bad(const KeyCtx& c, std::string msg);
// The node for writing, or NoSuchNode.
[[nodiscard]] std::expected<Node*, CmdError> node_of(const KeyCtx& c);

}  // namespace zelto::paint_keys
