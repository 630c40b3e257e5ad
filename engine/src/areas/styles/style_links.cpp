// Links of edited layers: a list edited away from its style loses the link, and a text's character
// links and layer link are kept consistent with the styles' looks. Both passes only read while they
// decide and write at the end.
#include <algorithm>
#include <map>
#include <unordered_map>

#include "zelto/document/text_data.hpp"
#include "zelto/document/var_modes.hpp"
#include "areas/styles/style_sync.hpp"

namespace zelto {
namespace {

// Any slot but the first three compares the grids, so a caller must pass a list slot, not the text
// one.
bool list_changed(std::string_view slot, const Node& now, const Node& before) {
    if (slot == "fillStyle") return now.fills() != before.fills();
    if (slot == "strokeStyle") return now.strokes() != before.strokes();
    if (slot == "effectStyle") return now.effects() != before.effects();
    return now.grids() != before.grids();
}

bool has_any_ref(const StyleRefs& r) { return r.fill || r.stroke || r.effect || r.grid || r.text; }

}  // namespace

// Exact comparison: a NaN never equals and 0 equals -0, as the records' own equality does.
bool style_list_equals_value(std::string_view slot, const Node& n, const StyleKind& value) {
    // A paint style can stand behind fills or strokes, so the slot picks the list to compare.
    // Effect and grid styles each fit a single slot, and any other pairing counts as unequal.
    if (const auto* p = std::get_if<StylePaint>(&value)) {
        if (slot == "fillStyle") return n.fills() == p->paints;
        if (slot == "strokeStyle") return n.strokes() == p->paints;
        return false;
    }
    if (const auto* e = std::get_if<StyleEffect>(&value)) return slot == "effectStyle" && n.effects() == e->effects;
    if (const auto* g = std::get_if<StyleGrid>(&value)) return slot == "gridStyle" && n.grids() == g->grids;
    // A text style ends here and never matches; text looks are compared in style_sync_text_links.
    return false;
}

namespace {

// A slot without a link, or with a link to a style that is not in the list, does not count as
// diverged, so such a link is kept.
bool diverged_on(const Document& doc, const StyleIndex& styles, const Node& n, std::string_view slot) {
    const auto* ref = style_slot_ref(n.styles(), slot);
    if (!ref || !*ref) return false;
    const Style* s = styles.find(**ref);
    if (!s) return false;
    if (s->bound.empty()) return !style_list_equals_value(slot, n, s->kind);
    // A bound style is compared as this layer shows it. If its variable is white by default and
    // black in the layer's modes, the layer holds black: that equals the resolved value, though
    // the stored one is white.
    return !style_list_equals_value(slot, n, style_resolve_in_modes(*doc.variables, *s, doc_node_var_modes(doc, n.id)));
}

}  // namespace

// Builds an index of the styles on every call, so it suits single questions; the pass below shares
// one index among all its layers.
bool style_ref_diverged(const Document& doc, NodeId layer, std::string_view slot) {
    const Node* n = doc_node(doc, layer);
    return n && diverged_on(doc, StyleIndex(*doc.styles), *n, slot);
}

// A link is dropped only if the layer existed in `previous`, its list has changed since then and
// the list now differs from the style. A layer new in this edit keeps its links.
void style_detach_edited_layers(Document& doc, const Document& previous, const std::vector<NodeId>& ids) {
    // Filled at the first changed list, so an edit that touches no linked list never pays for the
    // index.
    std::optional<StyleIndex> styles;
    std::vector<std::pair<NodeId, std::vector<std::string_view>>> drops;
    // Edited ids come in runs of neighbours: each finder starts from the leaf it found last.
    NodeFinder in_doc, in_previous;
    for (NodeId id : ids) {
        const Node* n = doc_nodes_get(doc.nodes, id, in_doc);
        if (!n || !has_any_ref(n->styles())) continue;
        const Node* p = doc_nodes_get(previous.nodes, id, in_previous);
        if (!p) continue;
        std::vector<std::string_view> diverged;
        for (std::string_view slot : kListSlots) {
            // The change test protects layers whose style was edited instead. When a style goes
            // from red to blue, a linked layer is still red in both documents, so it keeps its
            // link even though it differs from the style.
            if (!*style_slot_ref(n->styles(), slot) || !list_changed(slot, *n, *p)) continue;
            if (!styles) styles.emplace(*doc.styles);
            if (diverged_on(doc, *styles, *n, slot)) diverged.push_back(slot);
        }
        if (!diverged.empty()) drops.emplace_back(id, std::move(diverged));
    }
    // The writes wait until here because the finders remember a place in the node store that a
    // write could replace.
    for (const auto& [id, slots] : drops) {
        Node* m = doc_node_mut_opt(doc, id);
        if (!m) continue;
        for (std::string_view slot : slots) style_slot_ref(m->styles_mut(), slot)->reset();
    }
}

// Three steps for each layer: hand the layer's link down to its characters, drop character links
// that no longer fit, then derive the layer's link from what is left.
void style_sync_text_links(Document& doc, const std::vector<NodeId>& ids) {
    std::vector<NodeId> candidates;
    NodeFinder finder;
    for (NodeId id : ids) {
        const Node* n = doc_nodes_get(doc.nodes, id, finder);
        const auto* t = n ? n->as<TextData>() : nullptr;
        if (t && (n->styles().text || t->style.style_id)) candidates.push_back(id);
    }
    if (candidates.empty()) return;
    // Looks by style id as stored, used as they are for every layer when no text style is bound.
    std::unordered_map<std::string, TextStyle> shared;
    std::vector<const Style*> bound;
    for (const Style& s : *doc.styles) {
        const auto* t = std::get_if<StyleText>(&s.kind);
        if (!t) continue;
        shared.try_emplace(s.id, t->style);
        if (!s.bound.empty()) bound.push_back(&s);
    }
    struct Write {
        NodeId id;
        std::optional<std::string> ref;
        TextData text;
    };
    std::vector<Write> writes;
    for (NodeId id : candidates) {
        const Node* n = doc_node(doc, id);
        // With bound styles around, a layer gets its own copy of the looks, in which the bound
        // ones are resolved in its modes.
        std::optional<std::unordered_map<std::string, TextStyle>> own;
        if (!bound.empty()) {
            const ModeChoices modes = doc_node_var_modes(doc, id);
            for (const Style* s : bound) {
                StyleKind v = style_resolve_in_modes(*doc.variables, *s, modes);
                if (auto* t = std::get_if<StyleText>(&v)) {
                    if (!own) own = shared;
                    (*own)[s->id] = std::move(t->style);
                }
            }
        }
        const auto& looks = own ? *own : shared;
        TextData text = *n->as<TextData>();
        std::optional<std::string> ref = n->styles().text;
        // A layer link written down into characters that carry none yet and look like the style.
        if (ref) {
            const auto common = doc_text_common_style_id(text);
            const auto* uniform = std::get_if<TextStyleIdUniform>(&common);
            auto look = looks.find(*ref);
            // Applies only when no character carries a link. If the style is 16 px and so is every
            // span, all of them get the id; with one span at 20 px none does, and the layer's link
            // is gone after the last step.
            if (uniform && !uniform->id && look != looks.end()) {
                const auto spans = doc_text_style_spans(text);
                if (std::all_of(spans.begin(), spans.end(),
                                [&](const TextStyleSpan& sp) { return doc_text_style_same_look(*sp.style, look->second); })) {
                    text.style.style_id = *ref;
                    for (StyleRun& r : text.runs) r.style.style_id = *ref;
                    doc_text_normalize_runs(text);
                }
            }
        }
        auto check = [&](TextStyle& s) {
            if (!s.style_id) return;
            auto look = looks.find(*s.style_id);
            // A link to a style that is no longer among the text styles goes too, unlike the list
            // slots, which keep theirs.
            if (look == looks.end() || !doc_text_style_same_look(s, look->second)) s.style_id.reset();
        };
        check(text.style);
        for (StyleRun& r : text.runs) check(r.style);
        doc_text_normalize_runs(text);
        const auto common = doc_text_common_style_id(text);
        const auto* uniform = std::get_if<TextStyleIdUniform>(&common);
        // The layer is linked only if all its characters share one id. With 0 to 5 linked and 5 to
        // 9 not, the layer's link is empty while the first five keep theirs.
        ref = uniform ? uniform->id : std::nullopt;
        // A text that came out the same is not written, so its node stays untouched.
        if (ref == n->styles().text && text == *n->as<TextData>()) continue;
        writes.push_back({id, std::move(ref), std::move(text)});
    }
    for (Write& w : writes) {
        Node* m = doc_node_mut_opt(doc, w.id);
        auto* t = m ? m->as_mut<TextData>() : nullptr;
        if (!t) continue;
        *t = std::move(w.text);
        m->styles_mut().text = std::move(w.ref);
    }
}

}  // namespace zelto
