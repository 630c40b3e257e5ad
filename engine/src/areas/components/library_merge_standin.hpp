#pragma once
// Stand-in for the library module's merge of an imported document's library data, until that
// module is part of the build: a document without library data merges as nothing, any other fails
// clearly instead of dropping the data.
#include <cstdint>
#include <expected>
#include <map>

#include "zelto/document/document.hpp"
#include "zelto/engine/cmd_error.hpp"

namespace zelto {

[[nodiscard]] CmdStatus lib_merge_document_libraries(Document& target, const Document& imported,
                                                     const std::map<NodeId, NodeId>& ids);

}  // namespace zelto
