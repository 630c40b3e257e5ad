// The layer pass of variables: resolve every binding of a bound layer in the layer's modes and
// write the values, comparing before writing so untouched records stay shared.
#include "areas/variables/var_apply.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "zelto/base/json.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/components/comp_defs.hpp"
#include "zelto/engine/components/comp_structure.hpp"
#include "zelto/engine/props/apply_props.hpp"
#include "zelto/engine/routines/map_filters.hpp"
#include "zelto/engine/variables/var_fields.hpp"
#include "zelto/engine/variables/var_rules.hpp"

#include "var_binding_index.hpp"

namespace zelto {

Json var_plain_value_json(std::string_view key, const VariableValue& value) {
    if (const double* d = std::get_if<double>(&value)) {
        double v = *d;
        if (key == "characters") return std::isfinite(v) ? Json(doc_number_text_2dp(v)) : Json();
        if (key == "opacity") v = std::clamp(v / 100, 0.0, 1.0);
        else if (key == "arcSweep") v = v * 3.6;
        else if (key == "arcInner") v = v / 100;
        return std::isfinite(v) ? Json(v) : Json();
    }
    if (const auto* s = std::get_if<std::string>(&value)) return Json(*s);
    if (const bool* b = std::get_if<bool>(&value)) return Json(*b);
    if (const Color* c = std::get_if<Color>(&value)) return Json(doc_color_hex(*c));
    return Json();
}

namespace {

// Effective modes per layer, built once per parent chain: a layer without modes of its own shares
// its parent's map. The maps live as long as the memo.
class ModesMemo {
    const Document& doc_;
    std::unordered_map<NodeId, std::shared_ptr<const ModeChoices>> memo_;
    std::shared_ptr<const ModeChoices> empty_ = std::make_shared<const ModeChoices>();

public:
    explicit ModesMemo(const Document& doc) : doc_(doc) {}

    // `layer`: the record of `id`. A layer without children or modes of its own is not kept: no
    // other layer's chain passes through it.
    const ModeChoices* of(NodeId id, const Node& layer) {
        if (auto it = memo_.find(id); it != memo_.end()) return it->second.get();
        // Most bound layers are leaves without modes under a parent already met: they take its map.
        if (layer.var_modes().empty() && layer.parent && *layer.parent != id) {
            if (auto it = memo_.find(*layer.parent); it != memo_.end()) {
                if (!layer.children.empty()) memo_.emplace(id, it->second);
                return it->second.get();
            }
        }
        std::vector<const Node*> chain{&layer};
        std::shared_ptr<const ModeChoices> base = empty_;
        std::vector<NodeId> seen{id};
        for (std::optional<NodeId> at = layer.parent; at;) {
            if (auto it = memo_.find(*at); it != memo_.end()) {
                base = it->second;
                break;
            }
            const Node* n = doc_node(doc_, *at);
            if (!n || std::find(seen.begin(), seen.end(), *at) != seen.end()) break;
            seen.push_back(*at);
            chain.push_back(n);
            at = n->parent;
        }
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const Node* n = *it;
            if (!n->var_modes().empty()) {
                auto merged = std::make_shared<ModeChoices>(*base);
                for (const auto& [collection, mode] : n->var_modes()) (*merged)[collection] = mode;
                base = std::move(merged);
            }
            if (n != &layer || !n->children.empty() || !n->var_modes().empty()) memo_.emplace(n->id, base);
        }
        return base.get();
    }
};

// Resolutions shared between layers in the same modes: one lookup per variable and mode map.
class ResolveMemo {
    const Variables& vars_;
    // Hashed: ids share long prefixes ("VariableID:…"), so ordered look-ups compared them many times.
    using InModes = std::unordered_map<std::string, std::optional<VariableValue>>;
    std::unordered_map<const ModeChoices*, InModes> memo_;
    // Neighbouring layers mostly share their modes: the map of the last ones asked about.
    const ModeChoices* last_modes_ = nullptr;
    InModes* last_ = nullptr;

public:
    explicit ResolveMemo(const Variables& vars) : vars_(vars) {}
    const std::optional<VariableValue>& of(const std::string& ref, const ModeChoices* modes) {
        if (!last_ || modes != last_modes_) {
            last_ = &memo_[modes];
            last_modes_ = modes;
        }
        InModes& in_modes = *last_;
        auto it = in_modes.find(ref);
        if (it == in_modes.end()) it = in_modes.emplace(ref, doc_variable_resolve(vars_, ref, *modes)).first;
        return it->second;
    }
};

struct PaintWrite {
    bool fills = true;
    std::uint64_t index = 0;
    std::optional<std::uint64_t> stop;
    Color color;
};
struct EffectWrite {
    std::uint64_t index = 0;
    std::string field;
    VariableValue value;
};
struct GridWrite {
    std::uint64_t index = 0;
    std::string field;
    double value = 0;
};

struct LayerWrites {
    // Null until a plain key is met: most bound layers take only lists and numbers.
    Json props;
    // Opacity is written straight into the record: the bound number needs no trip through the
    // property table, which a mode switch over thousands of layers would pay per layer.
    std::optional<float> opacity;
    std::vector<PaintWrite> paints;
    std::vector<EffectWrite> effects;
    std::vector<GridWrite> grids;
    std::vector<std::pair<std::string, VariableValue>> component_props;
};

constexpr std::string_view kComponentProps = "componentProperties/";

// Fills `w`, emptied first; one value serves every layer, so its lists keep their room.
void gather(const Node& layer, const ModeChoices* modes, ResolveMemo& resolve, LayerWrites& w) {
    w.props = Json();
    w.opacity.reset();
    w.paints.clear();
    w.effects.clear();
    w.grids.clear();
    w.component_props.clear();
    for (const auto& [key, ref] : layer.bound()) {
        const std::optional<VariableValue>& value = resolve.of(ref, modes);
        if (!value) continue;
        auto b = var_parse_bound_field(key);
        if (!b) {
            const double* number = std::get_if<double>(&*value);
            if (key.starts_with(kComponentProps)) w.component_props.emplace_back(key.substr(kComponentProps.size()), *value);
            else if (key == "opacity" && number && std::isfinite(*number))
                w.opacity = static_cast<float>(std::clamp(*number / 100, 0.0, 1.0));
            // The property table refuses a colour for opacity and stops at its refusal, which would
            // cost a message per layer and drop the layer's other plain keys with it.
            else if (key == "opacity" && std::holds_alternative<Color>(*value)) continue;
            else w.props[key] = var_plain_value_json(key, *value);
            continue;
        }
        if (b->list == "fills" || b->list == "strokes") {
            const Color* c = std::get_if<Color>(&*value);
            if (!c) continue;
            if (b->field == "color") w.paints.push_back({b->list == "fills", b->index, std::nullopt, *c});
            else if (auto stop = var_parse_stop_field(b->field)) w.paints.push_back({b->list == "fills", b->index, stop, *c});
        } else if (b->list == "effects") {
            w.effects.push_back({b->index, b->field, *value});
        } else if (const double* d = std::get_if<double>(&*value)) {
            w.grids.push_back({b->index, b->field, *d});
        }
    }
}

Node* layer_for_writing(Document& doc, NodeId id) {
    NodeRef* slot = doc_nodes_get_mut(doc.nodes, id);
    if (!slot) return nullptr;
    doc_mark_changed(doc, id);
    return &doc_node_make_mut(*slot);
}

void apply_props(Document& doc, NodeId id, const Json& props, const EngineServices& services) {
    const NodeRef* stored = doc.nodes.find(id);
    if (!stored) return;
    const NodeRef kept = *stored;
    const bool was_marked = doc.changed.contains(id);
    (void)cmd_apply_props("variables", doc, id, props, services);
    const Node* now = doc_node(doc, id);
    if (now && now->overrides() != kept->overrides()) {
        if (Node* n = layer_for_writing(doc, id)) n->set_overrides(kept->overrides());
    }
    doc_reshare_node(doc, kept, was_marked);
}

// What a layer's bound lists and opacity become, read from the record as it stands; only what
// differs is held, so the layer is copied for writing once for all of them, or not at all.
struct LayerUpdate {
    std::optional<float> opacity;
    std::optional<std::vector<Paint>> fills, strokes;
    std::optional<std::vector<Effect>> effects;
    std::optional<std::vector<LayoutGrid>> grids;

    bool any() const { return opacity || fills || strokes || effects || grids; }
};

void update_paints(const Node& n, const std::vector<PaintWrite>& writes, LayerUpdate& u) {
    // Only the lists written are copied.
    const bool to_fills = std::ranges::any_of(writes, [](const PaintWrite& w) { return w.fills; });
    const bool to_strokes = std::ranges::any_of(writes, [](const PaintWrite& w) { return !w.fills; });
    std::vector<Paint> fills = to_fills ? n.fills() : std::vector<Paint>{};
    std::vector<Paint> strokes = to_strokes ? n.strokes() : std::vector<Paint>{};
    for (std::size_t k = 0; k < writes.size(); ++k) {
        const PaintWrite& w = writes[k];
        std::vector<Paint>& list = w.fills ? fills : strokes;
        if (!w.stop) {
            var_set_paint_color(list, w.index, w.color);
            continue;
        }
        // A paint made solid by its colour key takes no stop key after it in the same pass.
        const bool made_solid = std::any_of(writes.begin(), writes.begin() + static_cast<std::ptrdiff_t>(k),
                                            [&](const PaintWrite& e) { return !e.stop && e.fills == w.fills && e.index == w.index; });
        if (!made_solid) var_set_stop_color(list, w.index, *w.stop, w.color);
    }
    if (to_fills && fills != n.fills()) u.fills = std::move(fills);
    if (to_strokes && strokes != n.strokes()) u.strokes = std::move(strokes);
}

void update_effects(const Node& n, const std::vector<EffectWrite>& writes, LayerUpdate& u) {
    std::vector<Effect> effects = n.effects();
    for (const EffectWrite& w : writes) var_set_effect_field(effects, w.index, w.field, w.value);
    if (effects != n.effects()) u.effects = std::move(effects);
}

void update_grids(const Node& n, const std::vector<GridWrite>& writes, LayerUpdate& u) {
    std::vector<LayoutGrid> grids = n.grids();
    for (const GridWrite& w : writes) var_set_grid_field(grids, w.index, w.field, w.value);
    if (grids != n.grids()) u.grids = std::move(grids);
}

void apply_update(Node& m, LayerUpdate&& u) {
    if (u.opacity) m.opacity = *u.opacity;
    if (u.fills) m.set_fills(std::move(*u.fills));
    if (u.strokes) m.set_strokes(std::move(*u.strokes));
    if (u.effects) m.set_effects(std::move(*u.effects));
    if (u.grids) m.set_grids(std::move(*u.grids));
}

// Layers' updates in ascending id order, written in one pass over the map: the chunks the layers
// share are copied once for all of them instead of walked and checked once per layer.
void write_updates(Document& doc, std::vector<std::pair<NodeId, LayerUpdate>>& pending) {
    if (pending.empty()) return;
    std::vector<NodeId> ids;
    ids.reserve(pending.size());
    for (const auto& [id, u] : pending) ids.push_back(id);
    std::size_t at = 0;
    doc.nodes.write_many(std::move(ids), [&](NodeId id, NodeRef& slot) {
        while (pending[at].first < id) ++at;
        doc_mark_changed(doc, id);
        apply_update(doc_node_make_mut(slot), std::move(pending[at].second));
    });
    pending.clear();
}

void apply_component_props(Document& doc, NodeId id, const std::vector<std::pair<std::string, VariableValue>>& writes) {
    const Node* n = doc_node(doc, id);
    const InstanceKind* inst = n ? n->as<InstanceKind>() : nullptr;
    if (!inst) return;
    const Node* main = doc_node(doc, inst->component);
    if (!main) return;
    if (main->parent) {
        const Node* set = doc_node(doc, *main->parent);
        if (set && set->is<ComponentSetKind>()) {
            const std::vector<VariantAxis> axes = comp_variant_axes(doc, set->id);
            const VariantProps own = comp_variant_pairs(main->name);
            VariantProps wanted = own;
            for (const auto& [name, value] : writes) {
                const auto* text = std::get_if<std::string>(&value);
                auto axis = std::find_if(axes.begin(), axes.end(), [&](const VariantAxis& a) { return a.property == name; });
                if (!text || axis == axes.end()) continue;
                if (std::find(axis->values.begin(), axis->values.end(), *text) != axis->values.end()) wanted[name] = *text;
            }
            if (wanted != own) {
                if (auto variant = comp_set_find_variant(doc, set->id, wanted); variant && *variant != inst->component) {
                    if (Node* m = layer_for_writing(doc, id)) m->as_mut<InstanceKind>()->component = *variant;
                }
            }
        }
    }
    n = doc_node(doc, id);
    inst = n ? n->as<InstanceKind>() : nullptr;
    if (!inst) return;
    main = doc_node(doc, inst->component);
    const ComponentKind* comp = main ? main->as<ComponentKind>() : nullptr;
    if (!comp) return;
    std::map<std::string, DocValue> values = inst->props;
    for (const auto& [name, value] : writes) {
        auto def = comp->props.find(name);
        if (def == comp->props.end()) continue;
        if (std::holds_alternative<PropText>(def->second)) {
            if (const auto* s = std::get_if<std::string>(&value)) values[name] = DocValue(Json(*s));
        } else if (std::holds_alternative<PropBoolean>(def->second)) {
            if (const bool* b = std::get_if<bool>(&value)) values[name] = DocValue(Json(*b));
        }
    }
    if (values == inst->props) return;
    if (Node* m = layer_for_writing(doc, id)) m->as_mut<InstanceKind>()->props = std::move(values);
}

// Writes the bound values; true when only values were written (no trip through the property
// table, which may write bindings or other layers).
bool write_bound_values(Document& doc, const std::vector<NodeId>* scope, const EngineServices& services) {
    if (doc.variables->variables.empty()) return true;
    std::vector<NodeId> layers;
    if (scope) {
        NodeFinder finder;
        for (NodeId id : *scope) {
            const Node* n = doc_nodes_get(doc.nodes, id, finder);
            if (n && !n->bound().empty()) layers.push_back(id);
        }
        std::sort(layers.begin(), layers.end());
        layers.erase(std::unique(layers.begin(), layers.end()), layers.end());
    } else {
        for (const auto& [id, record] : doc.nodes)
            if (!record->bound().empty()) layers.push_back(id);
    }
    if (layers.empty()) return true;
    // The store is only read while layers are written; a copy of its handle keeps it alive.
    const Cow<Variables> vars = doc.variables;
    ResolveMemo resolve(*vars);
    ModesMemo modes(doc);
    // Layers are read in id order from the version before any write, where the finder's leaves stay
    // as they were; the other writes touch only their own layer. Once the property applier has run,
    // which may write more than its layer, they are read as they stand.
    // The updates of lists and opacity wait and go into the map together; the property applier and
    // the component writes, which read layers as they stand, have the waiting ones written first.
    const NodeMap before = doc.nodes;
    NodeFinder finder;
    bool props_written = false;
    LayerWrites w;
    std::vector<std::pair<NodeId, LayerUpdate>> pending;
    for (NodeId id : layers) {
        const Node* n = props_written ? doc_node(doc, id) : doc_nodes_get(before, id, finder);
        if (!n) continue;
        gather(*n, modes.of(id, *n), resolve, w);
        if (!w.props.empty()) {
            write_updates(doc, pending);
            apply_props(doc, id, w.props, services);
            props_written = true;
            n = doc_node(doc, id);
            if (!n) continue;
        }
        LayerUpdate u;
        if (w.opacity && n->opacity != *w.opacity) u.opacity = *w.opacity;
        if (!w.paints.empty()) update_paints(*n, w.paints, u);
        if (!w.effects.empty()) update_effects(*n, w.effects, u);
        if (!w.grids.empty()) update_grids(*n, w.grids, u);
        if (u.any()) pending.emplace_back(id, std::move(u));
        if (!w.component_props.empty()) {
            write_updates(doc, pending);
            apply_component_props(doc, id, w.component_props);
        }
    }
    write_updates(doc, pending);
    return !props_written;
}

}  // namespace

void var_apply_bound_values(Document& doc, const std::vector<NodeId>* scope, const EngineServices& services) {
    (void)write_bound_values(doc, scope, services);
}

std::optional<std::vector<NodeId>> var_values_only_scope(const Document& doc, const Document& previous,
                                                         EngineCaches& caches) {
    const Variables& now = *doc.variables;
    const Variables& before = *previous.variables;
    if (now.collections != before.collections || now.variables.size() != before.variables.size()) return std::nullopt;
    // Same ids, names, collections and types in the same order: every lookup finds what it found.
    std::unordered_set<std::string_view> changed;
    for (std::size_t i = 0; i < now.variables.size(); ++i) {
        // A record both versions share is unchanged.
        if (now.variables.record(i).same(before.variables.record(i))) continue;
        const Variable& a = now.variables[i];
        const Variable& b = before.variables[i];
        if (a.id != b.id || a.name != b.name || a.collection != b.collection || a.resolvedType != b.resolvedType)
            return std::nullopt;
        if (a.values != b.values) changed.insert(a.id);
    }
    const VarIndex index(now);
    if (!changed.empty()) {
        // Variables aliasing a changed one (in any mode, at any depth) may resolve differently too.
        std::unordered_map<std::string_view, std::vector<std::string_view>> aliased_by;
        for (const Variable& v : now.variables)
            for (const auto& [mode, value] : v.values)
                if (const auto* a = std::get_if<VariableAlias>(&value))
                    if (const Variable* t = index.find(a->id)) aliased_by[t->id].push_back(v.id);
        std::vector<std::string_view> stack(changed.begin(), changed.end());
        while (!stack.empty()) {
            const std::string_view id = stack.back();
            stack.pop_back();
            auto it = aliased_by.find(id);
            if (it == aliased_by.end()) continue;
            for (std::string_view by : it->second)
                if (changed.insert(by).second) stack.push_back(by);
        }
    }
    constexpr std::uint64_t kDiffLimit = 1'000'000;
    auto edited = doc_diff_node_ids(doc, previous.nodes, kDiffLimit);
    if (!edited) return std::nullopt;
    std::vector<NodeId> out;
    for (NodeId id : *edited) {
        const Node* n = doc_node(doc, id);
        if (!n) continue;
        const Node* p = doc_node(previous, id);
        if (p && p->var_modes() == n->var_modes() && p->parent == n->parent) {
            out.push_back(id);
        } else {
            auto sub = doc_subtree_ids(doc, id);
            out.insert(out.end(), sub.begin(), sub.end());
        }
    }
    if (!changed.empty()) {
        // A binding names its variable by id or name, so a reference that finds a changed variable
        // is one of those two texts of it.
        // The kept index usually describes the version before this edit (the last pass carried it
        // over its own writes), so only the records the edit changed are read.
        const VarBindingIndex& bound = var_binding_index(caches, doc.nodes, previous.nodes, *edited);
        for (const Variable& v : now.variables) {
            if (!changed.contains(v.id)) continue;
            for (const std::string* ref : {&v.id, &v.name}) {
                auto it = bound.find(*ref);
                if (it == bound.end()) continue;
                const Variable* found = index.find(*ref);
                if (found && changed.contains(found->id)) out.insert(out.end(), it->second.begin(), it->second.end());
            }
        }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

void var_apply_bound_values(Document& doc, const Document* previous, const std::vector<NodeId>* scope,
                            const EngineServices& services, EngineCaches& caches) {
    if (!scope && previous && !doc.variables->variables.empty()) {
        if (auto narrowed = var_values_only_scope(doc, *previous, caches)) {
            const NodeMap before = doc.nodes;
            if (write_bound_values(doc, &*narrowed, services)) var_binding_index_carry(caches, before, doc.nodes);
            return;
        }
    }
    var_apply_bound_values(doc, scope, services);
}

}  // namespace zelto
