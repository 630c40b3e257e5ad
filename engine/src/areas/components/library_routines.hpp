#pragma once
// Shared steps of the library commands and of copying assets between documents: resolving a
// library reference, which import records travel or have updates, the version a component is
// published under, and pairing old and new assets. Only the reference lookup fails.
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

// Whether an import record of another document is carried into the target: the target has its
// local copy and no record of the same library and key.
bool lib_import_record_carry(const ImportedRecord& record, const std::vector<Style>& target_locals,
                             const std::vector<ImportedRecord>& target_records);
bool lib_import_record_carry(const ImportedRecord& record, const VariableList& target_locals,
                             const std::vector<ImportedRecord>& target_records);
bool lib_import_record_carry(const ImportedRecord& record, const std::vector<Collection>& target_locals,
                             const std::vector<ImportedRecord>& target_records);

// Whether the local copy of an import record of this library has a newer version in the manifest.
bool lib_update_available(const ImportedRecord& record, std::string_view library, const std::vector<Style>& locals,
                          const std::vector<LibraryStyle>& manifest);
bool lib_update_available(const ImportedRecord& record, std::string_view library,
                          const VariableList& locals, const std::vector<LibraryVariable>& manifest);
bool lib_update_available(const ImportedRecord& record, std::string_view library,
                          const std::vector<Collection>& locals, const std::vector<LibraryCollection>& manifest);

// Whether a library variable of a collection this document extends has no local copy yet.
bool lib_new_extended_variable(const LibraryVariable& variable, const std::set<std::string>& extended,
                               std::string_view library, const std::vector<ImportedRecord>& records,
                               const VariableList& locals);

// The previous publish of a document: its asset list and its document as published.
struct PreviousPublish {
    const std::vector<LibraryAsset>* assets = nullptr;
    const Document* document = nullptr;
};
// The manifest entry of a component or set: the previous version when its subtree is unchanged
// (moving it does not count), else this publish's version.
std::optional<LibraryAsset> lib_publish_asset_entry(NodeId id, const Document& doc,
                                                    std::optional<PreviousPublish> previous, std::uint64_t version,
                                                    const std::set<NodeId>& published);

using LibIdName = std::pair<std::string, std::string>;
std::optional<std::pair<std::string, std::string>> lib_pair_by_name(const LibIdName& asset,
                                                                    const std::vector<LibIdName>& candidates);
// (local collection id, target collection id) for the first published target collection of the
// same name.
std::optional<std::pair<std::string, std::string>> lib_pair_collection(
    const ImportedRecord& record, const std::vector<Collection>& locals, const std::vector<Collection>& target,
    const std::vector<LibraryCollection>& manifest);

using LibIdMap = std::map<std::string, std::string>;
// x -> (x, map[x]).
std::optional<std::pair<std::string, std::string>> lib_map_pair(const std::string& x, const LibIdMap& map);
// (a, b) -> (a, map[b]).
std::optional<std::pair<std::string, std::string>> lib_map_pair(const std::pair<std::string, std::string>& p,
                                                                const LibIdMap& map);
// (a, b) -> (map[a], b).
std::optional<std::pair<std::string, std::string>> lib_map_pair_first(
    const std::pair<std::string, std::string>& p, const LibIdMap& map);

// What a publishing command may name in `include` or `exclude`: local components and component
// sets, styles and variable collections.
struct LibPublishCandidates {
    std::vector<NodeId> components;
    std::vector<std::string> styles;
    std::vector<std::string> collections;
};
struct LibPublishSelection {
    std::vector<NodeId> components;
    std::vector<std::string> styles;
    std::vector<std::string> collections;
    friend bool operator==(const LibPublishSelection&, const LibPublishSelection&) = default;
};
// The candidates the list under `key` names, each by id or by name, in the order named; none
// named when the key is missing or null. Fails on a value that is not an array and on an element
// that names no candidate.
[[nodiscard]] std::expected<LibPublishSelection, CmdError> lib_publish_selection(const Json& args, std::string_view cmd,
                                                                   std::string_view key,
                                                                   const LibPublishCandidates& candidates,
                                                                   const Document& doc);

}  // namespace zelto
