// Instances to their main components, their property values and overrides, and the property
// names without "#" suffixes where that is unambiguous.
#include "rest/rest_components.hpp"

#include <optional>

#include "zelto/base/json.hpp"
#include "zelto/document/tree_query.hpp"
#include "rest/rest_json.hpp"
#include "rest/rest_overrides.hpp"

namespace zelto {

namespace {

// Ends the upward walk even if parent links form a loop.
constexpr int kMaxParentSteps = 10000;

struct Accepted {
    NodeId instance = 0;
    NodeId main = 0;
    FlatValue json = nullptr;
};

// Gives none both for an id that was not imported and for a node of another kind, so callers can
// use the result as a component without testing again.
std::optional<NodeId> component_of(const RestImport& im, std::string_view rest_id) {
    const NodeId* it = im.node_ids.find(rest_id);
    if (!it) return std::nullopt;
    const Node* n = doc_node(im.document, *it);
    if (!n || !n->is<ComponentKind>()) return std::nullopt;
    return *it;
}

// Whether `target` is `id` or one of its ancestors, within the step limit.
bool on_parent_chain(const Document& doc, NodeId id, NodeId target) {
    std::optional<NodeId> at = id;
    for (int steps = 0; at && steps <= kMaxParentSteps; ++steps) {
        if (*at == target) return true;
        const Node* n = doc_node(doc, *at);
        if (!n) return false;
        at = n->parent;
    }
    return false;
}

// An instance outside of a component gets none here and so takes no part in the nesting test.
std::optional<NodeId> enclosing_component(const Document& doc, NodeId id) {
    for (NodeId a : doc_ancestor_ids(doc, id)) {
        const Node* n = doc_node(doc, a);
        if (n && n->is<ComponentKind>()) return a;
    }
    return std::nullopt;
}

// An entry is kept only if its value fits its declared type; otherwise it is left out without a
// warning and the instance has no value of its own for that property.
std::map<std::string, DocValue> property_values(const RestImport& im, FlatValue json) {
    std::map<std::string, DocValue> out;
    FlatValue props = rest_get_object(json, "componentProperties");
    if (!props) return out;
    std::size_t seen = 0;
    for (const auto& [key, entry] : props->items()) {
        // The cap counts the entries looked at, not those kept, so malformed ones use it up too.
        if (seen++ == kRestArrayMax) break;
        if (!entry.is_object()) continue;
        FlatValue value = rest_member(entry, "value");
        const auto type = rest_get_text(entry, "type");
        if (!value || !type) continue;
        if (*type == "TEXT" && value->is_string()) out[key] = DocValue(value->to_json());
        if (*type == "BOOLEAN") {
            if (value->is_boolean()) out[key] = DocValue(value->to_json());
            // A boolean may also arrive as the text true or false and is stored as a real boolean;
            // other texts are dropped.
            if (value->is_string() && (*value == "true" || *value == "false")) out[key] = DocValue(Json(*value == "true"));
        }
        // The JSON names the component by its REST id, but the document needs its node id, so the
        // value is translated and is dropped if that component wasn't imported.
        if (*type == "INSTANCE_SWAP" && value->is_string())
            if (auto c = component_of(im, value->text())) out[key] = DocValue(Json(*c));
    }
    return out;
}

void read_overrides(RestImport& im, NodeId instance, FlatValue json) {
    for (FlatValue e : rest_get_array(json, "overrides")) {
        auto id = rest_get_text(e, "id");
        if (!id) continue;
        const NodeId* target = im.node_ids.find(*id);
        // The layer has to be the instance itself or lie below it, so an entry can't mark
        // overrides elsewhere in the document.
        if (!target || !on_parent_chain(im.document, *target, instance)) continue;
        auto groups = rest_override_groups(rest_get_array(e, "overriddenFields"));
        if (groups.empty()) continue;
        if (Node* n = doc_node_mut_opt(im.document, *target))
            for (std::string& g : groups) n->overrides_mut().insert(std::move(g));
    }
}

// Keys can't be changed inside the map, so the entries move into a new one. If a new name is
// already taken there, emplace keeps the entry that came first.
template <class Map>
bool rename_keys(Map& map, const std::map<std::string, std::string, std::less<>>& rename) {
    bool changed = false;
    Map out;
    for (auto& [k, v] : map) {
        auto it = rename.find(k);
        if (it != rename.end()) changed = true;
        out.emplace(it != rename.end() ? it->second : k, std::move(v));
    }
    map = std::move(out);
    return changed;
}

// Names are first grouped by base name over the whole document, then shortened where a base has a
// single name. Label#1:2 alone becomes Label; if Label#3:4 or a plain Label also occurs, the names
// stay as they are. Definitions, instance values and layer references have to be renamed together,
// since they find each other by name.
void strip_suffixes(RestImport& im) {
    std::map<std::string, std::set<std::string>, std::less<>> by_base;
    auto note = [&](const std::string& name) { by_base[std::string(rest_prop_base_name(name))].insert(name); };
    for (const auto& [id, ref] : im.document.nodes) {
        const Node& n = *ref;
        if (const auto* c = n.as<ComponentKind>())
            for (const auto& [k, v] : c->props) note(k);
        if (const auto* i = n.as<InstanceKind>())
            for (const auto& [k, v] : i->props) note(k);
        for (const auto& [field, name] : n.prop_refs()) note(name);
    }
    std::map<std::string, std::string, std::less<>> rename;
    for (const auto& [base, names] : by_base)
        if (names.size() == 1 && *names.begin() != base) rename.emplace(*names.begin(), base);
    if (rename.empty()) return;
    // Collecting the users first keeps this walk apart from the changes below and leaves nodes
    // without a renamed property untouched.
    std::vector<NodeId> users;
    for (const auto& [id, ref] : im.document.nodes) {
        const Node& n = *ref;
        bool uses = false;
        auto check = [&](const std::string& k) { uses = uses || rename.contains(k); };
        if (const auto* c = n.as<ComponentKind>())
            for (const auto& [k, v] : c->props) check(k);
        if (const auto* i = n.as<InstanceKind>())
            for (const auto& [k, v] : i->props) check(k);
        for (const auto& [field, name] : n.prop_refs()) check(name);
        if (uses) users.push_back(id);
    }
    for (NodeId id : users) {
        Node* n = doc_node_mut_opt(im.document, id);
        if (!n) continue;
        if (auto* c = n->as_mut<ComponentKind>()) rename_keys(c->props, rename);
        if (auto* i = n->as_mut<InstanceKind>()) rename_keys(i->props, rename);
        if (!n->prop_refs().empty()) {
            // Here the property names are the values and the fields are the keys, so a copy is
            // edited in place and set back, without rename_keys.
            TextMap refs = n->prop_refs();
            for (auto& [field, name] : refs)
                if (auto it = rename.find(name); it != rename.end()) name = it->second;
            n->set_prop_refs(std::move(refs));
        }
    }
}

void resolve_swap_defaults(RestImport& im) {
    // The exchange empties the list in im while the loop works on the old one, so a second call
    // finds nothing left to do.
    for (RestSwapDefault& d : std::exchange(im.swap_defaults, {})) {
        auto component = component_of(im, d.component);
        if (!component) {
            rest_import_warn(im, "instance swap properties whose default component isn't in the file were skipped");
            continue;
        }
        PropDef def = PropInstanceSwap{*component, {}};
        // An owner with set definitions gets the property there rather than on a node, so this has
        // to run before set_definitions_to_variants hands those definitions out.
        if (auto set = im.set_property_defs.find(d.owner); set != im.set_property_defs.end()) {
            set->second[d.name] = std::move(def);
        } else if (const Node* owner = doc_node(im.document, d.owner); owner && owner->is<ComponentKind>()) {
            doc_node_mut_opt(im.document, d.owner)->as_mut<ComponentKind>()->props[d.name] = std::move(def);
        }
    }
}

// A set's definitions belong on each of its variants, which keep their own of the same name.
void set_definitions_to_variants(RestImport& im) {
    for (auto& [set, defs] : std::exchange(im.set_property_defs, {})) {
        const Node* set_node = doc_node(im.document, set);
        if (!set_node) continue;
        // The child list is copied because making a variant writable may change the nodes that
        // set_node points into.
        const std::vector<NodeId> children = set_node->children;
        for (NodeId child : children) {
            const Node* c = doc_node(im.document, child);
            if (!c || !c->is<ComponentKind>()) continue;
            auto* kind = doc_node_mut_opt(im.document, child)->as_mut<ComponentKind>();
            for (const auto& [name, def] : defs) kind->props.try_emplace(name, def);
        }
    }
}

}  // namespace

// Cuts a suffix of digits and colons after the last #: Label#12:3 gives Label, while Label#new,
// Label# and #12 come back whole. The result is a view into name and lives no longer than it.
std::string_view rest_prop_base_name(std::string_view name) {
    const std::size_t hash = name.rfind('#');
    if (hash == std::string_view::npos || hash == 0 || hash + 1 == name.size()) return name;
    for (char c : name.substr(hash + 1))
        if (!((c >= '0' && c <= '9') || c == ':')) return name;
    return name.substr(0, hash);
}

// The order matters. Property definitions are completed first, then instances get their kind and
// values, then their overrides, and names are shortened last, when the definitions and values to
// be renamed are in place. An instance that fails a check keeps the kind it already has.
void rest_resolve_instances(RestImport& im) {
    resolve_swap_defaults(im);
    set_definitions_to_variants(im);
    std::vector<Accepted> accepted;
    for (const auto& [instance, json] : std::exchange(im.pending_instances, {})) {
        auto id = rest_get_text(*json, "componentId");
        auto main = id ? component_of(im, *id) : std::nullopt;
        if (!main) {
            rest_import_warn(im, "instances of components that aren't in the file were imported as frames");
            continue;
        }
        // This catches an instance placed directly within its own main component; loops through
        // other components are left to the graph below.
        if (on_parent_chain(im.document, instance, *main)) {
            rest_import_warn(im, "instances inside their own main component were imported as frames");
            continue;
        }
        accepted.push_back({instance, *main, json});
    }
    // An edge leads from a component to a main component used inside it. If A holds an instance of
    // B and B one of A, the two lie on one loop and both instances fail, whichever comes first in
    // the file.
    RestComponentGraph graph;
    std::vector<std::pair<NodeId, NodeId>> tested;
    // Instances outside of components are not tested, so the results don't line up with accepted.
    // This list maps result k back to its instance; the rest keep false.
    std::vector<std::size_t> tested_at;
    for (std::size_t i = 0; i < accepted.size(); ++i) {
        if (auto encl = enclosing_component(im.document, accepted[i].instance)) {
            graph[*encl].insert(accepted[i].main);
            tested.emplace_back(accepted[i].main, *encl);
            tested_at.push_back(i);
        }
    }
    std::vector<bool> fails(accepted.size(), false);
    const std::vector<bool> nested = rest_nesting_fails(graph, tested);
    for (std::size_t k = 0; k < tested.size(); ++k) fails[tested_at[k]] = nested[k];
    std::vector<std::pair<NodeId, FlatValue>> converted;
    for (std::size_t i = 0; i < accepted.size(); ++i) {
        const Accepted& a = accepted[i];
        if (fails[i]) {
            rest_import_warn(im, "instances that would nest a component inside itself were imported as frames");
            continue;
        }
        InstanceKind kind;
        kind.component = a.main;
        kind.props = property_values(im, *a.json);
        Node* n = doc_node_mut_opt(im.document, a.instance);
        if (!n) continue;
        n->kind = KindBox<InstanceKind>(std::move(kind));
        converted.emplace_back(a.instance, a.json);
    }
    // Overrides are read just for instances that were converted, so those left as frames get none.
    for (const auto& [instance, json] : converted) read_overrides(im, instance, *json);
    strip_suffixes(im);
}

}  // namespace zelto
