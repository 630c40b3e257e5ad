#pragma once
// The document record: pages, the persistent node map, styles, variables, comments, libraries and
// the bookkeeping every write performs. A document is a value: copies are O(1) and share every
// record until one copy writes to it.
#include <atomic>
#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "zelto/document/color.hpp"
#include "zelto/document/comment.hpp"
#include "zelto/document/doc_error.hpp"
#include "zelto/document/library.hpp"
#include "zelto/document/node.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/document/node_map.hpp"
#include "zelto/document/paint.hpp"
#include "zelto/document/shared.hpp"
#include "zelto/document/style.hpp"
#include "zelto/document/variables.hpp"

namespace zelto {

// A node record as the document stores it: shared between copies, copied on write.
using NodeRef = Shared<Node>;
// Whether a layer takes part in components: a component, a set or an instance, or a layer that copies
// another or overrides what it copies.
bool doc_node_in_components(const Node& n) noexcept;
// The node map counts those layers at every write (see doc_component_layers).
struct ComponentLayerTally {
    static bool weight(const NodeRef& r) noexcept;
};
// Node id -> shared record, ascending ids.
using NodeMap = PersistentMap<NodeId, NodeRef, 16, 16, ComponentLayerTally>;

// Ids of the node records written since the engine last took the set. Copies are O(1).
// Most writes come in rising id order (layers created one after another, a page deleted or laid out
// front to back) or mark the same parent again and again: those append to a plain list or hit a
// one-entry memo instead of walking the persistent set.
class ChangedNodes {
    PersistentMap<NodeId, char, 16, 16> set_;
    // Ascending ids, each above `bound_`; shared by copies and never written while shared.
    std::shared_ptr<std::vector<NodeId>> tail_;
    // At least every id of set_ (when has_bound_).
    NodeId bound_ = 0;
    bool has_bound_ = false;
    // An id known to be in set_ (when has_last_).
    NodeId last_ = 0;
    bool has_last_ = false;

    bool tail_empty() const { return !tail_ || tail_->empty(); }
    bool tail_owned() const;
    void fold_tail();
    void set_insert(NodeId id);
    void insert_slow(NodeId id);
    void reset_hints() noexcept {
        has_bound_ = false;
        has_last_ = false;
    }

public:
    ChangedNodes() = default;
    ChangedNodes(const ChangedNodes&) = default;
    ChangedNodes& operator=(const ChangedNodes&) = default;
    ChangedNodes(ChangedNodes&& o) noexcept;
    ChangedNodes& operator=(ChangedNodes&& o) noexcept;

    void insert(NodeId id) {
        if ((has_last_ && id == last_) || (!tail_empty() && id == tail_->back())) return;
        insert_slow(id);
    }
    void erase(NodeId id);
    bool contains(NodeId id) const;
    std::size_t size() const { return set_.size() + (tail_ ? tail_->size() : 0); }
    bool empty() const { return size() == 0; }
    void clear();
    // Ascending ids.
    std::vector<NodeId> ids() const;
    // The whole set, leaving it empty.
    std::vector<NodeId> take();
    friend bool operator==(const ChangedNodes& a, const ChangedNodes& b) { return a.ids() == b.ids(); }
};

// Whether some node is a mask: computed once after a reset by the first reader that asks, on any
// thread; concurrent readers compute it at most once and all see the same value.
class HasMasksCache {
    mutable std::atomic<std::uint8_t> state_{0};  // 0 not computed, 1 false, 2 true
    mutable std::mutex mu_;

public:
    HasMasksCache() = default;
    HasMasksCache(const HasMasksCache& o) noexcept : state_(o.state_.load(std::memory_order_acquire)) {}
    HasMasksCache& operator=(const HasMasksCache& o) noexcept {
        state_.store(o.state_.load(std::memory_order_acquire), std::memory_order_release);
        return *this;
    }
    void reset() noexcept { state_.store(0, std::memory_order_release); }
    std::optional<bool> peek() const noexcept {
        std::uint8_t s = state_.load(std::memory_order_acquire);
        if (s == 0) return std::nullopt;
        return s == 2;
    }
    template <class F>
    bool get_or_compute(F&& compute) const {
        if (auto v = peek()) return *v;
        std::lock_guard lock(mu_);
        if (auto v = peek()) return *v;
        bool value = compute();
        state_.store(value ? 2 : 1, std::memory_order_release);
        return value;
    }
};

// One image of the document: its data (shared between copies) and its pixel size.
struct ImageEntry {
    std::shared_ptr<const std::vector<std::uint8_t>> data;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    friend bool operator==(const ImageEntry& a, const ImageEntry& b) {
        bool same_data = a.data == b.data || (a.data && b.data && *a.data == *b.data);
        return same_data && a.width == b.width && a.height == b.height;
    }
};

struct Document;

// The library last published from a document, with its document as published.
struct PublishedLibrary {
    LibraryManifest manifest;
    std::shared_ptr<const Document> document;
};

struct Document {
    // Copies, moves and destruction live in the source file: inline, every file that holds one
    // compiled them again.
    Document() = default;
    Document(const Document&);
    Document(Document&&) noexcept;
    Document& operator=(const Document&);
    Document& operator=(Document&&) noexcept;
    ~Document();

    // Saved fields.
    std::string name;
    std::vector<NodeId> pages;
    NodeMap nodes;
    std::uint64_t next_id = 1;
    Cow<std::vector<Style>> styles;
    Cow<Variables> variables;
    std::optional<NodeId> current_page;
    Cow<std::vector<Color>> document_colors;
    Cow<std::vector<Comment>> comments;
    Cow<Libraries> libraries;
    ColorProfile color_profile = ColorProfile::srgb;
    Cow<std::vector<ImagePreset>> image_presets;
    Cow<std::optional<std::vector<AnnotationCategory>>> annotation_categories;
    Cow<std::map<NodeId, Shared<DevSnapshot>>> dev_snapshots;
    // In memory only.
    ChangedNodes changed;
    HasMasksCache has_masks;
    std::uint32_t client = 0;  // id space; 0: none
    Cow<std::map<std::string, ImageEntry>> image_index;
    std::shared_ptr<const PublishedLibrary> published_library;
};

// ---- Node access
const Node* doc_nodes_get(const NodeMap& nodes, NodeId id);
// Where the last record was found, for reading many records in id order (see PersistentMap::Finder):
// valid for one map until it is written.
using NodeFinder = NodeMap::Finder;
inline const Node* doc_nodes_get(const NodeMap& nodes, NodeId id, NodeFinder& finder) {
    const NodeRef* r = nodes.find(id, finder);
    return r ? r->get() : nullptr;
}
// Writable slot of the shared record; unshares the map chunks on the path. No bookkeeping.
NodeRef* doc_nodes_get_mut(NodeMap& nodes, NodeId id);
// The record, copied first when another holder shares it.
Node& doc_node_make_mut(NodeRef& slot);
// Writable record with bookkeeping (id added to `changed`, has-masks reset), or NoSuchNode.
[[nodiscard]] std::expected<Node*, DocError> doc_node_mut(Document& doc, NodeId id);
Node* doc_node_mut_opt(Document& doc, NodeId id);
// Stores the record under the id; returns the record stored there before.
std::optional<NodeRef> doc_nodes_insert(NodeMap& nodes, NodeId id, NodeRef record);
std::optional<NodeRef> doc_nodes_remove(NodeMap& nodes, NodeId id);
// Shorthand: read a node of a document.
inline const Node* doc_node(const Document& doc, NodeId id) { return doc_nodes_get(doc.nodes, id); }
Libraries& doc_libraries_make_mut(Document& doc);
// Marks an id as written: adds it to `changed` and resets the has-masks flag.
void doc_mark_changed(Document& doc, NodeId id);

// Whether some node is a mask, computed once per reset (safe from any reader thread).
bool doc_has_masks(const Document& doc);
// How many layers take part in components, exact through every insert, removal and write of a
// record: the records handed out writable since the map last settled are read again.
inline std::size_t doc_component_layers(const NodeMap& nodes) { return nodes.tally(); }
// The same, settling those records so later reads need not look at them: only once no record handed
// out writable is still being written (an edit's pass, not a command halfway).
inline std::size_t doc_settle_component_layers(NodeMap& nodes) { return nodes.settle_tally(); }

// ---- Ids
// A fresh node id from `next_id`. Fails when the counter cannot advance (id space exhausted or the
// counter at its maximum), so no id is handed out twice; skips ids already stored.
[[nodiscard]] std::expected<NodeId, DocError> doc_alloc_node_id(Document& doc);
// Moves `next_id` above a stored id of the document's id space.
void doc_note_stored_id(Document& doc, NodeId id);

// ---- Pages and copies
[[nodiscard]] std::expected<NodeId, DocError> doc_add_page(Document& doc, std::string name);
// The page record that doc_add_page stores.
Node doc_page_record(NodeId id, std::string name);
// A new document with one page "Page 1" as current page.
Document doc_new_document(std::string name);
Document doc_document_clone(const Document& doc);
bool doc_published_library_eq(const std::shared_ptr<const PublishedLibrary>& a,
                              const std::shared_ptr<const PublishedLibrary>& b);

}  // namespace zelto
