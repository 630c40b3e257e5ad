/*
 * Resolves where a prototype link lands, changes variables and modes while a prototype plays,
 * chooses the conditional block to run and works out the clickable areas of a frame. The two
 * setters write into the Document they are given and then refresh bound layers and linked styles,
 * so a later block choice or hotspot query on that document reads the new values. SectionMemory is
 * owned by the caller: one routine fills it as frames are visited, and destination resolution
 * reads it back but checks the entry again first.
 */
#include "zelto/engine/proto/player.hpp"

#include <algorithm>
#include <cmath>

#include "core/engine_caches.hpp"
#include "zelto/base/json.hpp"
#include "zelto/codec/json_write.hpp"
#include "zelto/document/expr_eval.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/document/var_modes.hpp"
#include "zelto/engine/args.hpp"
#include "shared/command_checks.hpp"
#include "zelto/engine/routines/component_queries.hpp"
#include "shared/node_scans.hpp"
#include "zelto/engine/services.hpp"

namespace zelto {
namespace {

// Accepts null, so the result of a `doc_node` lookup can be passed in directly; a missing node is
// of no kind.
template <class K>
bool is_kind(const Node* n) {
    return n != nullptr && n->is<K>();
}

// Bound layers and linked styles take the new variable values.
void refresh_bound(Document& doc, const EngineServices& s) {
    // Without an earlier version the pass keeps no index: these caches stay empty.
    EngineCaches none;
    // Both services are optional, and an unset one just skips its step.
    if (s.var_apply_bound_values) s.var_apply_bound_values(doc, nullptr, nullptr, s, none);
    if (s.style_apply_to_layers) s.style_apply_to_layers(doc, nullptr, nullptr);
}

// Within the section: the section is met walking up from the frame within 10,001 steps.
bool inside_section(const Document& doc, NodeId frame, NodeId section) {
    const Node* n = doc_node(doc, frame);
    // The first step tests the frame itself, so a frame id equal to the section id counts as
    // inside. The step limit also ends the walk if parent links ever form a ring.
    for (std::size_t step = 1; n && step <= kWalkUpLimit; ++step) {
        if (n->id == section) return true;
        if (!n->parent) return false;
        n = doc_node(doc, *n->parent);
    }
    return false;
}

struct ClipRect {
    double x0, y0, x1, y1;
};

// Rectangles that don't overlap give zero size, not negative size: x ranges 0..10 and 20..30 give
// x0 = 20 and x1 = 10, which is raised to 20. An empty result stays empty through further
// intersections.
ClipRect intersect(const ClipRect& a, const ClipRect& b) {
    ClipRect r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
    r.x1 = std::max(r.x1, r.x0);
    r.y1 = std::max(r.y1, r.y0);
    return r;
}

}  // namespace

// A destination that isn't a section becomes its top frame, or stays itself if it has none. A
// section becomes the frame remembered for it, else its first sorted frame. None means the node is
// missing or the section has no frames.
std::optional<NodeId> doc_present_resolve_destination(const Document& doc, NodeId dest, const SectionMemory& memory) {
    const Node* n = doc_node(doc, dest);
    if (!n) return std::nullopt;
    if (!is_kind<SectionKind>(n)) return doc_top_frame_of(doc, dest).value_or(dest);
    // The memory may be older than the document: the remembered frame can have been deleted or
    // moved out of the section, and then the sorted frames decide.
    if (auto it = memory.find(dest); it != memory.end() && doc_node(doc, it->second) &&
                                     inside_section(doc, it->second, dest))
        return it->second;
    const std::vector<NodeId> frames = doc_page_frames_sorted(doc, dest);
    if (frames.empty()) return std::nullopt;
    return frames.front();
}

// With nested sections each enclosing one gets this frame, so a link to the outer or the inner
// section returns to it. A later call overwrites the entry.
void doc_present_remember_sections(const Document& doc, NodeId frame, SectionMemory& memory) {
    for (NodeId a : doc_ancestor_ids(doc, frame))
        if (is_kind<SectionKind>(doc_node(doc, a))) memory[a] = frame;
}

// Finds the instance to swap when the source asks to change to `dest`. If `dest` is a variant in a
// set, an instance of that same set is preferred, the source first and then its ancestors;
// otherwise the enclosing instance is used.
std::optional<NodeId> doc_present_change_to_target(const Document& doc, NodeId source, NodeId dest) {
    std::optional<NodeId> set;
    if (const Node* d = doc_node(doc, dest); d && d->parent && is_kind<ComponentSetKind>(doc_node(doc, *d->parent)))
        set = *d->parent;
    if (set) {
        // An instance whose main component is a variant of the same set.
        auto of_set = [&](const Node* n) {
            if (!is_kind<InstanceKind>(n)) return false;
            const Node* main = doc_node(doc, (*n->as<InstanceKind>()).component);
            return main && main->parent && *main->parent == *set;
        };
        if (of_set(doc_node(doc, source))) return source;
        for (NodeId a : doc_ancestor_ids(doc, source))
            if (of_set(doc_node(doc, a))) return a;
    }
    return comp_enclosing_instance(doc, source);
}

// None means the JSON can't be read as that type. Conversion is looser for text and booleans: 5
// becomes the text "5", and any nonzero number is true.
std::optional<VariableValue> doc_present_value_from_json(VariableType type, const Json& value) {
    switch (type) {
        case VariableType::color:
            if (auto c = cmd_json_color(value)) return VariableValue{*c};
            return std::nullopt;
        case VariableType::number:
            // Infinities and NaN are refused, so they don't reach a variable through this
            // conversion.
            if (auto n = cmd_json_number(value); n && std::isfinite(*n)) return VariableValue{*n};
            return std::nullopt;
        case VariableType::string:
            if (value.is_string()) return VariableValue{value.get<std::string>()};
            if (value.is_boolean() || value.is_number()) return VariableValue{json_write(value)};
            return std::nullopt;
        case VariableType::boolean:
            if (value.is_boolean()) return VariableValue{value.get<bool>()};
            if (value.is_number()) return VariableValue{value.get<double>() != 0};
            // Only the exact text "true" is true; other texts such as "yes" or "TRUE" give false,
            // not none.
            if (value.is_string()) return VariableValue{value.get_ref<const std::string&>() == "true"};
            return std::nullopt;
    }
    return std::nullopt;
}

// The new value is settled completely before the first write, so a false return leaves the
// document as it was.
bool doc_present_set_variable(Document& state, NodeId source, std::string_view variable, const Json& value,
                             const std::optional<Expr>& expr, const EngineServices& services) {
    const VariableList& vars = state.variables->variables;
    auto found = std::ranges::find_if(vars, [&](const Variable& v) { return v.id == variable || v.name == variable; });
    if (found == vars.end()) return false;
    // Position and type are copied out here, so the write below doesn't depend on an iterator
    // obtained before `mut()`.
    const std::size_t index = static_cast<std::size_t>(found - vars.begin());
    const VariableType type = found->resolvedType;

    std::optional<VariableValue> next;
    if (expr) {
        auto r = expr_eval(*expr, *state.variables, doc_node_var_modes(state, source));
        if (!r) return false;
        const bool number_or_bool = std::holds_alternative<double>(*r) || std::holds_alternative<bool>(*r);
        // A text variable takes a number or boolean result as text. Otherwise the types must
        // agree: a text result for a number variable is refused.
        if (type == VariableType::string && number_or_bool) next = VariableValue{doc_variable_value_text(*r)};
        else if (doc_variable_type_of(*r) == type) next = std::move(r);
        else return false;
    } else {
        next = doc_present_value_from_json(type, value);
        if (!next) return false;
    }

    Variable& target = state.variables.mut().variables.mut(index);
    // The value goes into each mode the variable already has, so it reads the same whichever mode
    // applies: values 1 and 2 both become 5.
    for (auto& [mode, v] : target.values) v = *next;
    refresh_bound(state, services);
    return true;
}

bool doc_present_set_mode(Document& state, NodeId frame, std::string_view collection, std::string_view mode,
                          const EngineServices& services) {
    const std::vector<Collection>& cols = state.variables->collections;
    auto c = std::ranges::find_if(cols, [&](const Collection& x) { return x.id == collection || x.name == collection; });
    if (c == cols.end() || c->modes.empty()) return false;
    // Ids are tried over the whole list before names, so a mode whose name equals another mode's
    // id can't take its place.
    auto m = std::ranges::find_if(c->modes, [&](const Mode& x) { return x.id == mode; });
    if (m == c->modes.end()) m = std::ranges::find_if(c->modes, [&](const Mode& x) { return x.name == mode; });
    if (m == c->modes.end()) return false;
    // Copies, because `c` and `m` point into the document that is edited below.
    const std::string collection_id = c->id;
    const std::string mode_id = m->id;

    const Node* n = doc_node(state, frame);
    // Climbs to the page holding the frame. A chain that ends without a page, or is too long,
    // returns false before anything is written.
    for (std::size_t steps = 0; n && !doc_is_page(*n); ++steps) {
        if (!n->parent || steps >= kPageOfLimit) return false;
        n = doc_node(state, *n->parent);
    }
    if (!n) return false;

    // Children with their own entry for this collection are changed along with the page, or they
    // would keep the old mode; children without one get none. The ids are gathered before any node
    // is edited.
    std::vector<NodeId> targets;
    for (NodeId child : n->children)
        if (const Node* k = doc_node(state, child); k && k->var_modes().contains(collection_id)) targets.push_back(child);
    targets.push_back(n->id);
    for (NodeId t : targets)
        if (Node* w = doc_node_mut_opt(state, t)) w->var_modes_mut()[collection_id] = mode_id;
    refresh_bound(state, services);
    return true;
}

// The first block that has no condition or whose condition is true wins, so blocks after an else
// are not reached. With count at 2, [if count > 3, else] gives the else actions. No match gives an
// empty list.
std::vector<Action> doc_present_pick_block(const Document& doc, NodeId source,
                                          const std::vector<ConditionalBlock>& blocks) {
    const ModeChoices modes = doc_node_var_modes(doc, source);
    for (const ConditionalBlock& b : blocks) {
        if (!b.condition) return engine_actions_clone(b.actions);
        auto r = expr_eval(*b.condition, *doc.variables, modes);
        // A condition that fails to evaluate or gives something other than a boolean counts as not
        // met.
        if (r && std::holds_alternative<bool>(*r) && std::get<bool>(*r)) return engine_actions_clone(b.actions);
    }
    return {};
}

// Collects the answers first and writes them afterwards, so the search runs on an unchanged
// document and doesn't see lists written for earlier instances.
void doc_present_prepare_instances(Document& presented) {
    std::vector<std::pair<NodeId, std::vector<Interaction>>> answers;
    for (NodeId from = 0;;) {
        auto next = proto_next_instance_play_interactions(presented, from);
        if (!next) break;
        from = next->first + 1;
        answers.push_back(std::move(*next));
        // One past the highest id wraps to 0, which would start the search over without end.
        if (from == 0) break;  // the last id
    }
    for (auto& [id, list] : answers)
        if (Node* n = doc_node_mut_opt(presented, id)) n->interactions_mut() = std::move(list);
}

// Walks the subtree carrying clip rectangles from parent to child, which needs parents to come
// before their children. Hotspots come out in that same walk order.
std::vector<Hotspot> doc_present_hotspots(const Document& doc, NodeId frame) {
    std::vector<Hotspot> out;
    std::unordered_map<NodeId, std::optional<ClipRect>> clips;
    for (NodeId id : doc_subtree_ids(doc, frame)) {
        const Node* n = doc_node(doc, id);
        if (!n) continue;
        std::optional<ClipRect> inherited;
        if (id != frame && n->parent) {
            auto it = clips.find(*n->parent);
            // No entry means the parent was hidden or itself skipped, so the whole branch drops
            // out. An entry holding no rectangle means a visible parent that isn't clipped.
            if (it == clips.end()) continue;
            inherited = it->second;
        }
        if (!n->visible) continue;
        const std::optional<Rect> box = doc_node_world_bounds(doc, id);
        std::optional<ClipRect> own = inherited;
        std::optional<ClipRect> area;
        if (box) {
            const ClipRect b{box->x0, box->y0, box->x1, box->y1};
            area = inherited ? intersect(b, *inherited) : b;
            // Only a clipping frame narrows what its children inherit. A child spanning 80..150 in
            // a clipping frame of 0..100 is clickable over 80..100; under a parent that doesn't
            // clip it keeps its full width.
            if (doc_kind_is_frame_like(n->kind) && n->clip) own = area;
        }
        clips[id] = own;
        if (area && !n->interactions().empty() && area->x1 > area->x0 && area->y1 > area->y0)
            out.push_back({id, area->x0, area->y0, area->x1, area->y1});
    }
    return out;
}

}  // namespace zelto
