/*
 * Neither the target nor the id map is read: the imported document's library data alone decides
 * between success and the error.
 */
#include "library_merge_standin.hpp"

#include "zelto/document/library.hpp"

namespace zelto {

CmdStatus lib_merge_document_libraries(Document&, const Document& imported, const std::map<NodeId, NodeId>&) {
    if (doc_libraries_is_empty(*imported.libraries)) return {};
    return std::unexpected(
        CmdError::message("importing the libraries of a file is not part of this build yet"));
}

}  // namespace zelto
