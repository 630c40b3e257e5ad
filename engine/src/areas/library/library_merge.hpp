#pragma once
// Library copies that travel with layers from another document: on a paste from the clipboard and
// on a file import. The caller has copied the layers already and hands over its layer map (other
// document's id -> this document's id).
#include <expected>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "zelto/document/document.hpp"
#include "zelto/engine/cmd_error.hpp"

namespace zelto {

using LibNodeMap = std::map<NodeId, NodeId>;

// Copies the other document's library copies (those under `roots`, or all) onto this document's
// store page, or reuses this document's copies of the same assets whatever their versions, and points
// the arrived layers at them. Answers the other document's copy ids -> this document's ids.
[[nodiscard]] std::expected<LibNodeMap, CmdError> lib_bring_library_copies(Document& doc, const Document& other,
                                                                         const LibNodeMap& layers,
                                                                         const std::set<NodeId>* roots);
// The imported document's copies, link records and enabled libraries join this document's.
[[nodiscard]] CmdStatus lib_merge_imported_libraries(Document& doc, const Document& imported, const LibNodeMap& layers);
// Pasted instances find their main components: this file's own library leads back to its own
// components, other libraries' copies come along, a source that publishes a library gives its
// components through that library, and anything else points at an id that names no layer.
[[nodiscard]] CmdStatus lib_paste_from_document(Document& doc, const Document& source,
                                                const std::optional<std::string>& source_path, const LibNodeMap& layers);

}  // namespace zelto
