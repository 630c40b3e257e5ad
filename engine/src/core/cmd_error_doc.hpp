#pragma once
// Document-model errors as command errors.
#include "zelto/document/doc_error.hpp"
#include "zelto/engine/cmd_error.hpp"

namespace zelto {

// "no such node" keeps its id; every other error becomes a Message with its own text.
CmdError cmd_error_from_doc(const DocError& e);

}  // namespace zelto
