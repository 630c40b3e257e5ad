/*
 * Holds the basic operations on a document: looking up and editing node records, handing out node
 * ids, creating pages and new documents, and comparing published libraries. Edits through
 * doc_node_mut or doc_node_mut_opt record the id as changed and drop the cached mask answer; the
 * plain map functions do neither, so their callers must do that themselves. New pages take their
 * id from the counter in the document, which has to stay ahead of the ids already stored.
 */
#include "zelto/document/document.hpp"

#include <limits>

#include "zelto/base/saturate.hpp"

namespace zelto {

std::string DocError::message() const {
    struct Visit {
        std::string operator()(const NoSuchNode& e) const { return "no such node " + std::to_string(e.id); }
        std::string operator()(const CantContainChildren& e) const {
            return std::to_string(e.id) + " can't contain children";
        }
        std::string operator()(const WouldCreateCycle& e) const {
            return "moving " + std::to_string(e.node) + " into " + std::to_string(e.parent) + " would create a cycle";
        }
        std::string operator()(const Other& e) const { return e.text; }
    };
    // The visitor needs an overload for each alternative of the variant, so a new error kind won't
    // compile until it has a message here.
    return std::visit(Visit{}, value);
}

const Node* doc_nodes_get(const NodeMap& nodes, NodeId id) {
    const NodeRef* r = nodes.find(id);
    return r ? r->get() : nullptr;
}

bool doc_node_in_components(const Node& n) noexcept {
    return n.is<ComponentKind>() || n.is<ComponentSetKind>() || n.is<InstanceKind>() || n.source ||
           !n.overrides().empty();
}

// An empty slot counts as outside components.
bool ComponentLayerTally::weight(const NodeRef& r) noexcept { return r && doc_node_in_components(*r); }

NodeRef* doc_nodes_get_mut(NodeMap& nodes, NodeId id) { return nodes.find_mut(id); }

Node& doc_node_make_mut(NodeRef& slot) { return slot.make_mut(); }

void doc_mark_changed(Document& doc, NodeId id) {
    doc.changed.insert(id);
    // Any edit may set or clear is_mask, so the cached answer can't be kept.
    doc.has_masks.reset();
}

std::expected<Node*, DocError> doc_node_mut(Document& doc, NodeId id) {
    Node* n = doc_node_mut_opt(doc, id);
    if (!n) return std::unexpected(DocError::no_such_node(id));
    return n;
}

Node* doc_node_mut_opt(Document& doc, NodeId id) {
    NodeRef* slot = doc_nodes_get_mut(doc.nodes, id);
    if (!slot) return nullptr;
    Node& n = doc_node_make_mut(*slot);
    // Marked on access, whether or not the caller then writes anything; an unknown id marks
    // nothing.
    doc_mark_changed(doc, id);
    return &n;
}

std::optional<NodeRef> doc_nodes_insert(NodeMap& nodes, NodeId id, NodeRef record) {
    return nodes.insert(id, std::move(record));
}

std::optional<NodeRef> doc_nodes_remove(NodeMap& nodes, NodeId id) { return nodes.erase(id); }

Libraries& doc_libraries_make_mut(Document& doc) { return doc.libraries.mut(); }

bool doc_has_masks(const Document& doc) {
    // The scan runs only when no cached answer is present, and stops at the first mask.
    return doc.has_masks.get_or_compute([&] {
        for (auto [id, rec] : doc.nodes)
            if (rec && rec->is_mask) return true;
        return false;
    });
}

namespace {
// Both ends are inclusive.
struct Space {
    std::uint64_t lo;
    std::uint64_t hi;
};
Space id_space(std::uint32_t client) {
    if (client == 0) return {0, std::numeric_limits<std::uint64_t>::max()};
    // The client number fills the upper 32 bits: client 3 gets 12884901888 to 17179869183. The low
    // half of lo is zero, so the OR below sets just those bits.
    std::uint64_t lo = std::uint64_t{client} << 32;
    return {lo, lo | 0xFFFFFFFFu};
}
}  // namespace

std::expected<NodeId, DocError> doc_alloc_node_id(Document& doc) {
    Space sp = id_space(doc.client);
    std::uint64_t n = doc.next_id;
    if (n < sp.lo || n > sp.hi) return std::unexpected(DocError::other("no node ids are left in this id space"));
    // A counter loaded below ids already stored must not hand out one of them.
    if (doc.nodes.contains(n)) {
        // Jumps past the highest stored id rather than looking for a gap: with 5 and 9 stored and
        // the counter at 5, the new id is 10, and 6 to 8 stay unused.
        std::optional<NodeId> top = doc.nodes.max_key_in(n, sp.hi);
        if (!top || *top >= sp.hi) return std::unexpected(DocError::other("no node ids are left in this id space"));
        n = *top + 1;
    }
    // The counter must move past the id, or the next call would hand it out again.
    if (n >= sp.hi) return std::unexpected(DocError::other("no node ids are left in this id space"));
    // Since n is below sp.hi here, adding one can't overflow. The price is that the top id of a
    // space is never handed out.
    doc.next_id = n + 1;
    return n;
}

void doc_note_stored_id(Document& doc, NodeId id) {
    // Client 0 covers the whole range, so each id counts as its own; other clients ignore ids
    // whose upper half differs.
    bool in_space = doc.client == 0 || (id >> 32) == doc.client;
    // With the counter at 4, storing id 9 moves it to 10, while id 3 leaves it alone. Saturating
    // keeps the largest id from wrapping the counter to 0.
    if (in_space && id >= doc.next_id) doc.next_id = saturating_add<std::uint64_t>(id, 1);
}

Node doc_page_record(NodeId id, std::string name) {
    PageKind page;
    page.background = Color{245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1};
    page.prototype.device = "None";
    page.prototype.color.clear();
    page.prototype.background = Color{30.0f / 255.0f, 30.0f / 255.0f, 30.0f / 255.0f, 1};
    page.prototype.rotation = DeviceRotation::portrait;
    page.prototype.custom_size = Point{1280, 720};
    page.prototype.responsive = false;
    return doc_node_new_owned(id, NodeKind{std::move(page)}, std::move(name), 0, 0);
}

std::expected<NodeId, DocError> doc_add_page(Document& doc, std::string name) {
    auto id = doc_alloc_node_id(doc);
    // Nothing has been touched yet, so a failed call leaves the document without a half-added
    // page.
    if (!id) return id;
    doc.nodes.insert(*id, NodeRef(doc_page_record(*id, std::move(name))));
    doc_mark_changed(doc, *id);
    doc.pages.push_back(*id);
    return *id;
}

Document doc_new_document(std::string name) {
    Document doc;
    doc.name = std::move(name);
    auto page = doc_add_page(doc, "Page 1");
    zelto_assert(page.has_value(), "a new document has ids to spare");
    doc.current_page = *page;
    return doc;
}

Document doc_document_clone(const Document& doc) { return doc; }

bool doc_published_library_eq(const std::shared_ptr<const PublishedLibrary>& a,
                              const std::shared_ptr<const PublishedLibrary>& b) {
    // Two absent libraries are equal; an absent one never equals a present one.
    if (!a || !b) return !a && !b;
    // Sharing the same document object settles it, without a look at the manifests.
    if (a == b || (a->document && a->document == b->document)) return true;
    const LibraryManifest& x = a->manifest;
    const LibraryManifest& y = b->manifest;
    // Separate document objects are not compared with each other: matching manifests are enough.
    return x.version == y.version && x.time == y.time && x.id == y.id && x.name == y.name &&
           x.description == y.description && x.components == y.components && x.styles == y.styles &&
           x.collections == y.collections && x.variables == y.variables;
}

Document::Document(const Document&) = default;
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(const Document&) = default;
Document& Document::operator=(Document&&) noexcept = default;
Document::~Document() = default;

}  // namespace zelto
