// The instance synchronisation after an edit: slots filled, new instances linked, overrides
// recorded and cleared (the first steps), then the changes of main components carried into their
// instances (comp_propagate.cpp).
#include "areas/components/comp_sync.hpp"

#include <algorithm>

#include "zelto/document/tree_query.hpp"

#include "core/post_edit_ids.hpp"
#include "comp_sync_steps.hpp"
#include "zelto/engine/components/comp_build.hpp"
#include "areas/components/comp_groups.hpp"
#include "areas/components/comp_locks.hpp"
#include "areas/components/comp_relink.hpp"
#include "zelto/engine/components/comp_structure.hpp"

namespace zelto {
namespace {

void remove_groups(std::vector<std::string>& from, std::initializer_list<std::string_view> what) {
    std::erase_if(from, [&](const std::string& g) { return std::ranges::find(what, g) != what.end(); });
}

// The bindings of a group, in key order.
std::vector<std::pair<std::string, std::string>> bindings_of(const Node& n, std::string_view group) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [k, v] : n.bound())
        if (auto g = comp_binding_group(k); g && *g == group) out.emplace_back(k, v);
    return out;
}

// A changed child list inside an instance's slot turns that slot into a filled one, whose content
// is the instance's own. New layers have no record from before and are passed over; their parent's
// child list shows the change.
void fill_slots(Document& doc, const SyncLive& live) {
    for (std::size_t i = 0; i < live.ids.size(); ++i) {
        const NodeId id = live.ids[i];
        const Node *n = sync_live_now(doc, live, i), *o = live.before[i];
        if (!n || !o || n->children == o->children) continue;
        if (!comp_enclosing_instance(doc, id)) continue;
        auto frame = comp_enclosing_slot_frame(doc, id);
        if (!frame || doc_node(doc, *frame)->overrides().contains("slot")) continue;
        // The mark has to come before the detaching: ancestor chains stop at a filled slot, and
        // only then do the inserted layers count as lying in no instance, which is the level asked
        // for below. The nested instances returned are then linked to their own mains.
        doc_node_mut_opt(doc, *frame)->overrides_mut().insert("slot");
        for (NodeId inner : comp_detach_level(doc, *frame, std::nullopt)) comp_relink_instance(doc, inner);
    }
}

// Handles layers that the edit added. An instance outside other instances is linked to its main if
// its `source` or its structure does not fit; a plain layer outside any instance loses links left
// over from where it was copied.
void link_new_layers(Document& doc, const SyncLive& live, ChainMemo& chains, EngineCaches& caches) {
    for (std::size_t i = 0; i < live.ids.size(); ++i) {
        if (live.before[i]) continue;
        const NodeId id = live.ids[i];
        const Node* n = sync_live_now(doc, live, i);
        if (!n) continue;
        if (const InstanceKind* inst = n->as<InstanceKind>()) {
            const Node* main = doc_node(doc, inst->component);
            // Instances nested in another one are left out, since relinking the outer instance
            // works out the links of its layers too.
            if (!main || !main->is<ComponentKind>() || chains.inside_instance(id)) continue;
            if (n->source != inst->component) {
                comp_relink_instance(doc, id);
                continue;
            }
            // Just built from its main and left as built: its structure is the main's.
            if (comp_built_settled(caches, id)) continue;
            std::vector<std::string> errors;
            engine_instance_structure_errors(doc, id, inst->component, 0, errors);
            if (!errors.empty()) comp_relink_instance(doc, id);
            continue;
        }
        if (!n->source && n->overrides().empty()) continue;
        // Inside an instance, `source` and `overrides` are in use and must stay.
        if (chains.first_instance(id, n)) continue;
        Node* w = doc_node_mut_opt(doc, id);
        w->source.reset();
        if (!w->overrides().empty()) w->set_overrides({});
    }
}

// Compares each layer that existed before with its state now and with the layer it copies. If a
// group is 1 in the source, a change from 1 to 2 records an override, and a change from 2 back to
// 1 clears it. Instances whose layers must be built again from the main are collected in `sets`
// for the propagation.
void record_overrides(Document& doc, const Document& before, const SyncLive& live, SyncSets& sets,
                      ChainMemo& chains) {
    for (std::size_t i = 0; i < live.ids.size(); ++i) {
        const NodeId id = live.ids[i];
        const Node *n = sync_live_now(doc, live, i), *o = live.before[i];
        if (!n || !o) continue;
        const std::optional<NodeId> first = chains.first_instance(id, n);
        if (!first) continue;
        // True for an instance that lies in no other one. Its props, component and position are
        // its own settings, not overrides of a surrounding main.
        const bool outer = *first == id && !chains.inside_instance(id);
        if (outer && is_instance_node(o)) {
            const InstanceKind *ni = n->as<InstanceKind>(), *oi = o->as<InstanceKind>();
            if (ni->component != oi->component || !(ni->props == oi->props)) sets.rebuild_instances.insert(id);
        }
        std::vector<std::string> edit = comp_override_diff(*o, *n);
        // The unfiltered groups are kept because the clearing and the reset test below must also
        // see those removed from `edit`.
        const std::vector<std::string> raw = edit;
        if (outer) remove_groups(edit, {"props", "exports", "position", "component", "interactions"});
        // A move or resize that merely follows from layout is not an edit of the layer and must
        // not become an override.
        for (std::string_view g : {"position", "size"})
            if (holds_group(edit, g) && comp_change_follows_layout(doc, before, id, g)) std::erase(edit, std::string(g));
        std::vector<std::string> record = edit, clear;
        // Without a living source there is nothing to compare with: the edited groups are then
        // recorded as they are and none is cleared.
        if (const Node* s = n->source ? doc_node(doc, *n->source) : nullptr) {
            std::vector<std::string> current = comp_override_diff(*s, *n);
            if (is_instance_node(n)) {
                std::erase(current, std::string("name"));
                if (n->name != comp_default_instance_name(doc, s->id)) current.emplace_back("name");
            }
            const std::vector<std::string> shared = comp_shared_binding_groups(*n, *s);
            std::erase_if(record, [&](const std::string& g) { return !holds_group(current, g) || holds_group(shared, g); });
            // Bindings can change while the resulting values stay equal, which the comparison of
            // values alone would miss. Keys from both sides are gathered so that removed bindings
            // are seen too; a key listed twice does no harm, as a group is added once.
            std::vector<std::string> keys;
            for (const auto& [k, v] : o->bound()) keys.push_back(k);
            for (const auto& [k, v] : n->bound()) keys.push_back(k);
            for (const std::string& k : keys) {
                auto g = comp_binding_group(k);
                if (!g) continue;
                auto a = o->bound().find(k), b = n->bound().find(k);
                const bool same = (a == o->bound().end() && b == n->bound().end()) ||
                                  (a != o->bound().end() && b != n->bound().end() && a->second == b->second);
                if (same || bindings_of(*n, *g) == bindings_of(*s, *g)) continue;
                if (!holds_group(record, *g)) record.push_back(*g);
            }
            // Position and size overrides are not cleared on their own when they happen to match
            // the main again.
            for (const std::string& g : raw)
                if (g != "position" && g != "size" && !holds_group(current, g) && n->overrides().contains(g)) clear.push_back(g);
            if (outer) remove_groups(clear, {"props", "component"});
        }
        // An override that the edit itself took away asks for the main's value back, as does a
        // changed component or props on a nested instance. This is worked out before the write
        // below, so groups dropped through `clear`, which match the source already, do not cause a
        // rebuild.
        const bool reset = std::ranges::any_of(o->overrides(), [&](const std::string& g) { return !n->overrides().contains(g); }) ||
                           (!outer && (holds_group(raw, "props") || holds_group(raw, "component")));
        const bool adds = std::ranges::any_of(record, [&](const std::string& g) { return !n->overrides().contains(g); });
        const bool drops = std::ranges::any_of(clear, [&](const std::string& g) { return n->overrides().contains(g); });
        if (adds || drops) {
            Node* w = doc_node_mut_opt(doc, id);
            std::set<std::string>& set = w->overrides_mut();
            set.insert(record.begin(), record.end());
            for (const std::string& g : clear) set.erase(g);
        }
        // The rebuild starts from the outermost instance, since the values of nested layers may
        // depend on the instances around them.
        if (reset) sets.rebuild_instances.insert(chains.outermost_instance(id).value_or(*first));
    }
}

}  // namespace

void comp_sync_instances(Document& doc, const Document& before, const std::vector<NodeId>& live_ids,
                         const std::vector<NodeId>& changed, EngineCaches& caches) {
    // The stages before are done writing: the count settles here.
    (void)doc_settle_component_layers(doc.nodes);
    if (comp_none_on_either_side(before, doc)) return;
    comp_note_pass_run(caches, true);
    // The lists run parallel: index i means the same id in each, and a null record from before
    // marks a layer the edit added.
    const SyncLive live{live_ids, post_edit_ids::records_of(doc.nodes, live_ids),
                        post_edit_ids::records_of(before.nodes, live_ids)};
    SyncSets sets;
    fill_slots(doc, live);
    // Filling slots was the last change of where chains stop.
    ChainMemo chains(doc);
    link_new_layers(doc, live, chains, caches);
    record_overrides(doc, before, live, sets, chains);
    // Comes last, as it needs the overrides settled to know which groups a main's change may not
    // touch, and the rebuild set filled by the step before.
    comp_propagate_mains(doc, before, live, changed, sets, caches);
}

}  // namespace zelto
