#pragma once
// Pieces shared by the edit commands: the loop of those that change each target layer the same
// way, and the id lists they answer.
#include <string_view>
#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

// Selects the layers a command made and answers {"ids": [...]}.
Json select_made_layers(DocTab& tab, const std::vector<NodeId>& ids);

// Edits every target through `edit(node)`; the document is taken for writing first and a missing
// target fails the whole command.
template <class Edit>
[[nodiscard]] CmdResult edit_each_target(DocTab* tab, const Json& args, std::string_view cmd, Edit edit) {
    auto ids = cmd_target_ids(cmd, tab, args);
    if (!ids) return std::unexpected(ids.error());
    if (!tab) return std::unexpected(CmdError::no_document());
    Document& doc = doc_mut(*tab);
    for (NodeId id : *ids) {
        Node* n = doc_node_mut_opt(doc, id);
        if (!n) return std::unexpected(CmdError::no_such_node(id));
        edit(*n);
    }
    return cmd_ok();
}

}  // namespace zelto
