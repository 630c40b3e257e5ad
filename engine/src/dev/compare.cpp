// The comparison of a ready-for-dev layer with its snapshot. Both walks keep explicit stacks and
// their bounds (40,000 ids per subtree set, 256 levels, 2000 changes), and sets are sorted vectors,
// so a large frame is compared without a copy of the document per change.
#include "zelto/engine/dev_compare.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <map>

#include "zelto/base/json.hpp"
#include "zelto/doc/comment_pins.hpp"
#include "zelto/engine/inspect.hpp"
#include "zelto/engine/routines/layer_entries.hpp"

namespace zelto {
namespace {

// Needs a set in ascending order, as doc_subtree_id_set returns it; on an unsorted one the binary
// search could miss an id, and a kept layer would be taken for an added or removed one.
bool in_set(const std::vector<NodeId>& set, NodeId id) { return std::binary_search(set.begin(), set.end(), id); }

// Counts the layer itself with its descendants, so a frame with two leaf children gives 3 and an
// absent id gives 0. The count stops at kCompareSubtreeIds, which makes it a lower bound for a
// larger tree.
std::uint64_t subtree_size(const Document& doc, NodeId id) {
    std::uint64_t count = 0;
    std::vector<NodeId> stack{id};
    while (!stack.empty() && count < kCompareSubtreeIds) {
        const NodeId at = stack.back();
        stack.pop_back();
        const Node* n = doc_node(doc, at);
        if (!n) continue;
        ++count;
        stack.insert(stack.end(), n->children.begin(), n->children.end());
    }
    return count;
}

// Gives the parent's name, or its id as a number when the parent is not in this document.
std::string parent_text(const Document& doc, const Node& n) {
    if (!n.parent) return "none";
    const Node* p = doc_node(doc, *n.parent);
    return p ? p->name : fmt::format("{}", *n.parent);
}

std::string order_text(const Document& doc, const Node& n) {
    if (!n.parent) return "0";
    const Node* p = doc_node(doc, *n.parent);
    if (!p) return "0";
    // The position counts from 0; a layer its parent does not list gets the length of the list.
    const auto at = std::find(p->children.begin(), p->children.end(), n.id);
    return fmt::format("{}", at - p->children.begin());
}

void add_change(std::vector<PropertyChange>& out, std::string section, std::string property, std::string before,
                std::string after) {
    // Callers pass each pair of values without comparing them; equal ones are dropped here.
    if (before == after) return;
    // The text is built before the strings are moved out below. Section "Layer", property "order",
    // "0" and "2" give "Layer order: 0 → 2"; an empty side reads "none".
    std::string text = fmt::format("{} {}: {} \u2192 {}", section, property, before.empty() ? "none" : before,
                                   after.empty() ? "none" : after);
    out.push_back({std::move(section), std::move(property), std::move(before), std::move(after), std::move(text)});
}

// Rows by section title, then by label; a label met again in a section is numbered ("Solid 2").
using RowMap = std::map<std::string, std::map<std::string, std::string>>;

// RowMap sorts by title, so the order in which sections are shown is kept apart in `titles`. The
// caller passes the same vector for both documents, and a title already there is not added again.
RowMap row_map(const Document& doc, NodeId id, std::vector<std::string>& titles) {
    RowMap out;
    for (InspectSection& s : dev_inspect_sections(doc, id, ColorFormat::hex)) {
        if (std::find(titles.begin(), titles.end(), s.title) == titles.end()) titles.push_back(s.title);
        auto& rows = out[s.title];
        std::map<std::string, int> seen;
        for (InspectRow& r : s.rows) {
            // The number pairs repeated labels of the two documents by position: the second
            // "Solid" before is compared with the second "Solid" after.
            const int n = ++seen[r.label];
            rows[n == 1 ? r.label : fmt::format("{} {}", r.label, n)] = std::move(r.value);
        }
    }
    return out;
}

struct Recorder {
    std::vector<LayerChange> changes;
    bool full = false;
};

// The sink must point to a Recorder. A false return tells doc_tree_diff to stop.
bool record_change(void* sink, LayerChange change) {
    auto& r = *static_cast<Recorder*>(sink);
    if (r.full) return false;
    r.changes.push_back(std::move(change));
    // One past the limit tells the result that it was cut; the walk ends there.
    if (r.changes.size() > kCompareMaxChanges) r.full = true;
    return !r.full;
}

// Properties start empty and are filled in by the walk for a changed layer. `layers` is 1 there,
// and the size of the subtree for an added or removed one.
LayerChange change_of(const Node& n, ChangeKind kind, std::uint64_t depth, std::uint64_t layers) {
    return {n.id, n.name, std::string(layer_type_name(n.kind)), kind, depth, layers, {}};
}

}  // namespace

std::vector<NodeId> doc_subtree_id_set(const Document& doc, NodeId id) {
    std::vector<NodeId> out;
    std::vector<NodeId> stack{id};
    while (!stack.empty() && out.size() < kCompareSubtreeIds) {
        const NodeId at = stack.back();
        stack.pop_back();
        const Node* n = doc_node(doc, at);
        if (!n) continue;
        out.push_back(at);
        // Pushed in reverse so that the first child is popped first. The walk then follows
        // document order, and a tree over the bound keeps its earliest layers.
        stack.insert(stack.end(), n->children.rbegin(), n->children.rend());
    }
    // Sorted after the walk because in_set searches by halves.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Empty when the layer is missing from either document. The layer's own rows come first, then the
// inspect rows section by section.
std::vector<PropertyChange> doc_node_property_changes(const Document& before, const Document& after, NodeId id) {
    std::vector<PropertyChange> out;
    const Node* a = doc_node(before, id);
    const Node* b = doc_node(after, id);
    if (!a || !b) return out;
    add_change(out, "Layer", "name", a->name, b->name);
    add_change(out, "Layer", "type", std::string(layer_type_name(a->kind)), std::string(layer_type_name(b->kind)));
    add_change(out, "Layer", "parent", parent_text(before, *a), parent_text(after, *b));
    add_change(out, "Layer", "order", order_text(before, *a), order_text(after, *b));
    add_change(out, "Layer", "visibility", a->visible ? "visible" : "hidden", b->visible ? "visible" : "hidden");
    add_change(out, "Layer", "clip content", a->clip ? "on" : "off", b->clip ? "on" : "off");
    // Filled by both calls below: the sections of `before` in their order, then those found in
    // `after` alone.
    std::vector<std::string> titles;
    const RowMap was = row_map(before, id, titles);
    const RowMap now = row_map(after, id, titles);
    // Stands in for a section one side lacks. As a static const map it lets the conditionals below
    // bind a reference instead of copying rows.
    static const std::map<std::string, std::string> kNone;
    for (const std::string& title : titles) {
        const auto wi = was.find(title);
        const auto ni = now.find(title);
        const auto& w = wi == was.end() ? kNone : wi->second;
        const auto& n = ni == now.end() ? kNone : ni->second;
        // Labels of `before` come first, then those new in `after`, so no label is compared twice.
        std::vector<std::string> labels;
        for (const auto& [label, v] : w) labels.push_back(label);
        for (const auto& [label, v] : n)
            if (!w.contains(label)) labels.push_back(label);
        for (const std::string& label : labels) {
            const auto x = w.find(label);
            const auto y = n.find(label);
            // A label missing on one side is passed as an empty string, so a row that was gained
            // reads "none → value".
            add_change(out, title, label, x == w.end() ? "" : x->second, y == n.end() ? "" : y->second);
        }
    }
    return out;
}

void doc_tree_diff(const TreeDiffContext& ctx, NodeId root, std::uint64_t root_depth) {
    // A compare step expects the layer in both documents. An added layer is reported once with its
    // subtree size and not entered. A removed_children step looks for snapshot children that are
    // gone.
    struct Step {
        NodeId id;
        std::uint64_t depth;
        enum Kind : std::uint8_t { compare, added, removed_children } kind;
    };
    std::vector<Step> stack{{root, root_depth, Step::compare}};
    while (!stack.empty()) {
        const Step step = stack.back();
        stack.pop_back();
        if (step.depth > kCompareMaxDepth) continue;
        const Node* now = doc_node(ctx.current, step.id);
        const Node* was = doc_node(ctx.snapshot, step.id);
        if (step.kind == Step::added) {
            if (now && !ctx.record(ctx.sink, change_of(*now, ChangeKind::added, step.depth,
                                                       subtree_size(ctx.current, step.id))))
                return;
            continue;
        }
        if (step.kind == Step::removed_children) {
            if (!was) continue;
            for (NodeId c : was->children) {
                // A child still somewhere under the root has moved, not gone; it is compared where
                // it now stands.
                if (in_set(ctx.current_ids, c)) continue;
                const Node* gone = doc_node(ctx.snapshot, c);
                // The step holds the parent's depth, hence the 1 added. Layers below a removed one
                // get no entry of their own here; the subtree size covers them.
                if (gone && !ctx.record(ctx.sink, change_of(*gone, ChangeKind::removed, step.depth + 1,
                                                            subtree_size(ctx.snapshot, c))))
                    return;
            }
            continue;
        }
        if (!now || !was) continue;
        // Compares the parents' node objects by address. A layer whose own node is untouched can
        // still have a new order or parent name when its parent's node differs.
        const auto parent_same = [&] {
            if (!now->parent || !was->parent) return now->parent == was->parent;
            return doc_node(ctx.current, *now->parent) == doc_node(ctx.snapshot, *was->parent);
        };
        // The same node object under the same parent object cannot differ in its own rows, so the
        // costly building of rows is skipped. Otherwise the rows decide, and an empty list records
        // nothing.
        if (now != was || !parent_same()) {
            auto props = doc_node_property_changes(ctx.snapshot, ctx.current, step.id);
            if (!props.empty()) {
                LayerChange c = change_of(*now, ChangeKind::changed, step.depth, 1);
                c.properties = std::move(props);
                if (!ctx.record(ctx.sink, std::move(c))) return;
            }
        }
        // With a limit of 256, a layer at depth 256 is still compared, but neither its children
        // nor its removed ones are looked at.
        if (step.depth + 1 > kCompareMaxDepth) continue;
        // Pushed before the children, so it is popped after their whole subtrees and removed
        // layers are recorded last.
        stack.push_back({step.id, step.depth, Step::removed_children});
        // Popped from the last child to the first.
        for (NodeId c : now->children)
            stack.push_back({c, step.depth + 1, in_set(ctx.snapshot_ids, c) ? Step::compare : Step::added});
    }
}

CompareResult dev_compare_changes(const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    if (!n) return compare_result_of(id, "", false, false, {});
    const bool changed = n->dev_status == DevStatus::readyForDev && n->dev_changed;
    if (!changed) return compare_result_of(id, n->name, false, false, {});
    const std::optional<Document> snapshot = doc_with_dev_snapshot(doc, id);
    // Without a snapshot the layer still counts as changed, with no list of changes.
    if (!snapshot) return compare_result_of(id, n->name, true, false, {});
    // Both sets cover just the subtree of `id`, so a layer moved in from elsewhere in the document
    // counts as added and one moved out as removed.
    const std::vector<NodeId> current_ids = doc_subtree_id_set(doc, id);
    const std::vector<NodeId> snapshot_ids = doc_subtree_id_set(*snapshot, id);
    Recorder rec;
    doc_tree_diff({*snapshot, doc, current_ids, snapshot_ids, record_change, &rec}, id, 0);
    return compare_result_of(id, n->name, true, true, std::move(rec.changes));
}

Json json_ser_dev_compare(const CompareResult& r) { return json_ser_compare_result_e(r); }

}  // namespace zelto
