// The document-level values and the entries of a diff, in their fixed order: document keys, the
// four lists (Puts, Removes, order), developer snapshots, images.
#include <map>
#include <set>

#include "zelto/base/json.hpp"
#include "zelto/codec/annotation_codec.hpp"
#include "zelto/codec/color_codec.hpp"
#include "zelto/codec/comment_codec.hpp"
#include "zelto/codec/library_codec.hpp"
#include "zelto/codec/node_codec.hpp"
#include "zelto/codec/paint_codec.hpp"
#include "zelto/codec/style_codec.hpp"
#include "zelto/collab/diff.hpp"
#include "zelto/collab/values.hpp"

namespace zelto {

namespace {

// Sends the whole new value when the two differ, so a receiver replaces it and needs no merging.
template <class T>
void doc_value(std::vector<ChangeOp>& out, DocKey key, const T& store, const T& doc) {
    if (collab_records_differ(store, doc)) out.push_back(ChangeSetDoc{key, collab_encode_value(doc)});
}

// Two records at i and j: a shared list answers by identity first, before comparing them.
template <class T>
bool differ_at(const std::vector<T>& s, std::size_t i, const std::vector<T>& c, std::size_t j) {
    return collab_records_differ(s[i], c[j]);
}
template <class T, class S>
bool differ_at(const SharedList<T, S>& s, std::size_t i, const SharedList<T, S>& c, std::size_t j) {
    // Records held by both lists as the same object are equal without a look at their fields,
    // which keeps long, mostly unchanged lists cheap.
    return !s.record(i).same(c.record(j)) && collab_records_differ(s[i], c[j]);
}

// Turns two lists of records with ids into Puts, Removes and, if needed, an order. `E` is the
// entry type that wraps an id, `whole` the document key for sending the full list, and `order` the
// key for sending the ids alone.
template <class E, class List>
void diff_list(std::vector<ChangeOp>& out, const List& s, const List& c, DocKey whole, DocKey order) {
    // Equal lists stop here, before any id sets are built, and so send nothing even when ids
    // repeat in them.
    if (s.size() == c.size()) {
        bool same = true;
        for (std::size_t i = 0; same && i < s.size(); ++i) same = !differ_at(s, i, c, i);
        if (same) return;
    }
    using T = typename List::value_type;
    using Id = decltype(T::id);
    std::set<Id> s_ids, c_ids;
    bool repeated = false;
    for (const auto& r : s) repeated = repeated || !s_ids.insert(r.id).second;
    for (const auto& r : c) repeated = repeated || !c_ids.insert(r.id).second;
    // With a repeated id, in either list, a Put or Remove can't tell which record it means, so the
    // full list is sent instead.
    if (repeated) {
        out.push_back(ChangeSetDoc{whole, collab_encode_value(c)});
        return;
    }
    std::map<Id, std::size_t> by_id;
    for (std::size_t i = 0; i < s.size(); ++i) by_id.emplace(s[i].id, i);
    for (std::size_t j = 0; j < c.size(); ++j) {
        const auto& r = c[j];
        const auto it = by_id.find(r.id);
        // A record that only changed its place gives no Put; the order check at the end deals with
        // it.
        if (it != by_id.end() && !differ_at(s, it->second, c, j)) continue;
        out.push_back(ChangePut{E{r.id}, collab_encode_value(r)});
    }
    for (const auto& r : s)
        if (!c_ids.contains(r.id)) out.push_back(ChangeRemove{E{r.id}});
    // `expected` is the order left when the Removes are taken out and new records are appended.
    // From a, b, c to c, a, d it is a, c, d, which differs from c, a, d, so the order is sent.
    // Going to a, c, d instead would need no order at all. This relies on a Put of a known id
    // keeping its place and a Put of a new id going to the end.
    std::vector<Id> expected, actual;
    for (const auto& r : s)
        if (c_ids.contains(r.id)) expected.push_back(r.id);
    for (const auto& r : c) {
        if (!s_ids.contains(r.id)) expected.push_back(r.id);
        actual.push_back(r.id);
    }
    if (expected != actual) out.push_back(ChangeSetDoc{order, collab_encode_value(actual)});
}

bool snapshots_differ(const Shared<DevSnapshot>& a, const Shared<DevSnapshot>& b) {
    if (a.same(b)) return false;
    // Past the identity check, a null on either side counts as a difference, and this keeps the
    // dereferences below from meeting one.
    if (!a || !b) return true;
    return collab_records_differ(*a, *b);
}

}  // namespace

// Appends to `out`, leaving what the caller has put there in place. The shares_with checks skip
// parts that both documents still hold in common, so the cost follows what was edited rather than
// the size of the document.
void collab_diff_doc_entries(const Document& store, const Document& doc, std::vector<ChangeOp>& out) {
    if (store.name != doc.name) out.push_back(ChangeSetDoc{DocKey::name, Json(doc.name)});
    doc_value(out, DocKey::currentPage, store.current_page, doc.current_page);
    doc_value(out, DocKey::documentColors, *store.document_colors, *doc.document_colors);
    doc_value(out, DocKey::colorProfile, store.color_profile, doc.color_profile);
    doc_value(out, DocKey::imagePresets, *store.image_presets, *doc.image_presets);
    doc_value(out, DocKey::annotationCategories, *store.annotation_categories, *doc.annotation_categories);
    if (!store.libraries.shares_with(doc.libraries))
        doc_value(out, DocKey::libraries, *store.libraries, *doc.libraries);

    if (!store.styles.shares_with(doc.styles))
        diff_list<EntryStyle>(out, *store.styles, *doc.styles, DocKey::styles, DocKey::styleOrder);
    if (!store.comments.shares_with(doc.comments))
        diff_list<EntryComment>(out, *store.comments, *doc.comments, DocKey::comments, DocKey::commentOrder);
    if (!store.variables.shares_with(doc.variables)) {
        diff_list<EntryCollection>(out, store.variables->collections, doc.variables->collections,
                                   DocKey::collections, DocKey::collectionOrder);
        diff_list<EntryVariable>(out, store.variables->variables, doc.variables->variables, DocKey::variables,
                                 DocKey::variableOrder);
    }

    if (!store.dev_snapshots.shares_with(doc.dev_snapshots)) {
        const auto& s = *store.dev_snapshots;
        const auto& c = *doc.dev_snapshots;
        // These are looked up by id, not by place, so there is no order to send. A null snapshot
        // goes out as a default one, since a Put has to carry a value.
        for (const auto& [id, snap] : c) {
            const auto it = s.find(id);
            if (it != s.end() && !snapshots_differ(it->second, snap)) continue;
            out.push_back(ChangePut{EntryDevSnapshot{id}, collab_snapshot_value(snap ? *snap : DevSnapshot{})});
        }
        for (const auto& [id, snap] : s)
            if (!c.contains(id)) out.push_back(ChangeRemove{EntryDevSnapshot{id}});
    }
    if (!store.image_index.shares_with(doc.image_index)) {
        const auto& s = *store.image_index;
        const auto& c = *doc.image_index;
        // Keyed by hash: an image under a new hash gives a Put for that hash, and the old hash
        // gives a Remove once the new index lacks it.
        for (const auto& [hash, image] : c) {
            const auto it = s.find(hash);
            if (it != s.end() && it->second == image) continue;
            out.push_back(ChangePut{EntryImage{hash}, collab_image_value(image)});
        }
        for (const auto& [hash, image] : s)
            if (!c.contains(hash)) out.push_back(ChangeRemove{EntryImage{hash}});
    }
}

}  // namespace zelto
