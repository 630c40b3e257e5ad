#pragma once
// A component tried with other property values on a scratch copy of the document: the open document
// is only read, and nothing reaches its undo history or command log.
#include <expected>
#include <memory>
#include <optional>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/cmd_error.hpp"

namespace zelto {

struct PlaygroundResult {
    std::shared_ptr<const Document> document;  // the scratch engine's document after the edits
    NodeId instance = 0;
};

// Makes a scratch engine on a copy of `doc`, creates an instance of the target (a component, a
// set's default variant, or an instance's main component) far off the page and sets the values
// over the instance's own ones.
[[nodiscard]] std::expected<PlaygroundResult, CmdError> dev_component_playground(const Document& doc, NodeId target,
                                                                                 const std::optional<Json>& values);

}  // namespace zelto
