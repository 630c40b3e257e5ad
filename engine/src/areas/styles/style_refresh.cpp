// Styles pushed to layers: a style kept at its default-mode values, a changed style re-applied to
// the layers that use it, and bound styles shown on each layer in its own modes. Every pass compares
// before it writes, so records left alone stay shared with earlier versions.
#include <algorithm>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "core/engine_caches.hpp"
#include "core/kept_map_diff.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/document/var_modes.hpp"
#include "zelto/engine/routines/map_filters.hpp"
#include "areas/styles/style_sync.hpp"

namespace zelto {
namespace {

// The list slots with the layer's list each shows.
Node* layer_for_writing(Document& doc, NodeId id) {
    NodeRef* slot = doc_nodes_get_mut(doc.nodes, id);
    if (!slot) return nullptr;
    doc_mark_changed(doc, id);
    return &doc_node_make_mut(*slot);
}

bool text_carries(const TextData& t, const auto& pick) {
    if (t.style.style_id && pick(*t.style.style_id)) return true;
    return std::any_of(t.runs.begin(), t.runs.end(),
                       [&](const StyleRun& r) { return r.style.style_id && pick(*r.style.style_id); });
}

// A slot's list of the layer as the style's value would replace it; none when the kinds differ.
bool list_from_value(std::string_view slot, StyleKind& value, Node& copy) {
    if (auto* p = std::get_if<StylePaint>(&value); p && (slot == "fillStyle" || slot == "strokeStyle")) {
        if (slot == "fillStyle") copy.set_fills(std::move(p->paints));
        else copy.set_strokes(std::move(p->paints));
        return true;
    }
    if (auto* e = std::get_if<StyleEffect>(&value); e && slot == "effectStyle") {
        copy.set_effects(std::move(e->effects));
        return true;
    }
    if (auto* g = std::get_if<StyleGrid>(&value); g && slot == "gridStyle") {
        copy.set_grids(std::move(g->grids));
        return true;
    }
    return false;
}

bool same_list(std::string_view slot, const Node& a, const Node& b) {
    if (slot == "fillStyle") return a.fills() == b.fills();
    if (slot == "strokeStyle") return a.strokes() == b.strokes();
    if (slot == "effectStyle") return a.effects() == b.effects();
    return a.grids() == b.grids();
}

// True when writing `value` of the style into the layer's list slot would leave the layer as it is:
// the list equal, the reference the style's id, no binding the style would take over.
bool slot_shows(const Node& n, std::string_view slot, const Style& s, const StyleKind& value) {
    const auto* ref = style_slot_ref(n.styles(), slot);
    if (!*ref || **ref != s.id) return false;
    if (!style_list_equals_value(slot, n, value)) return false;
    if (n.bound().empty()) return true;
    BoundMap bound = n.bound();
    filter_style_takeover(bound, slot, false);
    return bound == n.bound();
}

}  // namespace

void style_refresh_bound_styles(Document& doc) {
    const std::vector<Style>& styles = *doc.styles;
    for (std::size_t i = 0; i < styles.size(); ++i) {
        if (styles[i].bound.empty()) continue;
        Style copy = (*doc.styles)[i];
        filter_unbindable_style_fields(copy);
        copy.kind = style_resolve_in_modes(*doc.variables, copy, {});
        if (copy == (*doc.styles)[i]) continue;
        doc.styles.mut()[i] = std::move(copy);
    }
}

void style_refresh_layers_of(Document& doc, std::string_view ref) {
    const std::string one(ref);
    style_refresh_layers_of(doc, std::span<const std::string>(&one, 1));
}

// The layers using each style, kept for the last version asked about; holding that version keeps
// its records from being written in place, so a record that differs by identity is the only kind
// that can read differently.
struct StyleUserCache {
    NodeMap nodes;
    StyleUserIndex by_ref;
    bool built = false;
};

namespace {

// Every style reference of the layer: its list slots', and a text's own and its runs'.
std::vector<std::string_view> refs_of(const Node& n) {
    std::vector<std::string_view> out;
    const StyleRefs& sr = n.styles();
    for (const std::optional<std::string>* r : {&sr.fill, &sr.stroke, &sr.effect, &sr.grid})
        if (*r) out.push_back(**r);
    if (const auto* t = n.as<TextData>()) {
        if (t->style.style_id) out.push_back(*t->style.style_id);
        for (const StyleRun& run : t->runs)
            if (run.style.style_id) out.push_back(*run.style.style_id);
    }
    std::ranges::sort(out);
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// The same references on both, read in place: most layers an edit rewrites keep their links.
bool same_refs(const Node& a, const Node& b) {
    if (!(a.styles() == b.styles())) return false;
    const auto *ta = a.as<TextData>(), *tb = b.as<TextData>();
    if (!ta || !tb) return !ta && !tb;
    if (ta->style.style_id != tb->style.style_id || ta->runs.size() != tb->runs.size()) return false;
    for (std::size_t i = 0; i < ta->runs.size(); ++i)
        if (ta->runs[i].style.style_id != tb->runs[i].style.style_id) return false;
    return true;
}

void add_users(StyleUserIndex& index, NodeId id, const std::vector<std::string_view>& refs) {
    for (std::string_view r : refs) index[std::string(r)].insert(id);
}

void remove_users(StyleUserIndex& index, NodeId id, const std::vector<std::string_view>& refs) {
    for (std::string_view r : refs) {
        auto it = index.find(std::string(r));
        if (it == index.end()) continue;
        it->second.erase(id);
        if (it->second.empty()) index.erase(it);
    }
}

// Brings the index from the version it holds to `nodes` for the records `ids` (the others alike).
void reindex(StyleUserCache& k, const std::vector<NodeId>& ids, const NodeMap& nodes) {
    NodeFinder in_old, in_new;
    for (NodeId id : ids) {
        const NodeRef* old = k.nodes.find(id, in_old);
        const NodeRef* now = nodes.find(id, in_new);
        const Node* a = old ? old->get() : nullptr;
        const Node* b = now ? now->get() : nullptr;
        if (a && b && same_refs(*a, *b)) continue;
        if (a) remove_users(k.by_ref, id, refs_of(*a));
        if (b) add_users(k.by_ref, id, refs_of(*b));
    }
}

// Pushes the styles named by `refs` to the layers that use them: `users` when the caller knows
// them (ascending), else every layer of the document. Returns the layers whose references the
// writes may have moved: a slot held by name that now holds the id, and every restyled text.
std::vector<NodeId> refresh_users(Document& doc, std::span<const std::string> refs, const std::vector<NodeId>* users) {
    std::vector<NodeId> moved;
    if (refs.empty()) return moved;
    // Copies of the styles the references name: layers are written while these are read. A
    // reference to no style (or a style that is no text style) re-applies the list slots holding
    // it; a text style restyles the characters carrying its id.
    // A paint style without bindings gives every layer the same list: one shared copy for all.
    struct Target {
        std::optional<Style> style;
        bool text = false;
        std::optional<Cow<std::vector<Paint>>> paints;
    };
    std::unordered_map<std::string_view, Target> targets;
    for (const std::string& r : refs) {
        const Style* s = doc_style_find(*doc.styles, r);
        Target t;
        if (s) t.style = *s;
        t.text = s && std::holds_alternative<StyleText>(s->kind);
        if (const auto* p = s && s->bound.empty() ? std::get_if<StylePaint>(&s->kind) : nullptr) t.paints.emplace(p->paints);
        targets.emplace(r, std::move(t));
    }
    struct SlotWork {
        NodeId id;
        std::string_view slot;
        const Target* target;
    };
    std::vector<SlotWork> slots;
    std::vector<NodeId> texts;
    const auto visit = [&](NodeId id, const Node& record) {
        const StyleRefs& sr = record.styles();
        const std::optional<std::string>* lists[] = {&sr.fill, &sr.stroke, &sr.effect, &sr.grid};
        for (std::size_t i = 0; i < 4; ++i) {
            if (!*lists[i]) continue;
            auto it = targets.find(**lists[i]);
            if (it != targets.end() && !it->second.text) slots.push_back({id, kListSlots[i], &it->second});
        }
        if (const auto* t = record.as<TextData>(); t && text_carries(*t, [&](const std::string& s) {
                auto it = targets.find(s);
                return it != targets.end() && it->second.text;
            }))
            texts.push_back(id);
    };
    if (users) {
        NodeFinder finder;
        for (NodeId id : *users)
            if (const Node* n = doc_nodes_get(doc.nodes, id, finder)) visit(id, *n);
    } else {
        for (const auto& [id, record] : doc.nodes) visit(id, *record);
    }
    // Each layer is read once, from the version before any write (its finder's leaves stay as
    // they were), and copied for writing at most once for all of its slots.
    const NodeMap before = doc.nodes;
    NodeFinder finder;
    for (std::size_t i = 0; i < slots.size();) {
        const NodeId id = slots[i].id;
        const Node* n = doc_nodes_get(before, id, finder);
        Node* m = nullptr;
        for (; i < slots.size() && slots[i].id == id; ++i) {
            const SlotWork& w = slots[i];
            // A reference to no style, or to a style that does not fit the slot, is left as it is.
            if (!n || !w.target->style || !style_fits_slot(*w.target->style, w.slot)) continue;
            const Style& s = *w.target->style;
            // A layer that already shows the style (the command refreshed it before the pass came
            // to it again) stays as it is, shared with the earlier version when nothing else changed it.
            std::optional<StyleKind> resolved;
            if (!s.bound.empty()) resolved = style_value_for_layer(doc, s, id);
            if (slot_shows(*n, w.slot, s, resolved ? *resolved : s.kind)) continue;
            const std::optional<std::string>* ref = style_slot_ref(n->styles(), w.slot);
            if (!*ref || **ref != s.id) moved.push_back(id);
            if (!m) m = doc_node_mut_opt(doc, id);
            if (!m) continue;
            if (!resolved && w.target->paints && (w.slot == "fillStyle" || w.slot == "strokeStyle"))
                style_write_shared_paints(*m, w.slot, s, *w.target->paints);
            else style_write_to_layer(*m, w.slot, s, resolved ? std::move(*resolved) : s.kind);
        }
    }
    for (NodeId id : texts) {
        std::vector<std::pair<std::string_view, TextStyle>> looks;
        for (const auto& [r, t] : targets) {
            if (!t.text) continue;
            StyleKind v = style_value_for_layer(doc, *t.style, id);
            const auto* resolved = std::get_if<StyleText>(&v);
            looks.emplace_back(r, resolved ? resolved->style : std::get<StyleText>(t.style->kind).style);
        }
        Node* m = layer_for_writing(doc, id);
        TextData* text = m ? m->as_mut<TextData>() : nullptr;
        if (!text) continue;
        for (const auto& [r, look] : looks) doc_text_restyle(*text, r, look);
        moved.push_back(id);
    }
    return moved;
}

}  // namespace

const StyleUserIndex& style_user_index(EngineCaches& caches, const NodeMap& nodes) {
    // The post-edit pass and the commands run on the thread of their engine, the one caller.
    StyleUserCache& k = caches.style_users.get();
    if (k.built && k.nodes.same_tree(nodes)) return k.by_ref;
    const std::optional<std::vector<NodeId>> differing = kept_map_differing(k.nodes, k.built, nodes);
    if (differing) {
        reindex(k, *differing, nodes);
    } else {
        k.by_ref.clear();
        for (const auto& [id, record] : nodes)
            if (record) add_users(k.by_ref, id, refs_of(*record));
    }
    k.nodes = nodes;
    k.built = true;
    return k.by_ref;
}

void style_refresh_layers_of(Document& doc, std::span<const std::string> refs) { (void)refresh_users(doc, refs, nullptr); }

void style_refresh_layers_of(Document& doc, std::span<const std::string> refs, EngineCaches& caches) {
    if (refs.empty()) return;
    const StyleUserIndex& index = style_user_index(caches, doc.nodes);
    std::vector<NodeId> users;
    for (const std::string& r : refs)
        if (auto it = index.find(r); it != index.end()) users.insert(users.end(), it->second.begin(), it->second.end());
    if (users.empty()) return;
    if (refs.size() > 1) {
        std::ranges::sort(users);
        users.erase(std::unique(users.begin(), users.end()), users.end());
    }
    const std::vector<NodeId> moved = refresh_users(doc, refs, &users);
    // The index described the version before these writes, and they touched only its users' lists
    // (and the few references listed in `moved`): it now describes the written version, so the next
    // edit does not diff the thousands of records just rewritten.
    StyleUserCache& k = caches.style_users.get();
    reindex(k, moved, doc.nodes);
    k.nodes = doc.nodes;
}

void style_apply_to_layers(Document& doc, const Document* previous, const std::vector<NodeId>* scope) {
    // Layers without any link are passed over before the styles are looked at.
    auto may_link = [](const Node& n) {
        const StyleRefs& r = n.styles();
        return r.fill || r.stroke || r.effect || r.grid || r.text || n.is<TextData>();
    };
    std::vector<NodeId> candidates;
    if (scope) {
        for (NodeId id : *scope)
            if (const Node* n = doc_node(doc, id); n && may_link(*n)) candidates.push_back(id);
        if (candidates.empty()) return;
    }
    std::unordered_set<std::string_view> bound_ids;
    for (const Style& s : *doc.styles)
        if (!s.bound.empty()) bound_ids.insert(s.id);
    if (bound_ids.empty()) return;
    auto uses_bound = [&](const Node& n) {
        const StyleRefs& sr = n.styles();
        for (const auto* r : {&sr.fill, &sr.stroke, &sr.effect, &sr.grid, &sr.text})
            if (*r && bound_ids.contains(**r)) return true;
        const auto* t = n.as<TextData>();
        return t && text_carries(*t, [&](const std::string& s) { return bound_ids.contains(s); });
    };
    std::vector<NodeId> layers;
    if (scope) {
        for (NodeId id : candidates)
            if (uses_bound(*doc_node(doc, id))) layers.push_back(id);
        std::sort(layers.begin(), layers.end());
        layers.erase(std::unique(layers.begin(), layers.end()), layers.end());
    } else {
        for (const auto& [id, record] : doc.nodes)
            if (may_link(*record) && uses_bound(*record)) layers.push_back(id);
    }
    if (layers.empty()) return;
    // The style list is only read while layers are written; a handle keeps it alive.
    const Cow<std::vector<Style>> styles = doc.styles;
    const StyleIndex index(*styles);
    for (NodeId id : layers) {
        const Node* n = doc_node(doc, id);
        if (!n) continue;
        const Node* before = previous ? doc_node(*previous, id) : nullptr;
        const ModeChoices modes = doc_node_var_modes(doc, id);
        Node copy = *n;
        for (std::string_view slot : kListSlots) {
            const auto* r = style_slot_ref(n->styles(), slot);
            if (!*r) continue;
            const Style* s = index.find(**r);
            if (!s || s->bound.empty()) continue;
            if (before && !same_list(slot, *n, *before)) continue;
            StyleKind v = style_resolve_in_modes(*doc.variables, *s, modes);
            (void)list_from_value(slot, v, copy);
        }
        if (const auto* t = n->as<TextData>(); t && (!before || (before->as<TextData>() && *before->as<TextData>() == *t))) {
            TextData text = *t;
            for (const Style& s : *styles) {
                if (s.bound.empty() || !text_carries(text, [&](const std::string& id_) { return id_ == s.id; })) continue;
                StyleKind v = style_resolve_in_modes(*doc.variables, s, modes);
                if (const auto* st = std::get_if<StyleText>(&v)) doc_text_restyle(text, s.id, st->style);
            }
            if (!(text == *t)) *copy.as_mut<TextData>() = std::move(text);
        }
        if (copy == *n) continue;
        if (Node* m = layer_for_writing(doc, id)) *m = std::move(copy);
    }
}

void style_prepare_open(Document& doc) {
    style_refresh_bound_styles(doc);
    style_apply_to_layers(doc, nullptr, nullptr);
}

}  // namespace zelto
