/*
 * Picks the command error by testing which alternative the document error's variant holds.
 */
#include "core/cmd_error_doc.hpp"

namespace zelto {

CmdError cmd_error_from_doc(const DocError& e) {
    if (const auto* n = std::get_if<DocError::NoSuchNode>(&e.value)) return CmdError::no_such_node(n->id);
    return CmdError::message(e.message());
}

}  // namespace zelto
