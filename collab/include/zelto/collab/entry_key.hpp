#pragma once
// The keys of a store document's entries: the six record forms of a change, one property of one
// layer and one document-level value; the keys under which two sides' changes meet; and the
// equality of keys and changes (JSON values by kind, so 1 and 1.0 differ).
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "zelto/codec/change_codec.hpp"

namespace zelto {

struct NodeEntryKey {
    NodeId id = 0;
    NodeProp prop = NodeProp::parent;
    friend bool operator==(const NodeEntryKey&, const NodeEntryKey&) = default;
};
struct DocEntryKey {
    DocKey key = DocKey::name;
    friend bool operator==(const DocEntryKey&, const DocEntryKey&) = default;
};
using EntryKey = std::variant<EntryStyle, EntryComment, EntryCollection, EntryVariable, EntryDevSnapshot, EntryImage,
                              NodeEntryKey, DocEntryKey>;

// A layer as a whole, where two sides meet over it (one deleted it, the other changed it).
struct LayerConflictKey {
    NodeId id = 0;
    friend bool operator==(const LayerConflictKey&, const LayerConflictKey&) = default;
};
using ConflictKey = std::variant<EntryStyle, EntryComment, EntryCollection, EntryVariable, EntryDevSnapshot,
                                 EntryImage, NodeEntryKey, LayerConflictKey, DocEntryKey>;

// Entry keys by kind (the variant's order), then by id: layer keys by id and property.
struct EntryKeyLess {
    bool operator()(const EntryKey& a, const EntryKey& b) const;
};

[[nodiscard]] EntryKey collab_entry_key(const Entry& e);
// "style/S:1", "comment/7", "12/fills", "12/layer", "doc/currentPage".
[[nodiscard]] std::string collab_conflict_key_text(const ConflictKey& k);

// "Parent" … "DevResources"; "Name" … "VariableOrder".
[[nodiscard]] std::string collab_node_prop_name(NodeProp p);
[[nodiscard]] std::string collab_doc_key_name(DocKey k);

[[nodiscard]] bool collab_entry_eq(const Entry& a, const Entry& b);
[[nodiscard]] bool collab_entry_key_eq(const EntryKey& a, const EntryKey& b);
[[nodiscard]] bool collab_change_eq(const ChangeOp& a, const ChangeOp& b);
[[nodiscard]] bool collab_changes_contain(const std::vector<ChangeOp>& list, const ChangeOp& c);

}  // namespace zelto
