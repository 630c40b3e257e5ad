// Instance building: new instances, rebuilds that keep what belongs to the instance, and the
// recursive builder that pairs every main layer with the instance layer that copied it.
#include "zelto/engine/components/comp_build.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>

#include <fmt/format.h>

#include "zelto/base/internal_error.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_insert_many.hpp"
#include "zelto/document/tree_query.hpp"
#include "areas/components/comp_groups.hpp"
#include "zelto/engine/components/comp_structure.hpp"
#include "zelto/layout/node_size.hpp"
#include "zelto/text/text_metrics.hpp"
#include "zelto/document/walk_limits.hpp"

namespace zelto {
namespace {

// Limits for walks over a document that may be damaged or huge: at most about a million listed
// layers, and 64 MiB of path text.
constexpr std::size_t kListLimit = 1'000'000;
constexpr std::size_t kPathBytesLimit = 64u << 20;

// Walking up from `from` (itself first) meets `target`.
bool walk_up_meets(const Document& doc, NodeId from, NodeId target) {
    const Node* n = doc_node(doc, from);
    // The step limit ends the walk if damaged parent links form a loop; running out of steps
    // counts as not met.
    for (std::size_t steps = 0; n && steps < kWalkUpLimit; ++steps) {
        if (n->id == target) return true;
        if (!n->parent) return false;
        n = doc_node(doc, *n->parent);
    }
    return false;
}

NodeId fresh_id(Document& doc) {
    // Throws rather than returning an error, so the builder needn't pass one up through each
    // phase. `comp_instantiate` and `comp_instantiate_as_built` turn the exception into a
    // `DocError`; `comp_rebuild_instance` lets it through.
    auto id = doc_alloc_node_id(doc);
    // A copy without an id would be a copy dropped without a word: the edit fails instead.
    if (!id) throw InternalError(id.error().message());
    return *id;
}

// Written as a negated `<=` so that a NaN on either side counts as a difference.
bool sizes_differ(double a, double b) { return !(std::fabs(a - b) <= 1e-9); }

bool boxes_size(const Node& n) {
    // The kinds whose width and height Phase 5 may take over from the old copy. A group isn't
    // among them and keeps the size copied from the main.
    return n.is<FrameKind>() || n.is<RectangleKind>() || n.is<EllipseKind>() || n.is<TextData>() ||
           n.is<ComponentKind>() || n.is<ComponentSetKind>() || n.is<InstanceKind>();
}

// Runs that reach past the characters (another layer's text meeting this layer's styling).
void fit_runs(Node& n) {
    if (const TextData* t = n.as<TextData>()) {
        const std::uint64_t count = doc_text_char_count(*t);
        // Checked on the read-only record first: `as_mut` is asked for only when a run really ends
        // past the text, such as one ending at 12 in a text of 8 characters.
        const bool past = std::ranges::any_of(t->runs, [&](const StyleRun& r) { return r.end > count; });
        if (past) doc_text_normalize_runs(*n.as_mut<TextData>());
    }
}

// The records of the layers below `root` in preorder, as `doc_subtree_ids` lists them after the root.
std::vector<NodeRef> records_below(const Document& doc, NodeId root) {
    std::vector<NodeRef> out;
    std::vector<NodeId> stack{root};
    std::size_t listed = 0;
    while (!stack.empty() && listed < kSubtreeLimit) {
        const NodeId id = stack.back();
        stack.pop_back();
        const NodeRef* r = doc.nodes.find(id);
        if (!r || !*r) continue;
        // The root is counted against the limit but not returned.
        if (listed++ > 0) out.push_back(*r);
        const std::vector<NodeId>& kids = (*r)->children;
        // A layer whose children would overfill the stack is still listed, but its children
        // aren't; the walk goes on with the rest.
        if (stack.size() + kids.size() > 2 * kSubtreeLimit) continue;
        // Pushed in reverse, so the first child is popped first and the result is in preorder. The
        // build relies on that order to meet each parent before its children.
        stack.insert(stack.end(), kids.rbegin(), kids.rend());
    }
    return out;
}

// Finds the old copy of a main layer. The first map asks for the same parent and source, and on a
// repeat keeps the id entered first. The second asks for the source alone and answers only when a
// single old layer has it.
struct Pairing {
    std::map<std::pair<NodeId, NodeId>, NodeId> by_parent_source;
    std::map<NodeId, std::optional<NodeId>> by_source;  // none: ambiguous
};

}  // namespace

CompScope comp_scope_inside(CompScope outer, NodeId id, NodeId main, std::optional<CompPropValues> values) {
    auto level = std::make_shared<CompScopeLevel>();
    level->id = id;
    level->main = main;
    // The outermost instance is level 1, and each nested one adds 1.
    level->depth = outer ? outer->depth + 1 : 1;
    // A level without values stays empty: nothing to copy or to look up.
    if (values && !values->empty()) {
        level->values = std::move(values);
        // `valued` is a plain pointer to the nearest level that has values: this one, or the one
        // the outer level points to. It stays valid because every level holds its outer level
        // alive.
        level->valued = level.get();
    } else if (outer) {
        level->valued = outer->valued;
    }
    // Moved last, since the depth and `valued` were read from it above.
    level->outer = std::move(outer);
    return level;
}

CompPropValues comp_default_prop_values(const Node& component) {
    CompPropValues out;
    const ComponentKind* c = component.as<ComponentKind>();
    // A node that is no component has no properties, and gives an empty map.
    if (!c) return out;
    // Each kind of definition keeps its default under its own JSON type: a boolean, a text, an
    // unsigned layer id for a swap, or the name of a variant.
    for (const auto& [name, def] : c->props) {
        if (const auto* b = std::get_if<PropBoolean>(&def)) out.emplace(name, DocValue(Json(b->default_value)));
        else if (const auto* t = std::get_if<PropText>(&def)) out.emplace(name, DocValue(Json(t->default_value)));
        else if (const auto* s = std::get_if<PropInstanceSwap>(&def))
            out.emplace(name, DocValue(Json(static_cast<std::uint64_t>(s->default_value))));
        else if (const auto* v = std::get_if<PropVariant>(&def)) out.emplace(name, DocValue(Json(v->default_value)));
    }
    return out;
}

std::vector<NodeId> comp_instance_descendants(const Document& doc, NodeId root) {
    std::vector<NodeId> out;
    std::vector<NodeId> stack{root};
    while (!stack.empty()) {
        const Node* n = doc_node(doc, stack.back());
        stack.pop_back();
        if (!n) continue;
        for (NodeId c : n->children) {
            if (out.size() > kListLimit) break;
            out.push_back(c);
            const Node* cn = doc_node(doc, c);
            // A filled slot frame is listed itself, but not what is in it: that content belongs to
            // the instance and copies nothing in the main.
            if (cn && !cn->overrides().contains("slot")) stack.push_back(c);
        }
    }
    // Sorted by id and not by place in the tree, which makes the pairing repeatable: on equal keys
    // the lowest id comes first.
    std::ranges::sort(out);
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::expected<void, DocError> comp_insert_record(Document& doc, Node record) {
    if (!record.parent) return std::unexpected(DocError::other("no parent"));
    const NodeId parent = *record.parent;
    // The child list is set aside for the insertion and put back afterwards as it was. It may name
    // children that aren't in the document yet; the caller has to insert them or strike them out.
    std::vector<NodeId> children = std::move(record.children);
    record.children.clear();
    auto id = doc_insert_node(doc, std::move(record), parent);
    if (!id) return std::unexpected(id.error());
    if (!children.empty()) doc_node_mut_opt(doc, *id)->children = std::move(children);
    // The parent may list the record already (parents go in first with their child lists): the id
    // just appended is then a repeat. Only that id can repeat, so one scan finds its first place.
    std::vector<NodeId>& kids = doc_node_mut_opt(doc, parent)->children;
    const auto first = std::ranges::find(kids, *id);
    // If the parent lists [7, 9] already, inserting 7 makes it [7, 9, 7]; dropping the later 7
    // keeps its old place.
    if (first != kids.end()) kids.erase(std::remove(std::next(first), kids.end(), *id), kids.end());
    return {};
}

// Gives each layer below `root` a path of names that can be compared between a main and its
// instance. With `by_source`, a copy goes by the present name of the layer it was copied from, so
// renaming either one doesn't break the match.
std::map<NodeId, std::string> comp_layer_paths(const Document& doc, NodeId root, bool by_source) {
    std::map<NodeId, std::string> out;
    // Paths grow with depth: a crafted tree thousands of layers deep would need their square in
    // memory, so the walk also ends once the paths hold this many bytes.
    std::size_t bytes = 0;
    std::vector<std::pair<NodeId, std::string>> stack{{root, {}}};
    while (!stack.empty()) {
        auto [id, prefix] = std::move(stack.back());
        stack.pop_back();
        const Node* n = doc_node(doc, id);
        if (!n) continue;
        std::map<std::string, int> repeats;
        for (NodeId c : n->children) {
            const Node* cn = doc_node(doc, c);
            if (!cn) continue;
            std::string key = cn->name;
            if (by_source && cn->source) {
                const InstanceKind* inst = cn->as<InstanceKind>();
                // An instance whose source is its own component was placed directly and isn't a
                // copy of a layer in a main, so it goes by its own name.
                const bool own = inst && inst->component == *cn->source;
                if (const Node* s = doc_node(doc, *cn->source); s && !own) key = s->name;
            }
            // Siblings of the same name are told apart by their order: three called "Icon" become
            // "Icon", "Icon#1" and "Icon#2".
            const int seen = repeats[key]++;
            if (seen > 0) key = fmt::format("{}#{}", key, seen);
            std::string path = prefix.empty() ? key : fmt::format("{}/{}", prefix, key);
            bytes += path.size();
            out.emplace(c, path);
            // What was gathered up to the limit is returned; layers without a path simply find no
            // match by path.
            if (out.size() > kListLimit || bytes > kPathBytesLimit) return out;
            // The content of a filled slot has no counterpart in the main, so it gets no paths.
            if (by_source && cn->overrides().contains("slot")) continue;
            stack.emplace_back(c, std::move(path));
        }
    }
    return out;
}

namespace {

// The instance's own record, inserted under the parent with no layers yet; the checks of a new
// instance come first.
std::expected<NodeId, DocError> insert_instance_root(Document& doc, NodeId component, NodeId parent, double x, double y,
                                                     ChildIndex index) {
    const Node* c = doc_node(doc, component);
    if (!c) return std::unexpected(DocError::no_such_node(component));
    if (!c->is<ComponentKind>()) return std::unexpected(DocError::other(fmt::format("{} is not a component", component)));
    // Directly inside the main, or inside a main that the component shows at some depth.
    if (walk_up_meets(doc, parent, component) || comp_cycle_with_ancestors(doc, component, parent))
        return std::unexpected(DocError::other(std::string(kCompOwnMainMessage)));
    // Nothing has been written yet, so this failure can be returned as it is and the document
    // stays unchanged.
    auto id = doc_alloc_node_id(doc);
    if (!id) return std::unexpected(id.error());
    // Starts from the component's whole record, so its look carries over; what belongs only to the
    // component is then replaced or cleared.
    Node r = *c;
    r.id = *id;
    r.name = comp_default_instance_name(doc, component);
    InstanceKind kind;
    kind.component = component;
    kind.props = comp_default_prop_values(*c);
    r.kind = KindBox<InstanceKind>(std::move(kind));
    // These ids are the main's own layers. Left in, the instance would claim children whose parent
    // is the component.
    r.children.clear();
    r.parent.reset();
    // For an instance placed directly the source is its component; a nested copy has the layer it
    // copies there instead.
    r.source = component;
    if (!r.overrides().empty()) r.set_overrides({});
    if (!r.prop_refs().empty()) r.set_prop_refs({});
    if (!r.annotations().empty()) r.set_annotations({});
    if (!r.code_links().empty()) r.set_code_links({});
    if (!r.dev_resources().empty()) r.set_dev_resources({});
    if (!r.interactions().empty()) r.set_interactions({});
    // A coordinate that is NaN or infinite becomes 0, so it can't get into the transform.
    r.transform = Affine::translate(std::isfinite(x) ? x : 0, std::isfinite(y) ? y : 0);
    return doc_insert_node(doc, std::move(r), parent, index);
}

// The instance's record after a build: the main's, with what belongs to the instance taken from its
// record before (`I`), over the copies listed in `children`.
// Copied layers, each parent before its children, as one batch; when one of them can't go in, each goes
// in alone (appended to its parent, which rebuilds the child lists as listed), less those that fail.
void insert_copies(Document& doc, std::vector<Node>&& fresh) {
    // The loop below reads the same records again after a failed batch, so it needs the batch call
    // to leave them in place when it fails.
    if (doc_insert_nodes(doc, std::move(fresh))) return;
    for (Node& r : fresh) {
        const NodeId parent = *r.parent;
        // Each child appends itself when its turn comes; with the list left in, it would also name
        // children that fail to go in.
        r.children.clear();
        (void)doc_insert_node(doc, std::move(r), parent);
    }
}

// Starts from the main `C`, so that changes to its look reach the instance, then puts back from
// `I` what the instance decides for itself: place, properties, interactions, notes, modes and
// guides. Overrides go on last, over the main's look. The result isn't written here; the caller
// stores it.
Node built_root_record(const Document& doc, const Node& I, const Node& C, NodeId main, std::vector<NodeId> children) {
    Node r0 = C;
    r0.id = I.id;
    r0.parent = I.parent;
    r0.children = std::move(children);
    r0.transform = I.transform;
    // Without this the record would still be a component, and the instance's property values would
    // be gone.
    r0.kind = I.kind;
    if (r0.bound() != C.bound()) r0.set_bound(C.bound());
    comp_copy_property_bindings(I, r0);
    // An instance inside another keeps its link to the layer it copies, since a rebuild of the
    // outer one pairs by it. Any other instance points at its main, which may have changed through
    // a swap.
    const bool nested = comp_is_inside_instance(doc, I.id);
    r0.source = nested ? I.source : std::optional<NodeId>(main);
    r0.constraints = I.constraints;
    r0.set_child_layout(I.child_layout());
    r0.set_interactions(I.interactions());
    r0.set_exports(I.exports());
    r0.set_prop_refs(I.prop_refs());
    r0.set_plugin_data(I.plugin_data());
    r0.set_annotations(I.annotations());
    r0.set_dev_resources(I.dev_resources());
    r0.visible = I.visible;
    r0.locked = I.locked;
    r0.set_var_modes(I.var_modes());
    r0.is_mask = I.is_mask;
    r0.exposed = I.exposed;
    r0.set_guides(I.guides());
    r0.dev_changed = I.dev_changed;
    r0.dev_status = I.dev_status;
    r0.set_dev_note(I.dev_note());
    r0.constrain_proportions = I.constrain_proportions;
    r0.bool_op = I.bool_op;
    if (!r0.code_links().empty()) r0.set_code_links({});
    // A nested instance keeps its name only when the layer it copies counts as renamed; otherwise
    // the name follows the main now shown, so a swap changes it.
    r0.name = (nested && I.source && comp_instance_renamed(doc, *I.source)) ? I.name : comp_default_instance_name(doc, main);
    // A copy of the old record, so overrides can be taken away before they are carried over.
    Node inst_overrides = I;
    if (I.source)
        if (const Node* prev = comp_sibling_variant_record(doc_node(doc, *I.source), doc, main)) {
            std::set<std::string> kept = I.overrides();
            // After a switch between sibling variants, an override in a group where the two
            // variants differ is dropped and the new variant's value shows. Overrides in groups
            // where they agree are kept.
            for (const std::string& g : comp_override_diff(*prev, C)) kept.erase(g);
            inst_overrides.set_overrides(std::move(kept));
        }
    // Position is left out because the transform was taken from `I` above.
    comp_carry_overrides(inst_overrides, r0, CompCarry::all_but_position);
    return r0;
}

}  // namespace

// Puts in a root without layers and lets the rebuild fill it, so new and updated instances go
// through the same builder.
std::expected<NodeId, DocError> comp_instantiate(Document& doc, NodeId component, NodeId parent, double x, double y,
                                                 ChildIndex index) {
    auto inserted = insert_instance_root(doc, component, parent, x, y, index);
    if (!inserted) return std::unexpected(inserted.error());
    try {
        comp_rebuild_instance(doc, *inserted);
    } catch (const InternalError& e) {
        return std::unexpected(DocError::other(e.what()));
    }
    return *inserted;
}

// A shortcut for placing the same component again: `built` holds the records of an instance
// already built from it, root first and in preorder, and they are copied under new ids. A list
// that doesn't fit leads to a normal build. All the checks come before the root goes in, so
// falling back never leaves a second instance behind.
std::expected<NodeId, DocError> comp_instantiate_as_built(Document& doc, NodeId component, NodeId parent, double x,
                                                          double y, ChildIndex index, std::span<const NodeRef> built) {
    const InstanceKind* kept = built.empty() ? nullptr : built.front()->as<InstanceKind>();
    if (!kept || kept->component != component) return comp_instantiate(doc, component, parent, x, y, index);
    // Each kept layer's place in preorder, and every parent and child among them: a list that
    // doesn't hold together is built afresh instead.
    std::unordered_map<NodeId, std::size_t> at;
    at.reserve(built.size());
    for (std::size_t i = 0; i < built.size(); ++i)
        if (!at.emplace(built[i]->id, i).second) return comp_instantiate(doc, component, parent, x, y, index);
    // The root's own parent may lie outside the list; every other parent and child has to be in
    // it. The `at.at` lookups below rely on this: a miss there would throw an exception that the
    // handler for `InternalError` doesn't catch.
    for (std::size_t i = 0; i < built.size(); ++i) {
        if (i > 0 && (!built[i]->parent || !at.contains(*built[i]->parent)))
            return comp_instantiate(doc, component, parent, x, y, index);
        if (!std::ranges::all_of(built[i]->children, [&](NodeId c) { return at.contains(c); }))
            return comp_instantiate(doc, component, parent, x, y, index);
    }
    auto inserted = insert_instance_root(doc, component, parent, x, y, index);
    if (!inserted) return std::unexpected(inserted.error());
    try {
        // Fresh ids in preorder, as a build hands them out.
        std::vector<NodeId> ids(built.size());
        ids[0] = *inserted;
        for (std::size_t i = 1; i < built.size(); ++i) ids[i] = fresh_id(doc);
        // Turns old ids into new ones by their place: with old ids 10, 11, 12 and new ids 50, 51,
        // 52, the child list [11, 12] becomes [51, 52].
        const auto mapped = [&](const std::vector<NodeId>& from) {
            std::vector<NodeId> out;
            out.reserve(from.size());
            for (NodeId c : from) out.push_back(ids[at.at(c)]);
            return out;
        };
        std::vector<Node> fresh;
        fresh.reserve(built.size() - 1);
        // Starts at 1, since the root is in the document already and gets its record below.
        for (std::size_t i = 1; i < built.size(); ++i) {
            Node r = *built[i];
            r.id = ids[i];
            r.parent = ids[at.at(*r.parent)];
            r.children = mapped(r.children);
            fresh.push_back(std::move(r));
        }
        insert_copies(doc, std::move(fresh));
        // Both references keep their records alive while the instance's own record is being
        // written.
        const NodeRef main_ref = *doc.nodes.find(component);
        const NodeRef inst_ref = *doc.nodes.find(*inserted);
        *doc_node_mut_opt(doc, *inserted) =
            built_root_record(doc, *inst_ref, *main_ref, component, mapped(built.front()->children));
    } catch (const InternalError& e) {
        return std::unexpected(DocError::other(e.what()));
    }
    return *inserted;
}

// Builds the instance anew in its place. The builder removes all the layers below it, so the
// content of filled slots is saved first and put back afterwards.
void comp_rebuild_instance(Document& doc, NodeId instance) {
    // Snapshot, to give unchanged layers their shared records back.
    struct Snap {
        NodeRef record;
        bool changed;
    };
    // The flag tells whether the layer counted as changed before the rebuild, and is handed back
    // together with the record at the end.
    std::vector<Snap> snap;
    for (NodeId id : doc_subtree_ids(doc, instance))
        if (const NodeRef* r = doc.nodes.find(id)) snap.push_back({*r, doc.changed.contains(id)});
    // Filled slots and their content.
    struct SavedSlot {
        NodeId frame;
        std::vector<Node> content;
    };
    std::vector<SavedSlot> slots;
    if (const Node* root = doc_node(doc, instance)) {
        std::vector<NodeId> stack(root->children.begin(), root->children.end());
        while (!stack.empty()) {
            const NodeId id = stack.back();
            stack.pop_back();
            const Node* n = doc_node(doc, id);
            if (!n) continue;
            // The content is saved with each parent before its children, the order in which it
            // must go back in. The walk doesn't go deeper, so a slot inside this content is saved
            // as part of it.
            if (n->overrides().contains("slot")) {
                SavedSlot s{id, {}};
                for (NodeId c : n->children)
                    for (NodeId d : doc_subtree_ids(doc, c))
                        if (const Node* dn = doc_node(doc, d)) s.content.push_back(*dn);
                slots.push_back(std::move(s));
                continue;
            }
            stack.insert(stack.end(), n->children.begin(), n->children.end());
        }
    }
    comp_build_instance_tree(doc, instance, 0, {});
    for (SavedSlot& s : slots) {
        const Node* f = doc_node(doc, s.frame);
        // The content goes back only if the frame is still there, still marked as filled and still
        // belongs to a slot property. Otherwise it goes with the old layers.
        if (!f || !f->overrides().contains("slot") || !comp_slot_prop_of_frame(doc, s.frame)) continue;
        // If even one of the saved ids is in use, the whole slot is left alone, so no layer is
        // inserted twice and no part of the content goes in by itself.
        if (std::ranges::any_of(s.content, [&](const Node& n) { return doc_node(doc, n.id) != nullptr; })) continue;
        std::vector<NodeId> back;
        for (Node& n : s.content) {
            const NodeId id = n.id;
            if (comp_insert_record(doc, std::move(n))) back.push_back(id);
        }
        // The slot frame is checked too, since its list can also name a layer that didn't go in.
        back.push_back(s.frame);
        for (NodeId id : back) {
            const Node* n = doc_node(doc, id);
            // Read first and written only when a child is missing, so intact records aren't
            // touched.
            if (!n || std::ranges::all_of(n->children, [&](NodeId c) { return doc_node(doc, c) != nullptr; })) continue;
            Node* w = doc_node_mut_opt(doc, id);
            std::erase_if(w->children, [&](NodeId c) { return doc_node(doc, c) == nullptr; });
        }
    }
    for (const Snap& s : snap) doc_reshare_node(doc, s.record, s.changed);
}

// Makes the layers under `instance` match its main while keeping old ids and overrides where an
// old layer can be paired. `old` holds records of layers no longer in the document, which a nested
// call still wants to pair. It returns without a change when the node is no instance, its main is
// gone, or one of the two lies inside the other.
void comp_build_instance_tree(Document& doc, NodeId instance, unsigned depth, const CompOldRecords& old) {
    // Phase 11 calls this function again for nested instances; the limit stops a chain of them
    // that never ends.
    if (depth > kCompBuildDepth) return;
    const Node* inode = doc_node(doc, instance);
    if (!inode || !inode->is<InstanceKind>()) return;
    const NodeId main = inode->as<InstanceKind>()->component;
    const Node* cnode = doc_node(doc, main);
    if (!cnode || !cnode->is<ComponentKind>()) return;
    if (walk_up_meets(doc, main, instance) || walk_up_meets(doc, instance, main)) return;
    // Keep the main's and the instance's records alive while the document changes under them.
    const NodeRef main_ref = *doc.nodes.find(main);
    const Node& C = *main_ref;

    // Phase 1: property values.
    CompPropValues values = comp_default_prop_values(C);
    // Only values for properties the main still defines are used. A value the instance has for a
    // removed property is ignored here but stays in its record.
    for (const auto& [k, v] : inode->as<InstanceKind>()->props)
        if (auto it = values.find(k); it != values.end()) it->second = v;

    // Phase 2: the old layers, indexed.
    std::vector<NodeId> old_ids = comp_instance_descendants(doc, instance);
    for (const auto& [id, rec] : old) old_ids.push_back(id);
    std::ranges::sort(old_ids);
    old_ids.erase(std::unique(old_ids.begin(), old_ids.end()), old_ids.end());
    // The layers about to be removed must be readable in later phases, so their records are kept
    // here, next to those passed in.
    CompOldRecords records = old;
    Pairing index;
    for (NodeId id : old_ids) {
        NodeRef rec;
        // A layer still in the document wins over an older record with the same id.
        if (const NodeRef* r = doc.nodes.find(id)) rec = *r;
        else if (auto it = old.find(id); it != old.end()) rec = it->second;
        else continue;
        records[id] = rec;
        if (!rec->source) continue;
        const NodeId s = *rec->source;
        // The ids run upwards, so on a repeat the lowest one stays.
        if (rec->parent) index.by_parent_source.try_emplace({*rec->parent, s}, id);
        auto [it, fresh] = index.by_source.try_emplace(s, id);
        // A second layer with the same source makes the answer unclear. The entry stays, but
        // empty, so a third one can't fill it again.
        if (!fresh) it->second.reset();
    }

    // Phase 3: pairing. The main's layers are read once, as they stand now: the records stay valid
    // while the instance changes.
    const std::vector<NodeRef> main_refs = records_below(doc, main);
    std::vector<NodeId> mains;
    mains.reserve(main_refs.size());
    for (const NodeRef& r : main_refs) mains.push_back(r->id);
    // The main itself is paired with the instance, so the top layers find their parent like all
    // others.
    std::map<NodeId, NodeId> paired{{main, instance}};
    // `skipped` are main layers that get no copy, `taken` are old ids already used, and `filled`
    // are slot frames holding the instance's own content.
    std::set<NodeId> skipped, taken, filled;
    std::vector<NodeId> new_layers;
    std::optional<std::map<std::string, NodeId>> old_by_path;
    std::map<NodeId, std::string> main_paths;
    // In preorder the parent is settled before its children, so `skipped` and `filled` can be
    // asked about the parent alone.
    for (std::size_t i = 0; i < mains.size(); ++i) {
        const NodeId l = mains[i];
        const Node* ln = main_refs[i].get();
        const NodeId q = ln->parent.value_or(0);
        if (skipped.contains(q)) {
            skipped.insert(l);
            continue;
        }
        std::optional<NodeId> iq;
        if (auto it = paired.find(q); it != paired.end()) iq = it->second;
        // The instance has put its own content in this slot, so the main's default content isn't
        // copied.
        if (iq && filled.contains(*iq)) {
            skipped.insert(l);
            continue;
        }
        // Three tries, from the surest to the loosest: the same source under the same parent; the
        // only old layer with that source, as when the main's layer moved to another parent; and
        // the same path of names, as when another main with layers of the same names is shown.
        std::optional<NodeId> x;
        if (iq)
            if (auto it = index.by_parent_source.find({*iq, l}); it != index.by_parent_source.end()) x = it->second;
        if (!x)
            if (auto it = index.by_source.find(l); it != index.by_source.end() && it->second) x = it->second;
        if (!x) {
            // The paths are worked out only when the first two tries fail for some layer, and then
            // once for the whole build.
            if (!old_by_path) {
                old_by_path.emplace();
                for (const auto& [id, path] : comp_layer_paths(doc, instance, true)) {
                    auto [it, fresh] = old_by_path->try_emplace(path, id);
                    // When two old layers share a path, the higher id is used.
                    if (!fresh && id > it->second) it->second = id;
                }
                // Without old layers no path can match: the main's paths are never needed.
                if (!old_by_path->empty()) main_paths = comp_layer_paths(doc, main, false);
            }
            if (auto mp = main_paths.find(l); mp != main_paths.end())
                if (auto it = old_by_path->find(mp->second); it != old_by_path->end()) x = it->second;
        }
        // An old layer is used once at most; a second main layer that finds it gets a new id
        // instead.
        if (x && !taken.contains(*x)) {
            taken.insert(*x);
            if (auto rec = records.find(*x); rec != records.end()) {
                // The pruned record replaces the old one in `records`, so Phases 5 and 9 no longer
                // see the dropped overrides.
                if (auto pruned = comp_prune_variant_overrides(doc, l, *rec->second)) rec->second = NodeRef(std::move(*pruned));
                // Being marked isn't enough: the main's layer must still be a slot, or the copy
                // gets the main's children again.
                if (rec->second->overrides().contains("slot") && comp_slot_prop_of_frame(doc, l)) filled.insert(*x);
            }
            paired[l] = *x;
        } else {
            // Its id comes in Phase 4. Until then it isn't in `paired`, so its children are looked
            // up without a parent, by source or path.
            new_layers.push_back(l);
        }
    }
    // Phase 4: clearing and fresh ids.
    // The list goes empty at once: removing each child from it in turn would scan it per child.
    const std::vector<NodeId> old_children = inode->children;
    if (!old_children.empty()) doc_node_mut_opt(doc, instance)->children.clear();
    for (NodeId c : old_children)
        if (doc_node(doc, c)) (void)doc_remove_node(doc, c);
    // After the removal, so reused ids are free to go in again. An id that can't be had throws
    // here.
    for (NodeId l : new_layers) paired[l] = fresh_id(doc);

    // Phase 5: the copies.
    std::vector<NodeId> parents;
    parents.reserve(main_refs.size());
    for (const NodeRef& L : main_refs)
        if (L->parent) parents.push_back(*L->parent);
    std::ranges::sort(parents);
    parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
    std::map<NodeId, CompScope> scopes;
    // The outermost scope holds the merged values, defaults included, so each property the copied
    // layers refer to has a value.
    scopes[instance] = comp_scope_inside(nullptr, instance, main, values);
    std::vector<Node> fresh;
    fresh.reserve(main_refs.size());
    std::vector<NodeId> swapped, measure;
    for (std::size_t i = 0; i < mains.size(); ++i) {
        const NodeId l = mains[i];
        auto pn = paired.find(l);
        if (pn == paired.end()) continue;
        const Node& L = *main_refs[i];
        const NodeId n = pn->second;
        // Always found: a layer whose parent has no copy was skipped too, and so has no entry of
        // its own.
        const NodeId iq = paired.at(*L.parent);
        Node r = L;
        r.id = n;
        r.parent = iq;
        r.children.clear();
        // Children without a copy, such as the default content of a filled slot, are left out of
        // the list.
        for (NodeId c : L.children)
            if (auto it = paired.find(c); it != paired.end()) r.children.push_back(it->second);
        r.source = l;
        // Overrides and property references on the main's layer speak of the main; the copy gets
        // its overrides from its old record.
        if (!r.overrides().empty()) r.set_overrides({});
        if (!r.prop_refs().empty()) r.set_prop_refs({});
        // True only for a reused id: a fresh one has no old record, so it keeps the main's values
        // and loses the main's annotations.
        if (auto xi = records.find(n); xi != records.end()) {
            const Node& X = *xi->second;
            if (r.annotations() != X.annotations()) r.set_annotations(X.annotations());
            // Size and position wait for Phase 9, since the constraints in Phase 8 would move them
            // again.
            comp_carry_overrides(X, r, CompCarry::all_but_size_position);
            fit_runs(r);
            // Values that a layout worked out for this instance are kept, as the main's belong to
            // the main's size. If a layer fills a row 300 wide in the instance and 100 in the
            // main, its copy stays at 300. This holds only under the same parent and without an
            // override, which Phase 9 handles.
            if (X.parent == r.parent && !X.overrides().contains("size") && !X.overrides().contains("position")) {
                const Node* lp = doc_node(doc, *L.parent);
                const bool in_auto = !r.child_layout().absolute && lp && lp->layout().has_value();
                if (in_auto) {
                    r.transform.m[4] = X.transform.m[4];
                    r.transform.m[5] = X.transform.m[5];
                }
                if (boxes_size(r)) {
                    const Sizing h = r.child_layout().sizing_h, v = r.child_layout().sizing_v;
                    const bool own_layout = r.layout().has_value();
                    // Fill needs a parent with auto layout and hug a layout of the layer's own;
                    // with neither, the main's size stands.
                    if ((h == Sizing::fill && in_auto) || (h == Sizing::hug && own_layout)) r.width = X.width;
                    if ((v == Sizing::fill && in_auto) || (v == Sizing::hug && own_layout)) r.height = X.height;
                }
            }
        } else if (!r.annotations().empty()) {
            r.set_annotations({});
        }
        // The mark came over with the other overrides, but the frame is no slot any more. Left on,
        // later walks would take the main's children for the instance's own content.
        if (!filled.contains(n) && r.overrides().contains("slot")) r.overrides_mut().erase("slot");
        // A map's entries stay put while others go in: the parent's scope is read in place.
        const CompScope& scope = scopes.at(iq);
        // After the overrides, so what a property sets is written over what was carried.
        comp_apply_prop_values(doc, r, L, scope);
        // Only a parent of another copied layer is ever asked for its scope.
        const bool asked = std::ranges::binary_search(parents, l);
        if (const InstanceKind* ri = r.as<InstanceKind>()) {
            if (asked) scopes[n] = comp_scope_inside(scope, n, ri->component, ri->props);
            const InstanceKind* li = L.as<InstanceKind>();
            // The copy shows another component than the main's layer does, through a swap or an
            // override, so the children copied here come from the wrong main. Phase 11 builds it
            // again.
            if (!li || li->component != ri->component) swapped.push_back(n);
        } else if (asked) {
            scopes[n] = scope;
        }
        // A text that differs from the main's may need another size than the one copied.
        if (const TextData *lt = L.as<TextData>(), *rt = r.as<TextData>(); lt && rt && !(*lt == *rt))
            measure.push_back(n);
        fresh.push_back(std::move(r));
    }

    // Phase 6: insertion, parents first. The copies come in the main's order (each parent, then
    // its children in turn), so appending each to its parent rebuilds every child list as listed.
    insert_copies(doc, std::move(fresh));

    // Phase 7: the instance's own record.
    const NodeRef inst_ref = *doc.nodes.find(instance);
    // Asks the document again, since a copy may have failed to go in; the list must not name it.
    std::vector<NodeId> root_children;
    for (NodeId c : C.children)
        if (auto it = paired.find(c); it != paired.end() && doc_node(doc, it->second)) root_children.push_back(it->second);
    *doc_node_mut_opt(doc, instance) = built_root_record(doc, *inst_ref, C, main, std::move(root_children));

    // Phase 8: a resized instance lays out its layers by their constraints.
    const Node* now = doc_node(doc, instance);
    // The copies have the places they have in the main. If the main is 100 wide and the instance
    // 200, they are laid out for 100 and are now fitted to 200.
    if (sizes_differ(now->width, C.width) || sizes_differ(now->height, C.height)) {
        layout_apply_constraints(doc, instance, C.width, C.height);
        // Any text may have changed its width now, so the short list from Phase 5 gives way to the
        // instance and all the copies.
        measure.clear();
        measure.push_back(instance);
        for (const auto& [l, id] : paired)
            if (l != main) measure.push_back(id);
    }

    // Phase 9: size and position overrides.
    for (NodeId l : mains) {
        auto pn = paired.find(l);
        if (pn == paired.end()) continue;
        auto xi = records.find(pn->second);
        if (xi == records.end()) continue;
        const Node& X = *xi->second;
        const bool size = X.overrides().contains("size");
        if (!size && !X.overrides().contains("position")) continue;
        const NodeId n = pn->second;
        measure.push_back(n);
        const Node* cur = doc_node(doc, n);
        if (!cur) continue;
        if (size) {
            // The size before the change is what the constraints of the children are measured
            // against.
            const double w0 = cur->width, h0 = cur->height;
            layout_node_set_size(doc, n, X.width, X.height);
            // Looked up again, since setting the size may have replaced the record.
            const Node* after = doc_node(doc, n);
            if ((after->is<FrameKind>() || after->is<ComponentKind>() || after->is<ComponentSetKind>() ||
                 after->is<InstanceKind>()) &&
                !after->layout())
                layout_apply_constraints(doc, n, w0, h0);
        }
        Node* w = doc_node_mut_opt(doc, n);
        // Carries the override marks as well, so the next rebuild knows that size and position are
        // the instance's own.
        comp_carry_overrides(X, *w, CompCarry::size_position_only);
    }

    // Phase 10: texts measured again.
    for (NodeId id : measure) {
        const Node* n = doc_node(doc, id);
        if (!n) continue;
        // Texts that set their own size give one here. It is written only when it is off by more
        // than 1e-6, so a layer listed twice isn't written again the second time.
        if (auto sz = text_auto_size(*n))
            if (std::fabs(sz->first - n->width) > 1e-6 || std::fabs(sz->second - n->height) > 1e-6)
                layout_node_set_size(doc, id, sz->first, sz->second);
    }

    // Phase 11: nested copies that show another main are built from it.
    if (swapped.empty()) return;
    std::set<NodeId> took;
    for (const auto& [l, id] : paired) took.insert(id);
    // Old layers that found no place in this build. They may have belonged to the main that a
    // nested instance showed before or shows again, so their overrides get another chance.
    CompOldRecords left;
    for (const auto& [id, rec] : records)
        if (!took.contains(id) && !doc_node(doc, id)) left.emplace(id, rec);
    for (NodeId s : swapped) {
        CompOldRecords below;
        for (const auto& [id, rec] : left) {
            std::optional<NodeId> p = rec->parent;
            // Follows the old parents upwards to see whether the record lay below this nested
            // instance. The chain ends at a parent that isn't left over itself, and the step limit
            // stops a loop in the old links.
            for (int steps = 0; p && steps < 65; ++steps) {
                if (*p == s) {
                    below.emplace(id, rec);
                    break;
                }
                auto up = left.find(*p);
                if (up == left.end()) break;
                p = up->second->parent;
            }
        }
        // By now the nested instance is in the document with its values and overrides set, which
        // the call needs in order to read the right main.
        comp_build_instance_tree(doc, s, depth + 1, below);
    }
}

}  // namespace zelto
