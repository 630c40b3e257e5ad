#pragma once
// Copies of library assets in a file: styles, variables with their collections, and components with
// everything they need, each tied to its library asset by a link record. Imports change the document
// the command works on; a failing command puts the previous one back.
#include <expected>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "zelto/document/document.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/library/library_cache.hpp"

namespace zelto {

using LibIdTextMap = std::map<std::string, std::string>;
struct LibVariableMaps {
    LibIdTextMap variables;
    LibIdTextMap collections;
};

// "{library}:{asset}", then "#2", "#3", … until an id nobody holds.
template <class Taken>
std::string lib_local_id(std::string_view library, std::string_view asset, Taken taken) {
    std::string base = std::string(library) + ":" + std::string(asset);
    if (!taken(base)) return base;
    for (std::uint64_t n = 2;; ++n) {
        std::string id = base + "#" + std::to_string(n);
        if (!taken(id)) return id;
    }
}

// The record replaces the first of the same library and key, else is appended.
void lib_put_imported_record(std::vector<ImportedRecord>& list, ImportedRecord record);
void lib_copy_missing_images(Document& doc, const Document& library, const std::set<std::string>& keys);

// Library style id -> local id. Variables the styles bind come along; `bound` is remapped to them.
LibIdTextMap lib_import_styles(Document& doc, const PublishedLibrary& library, const std::set<std::string>& ids,
                               bool update);
LibVariableMaps lib_import_variables(Document& doc, const PublishedLibrary& library,
                                     const std::set<std::string>& variable_ids,
                                     const std::set<std::string>& collection_ids, bool update);

// Library node id -> local node id for every layer of the assets copied or reused. `closures`, when
// given, are the library's remembered dependencies (the cache entry's that holds it).
[[nodiscard]] std::expected<std::map<NodeId, NodeId>, CmdError> lib_import_components(
    Document& doc, const PublishedLibrary& library, const std::vector<NodeId>& ids, bool update,
    LibClosureMemo* closures = nullptr);
// The local copy of the layer when its component and everything it needs are copied in already (an
// import would copy nothing): found in the components' own records, without the map of every layer.
std::optional<NodeId> lib_imported_copy(const Document& doc, const PublishedLibrary& library, NodeId id,
                                        LibClosureMemo* closures = nullptr);
// Points a copied layer at local things only.
void lib_remap_copied_node(Node& node, const Document& library, const std::map<NodeId, NodeId>& ids,
                           const LibIdTextMap* styles, const LibVariableMaps* variables);

}  // namespace zelto
