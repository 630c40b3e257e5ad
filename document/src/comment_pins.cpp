/*
 * Answers questions that need both comments and the document around them: where a pin lies in
 * world space, which people appear in the threads, and what the document looks like with one node
 * put back to its stored developer snapshot. The snapshot view is built on a copy, so the document
 * passed in stays as it was.
 */
#include "zelto/document/comment_pins.hpp"

#include <algorithm>
#include <unordered_set>

#include "zelto/document/unicode_text.hpp"
#include "zelto/document/tree_query.hpp"

namespace zelto {

namespace {
// Counts records looked at, including those that are then skipped.
constexpr std::size_t kSnapshotRecordLimit = 20'000;
}  // namespace

Point doc_comment_world_pos(const Comment& comment, const Document& doc) {
    // The position is relative to the anchor node when that still exists; otherwise the stored
    // numbers are returned unchanged.
    Point p{comment.x, comment.y};
    if (!comment.anchor || !doc.nodes.contains(*comment.anchor)) return p;
    return doc_node_world_transform(doc, *comment.anchor).apply(p);
}

std::vector<std::string> doc_comment_people(const Document& doc) {
    std::vector<const std::string*> names;
    auto take_message = [&](const Message& m) {
        names.push_back(&m.author);
        for (const Reaction& r : m.reactions)
            for (const std::string& u : r.users) names.push_back(&u);
    };
    for (const Comment& c : *doc.comments) {
        take_message(c.message);
        for (const Message& r : c.replies) take_message(r);
    }
    struct Entry {
        std::string lower;
        const std::string* name;
    };
    std::vector<Entry> entries;
    for (const std::string* n : names)
        if (!doc_unicode_is_blank(*n)) entries.push_back({doc_unicode_lower(*n), n});
    // Equal names end up side by side, so comparing with the last output is enough to drop
    // repeats. "bo", "Ann", "Bo", "Ann" gives Ann, Bo, bo: spellings that differ in case both
    // stay.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.lower != b.lower) return a.lower < b.lower;
        return *a.name < *b.name;
    });
    std::vector<std::string> out;
    for (const Entry& e : entries)
        if (out.empty() || out.back() != *e.name) out.push_back(*e.name);
    return out;
}

std::optional<Document> doc_with_dev_snapshot(const Document& doc, NodeId id) {
    auto it = doc.dev_snapshots->find(id);
    if (it == doc.dev_snapshots->end() || !it->second) return std::nullopt;
    const DevSnapshot& snap = *it->second;
    if (snap.nodes.empty() || !snap.nodes.front() || snap.nodes.front()->id != id) return std::nullopt;
    const Node* live = doc_node(doc, id);
    if (!live) return std::nullopt;

    Document copy = doc;
    std::unordered_set<NodeId> in_snapshot;
    for (const auto& rec : snap.nodes)
        if (rec) in_snapshot.insert(rec->id);
    // Live descendants the snapshot lacks are removed, or they would linger in the copy's map.
    for (NodeId sub : doc_subtree_ids(doc, id))
        if (!in_snapshot.contains(sub)) copy.nodes.erase(sub);
    std::unordered_set<NodeId> page_ids(doc.pages.begin(), doc.pages.end());
    std::size_t looked = 0;
    for (const auto& rec : snap.nodes) {
        if (looked++ >= kSnapshotRecordLimit) break;
        // Snapshot records never replace a page.
        if (!rec || doc_is_page(*rec) || page_ids.contains(rec->id)) continue;
        copy.nodes.insert(rec->id, rec);
    }
    // The node may have moved since the snapshot, so it keeps its present parent.
    if (NodeRef* slot = copy.nodes.find_mut(id)) doc_node_make_mut(*slot).parent = live->parent;
    copy.dev_snapshots = std::map<NodeId, Shared<DevSnapshot>>{};
    copy.changed.clear();
    copy.has_masks.reset();
    return copy;
}

}  // namespace zelto
