// Fill and stroke list commands: add, remove and set one paint entry.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "areas/edit/node_lists.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/saturate.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "shared/props/pattern_guard.hpp"

namespace zelto {

namespace {

// Edits the paint lists behind the fill and stroke commands: one entry point appends or removes a
// paint, the other overwrites parts of an existing one. Both resolve the target ids first, decode
// the arguments and then walk the targets, fetching a mutable node for the ones they change. Small
// helpers choose the list, supply a default paint, refuse pattern loops and keep variable bindings
// on the right gradient stops.
constexpr float kGrey = 217.0f / 255.0f;

// Returns a reference into the node, so a push changes the layer itself. Callers pass fills or
// strokes only, as any other value would be taken for fills.
std::vector<Paint>& paints_of(Node& n, NodeList list) { return list == NodeList::strokes ? n.strokes_mut() : n.fills_mut(); }

// The paint a list gets when none is given: white for frame-like fills, grey for other fills,
// black for strokes. `for_add`: frames get white only from the add command.
Paint default_paint(const Node& n, NodeList list, bool for_add) {
    if (list == NodeList::strokes) return doc_solid_paint(Color{0, 0, 0, 1});
    // When the set command seeds an empty frame list, this test fails and the frame gets grey.
    if (for_add && doc_kind_is_frame_like(n.kind)) return doc_solid_paint(Color{1, 1, 1, 1});
    // 217 is 0xD9, so this is the #D9D9D9 named in the help of fill.add.
    return doc_solid_paint(Color{kGrey, kGrey, kGrey, 1});
}

// Keeps the colour-stop bindings of entry k on the stops they belong to after the entry changed
// from `old_paint` to `new_paint`.
void fix_stop_bindings(Node& n, NodeList list, std::uint64_t k, const Paint& old_paint, const Paint& new_paint) {
    std::optional<std::uint64_t> removed;  // none: every stop binding of the entry goes
    if (std::holds_alternative<Gradient>(new_paint.kind)) {
        const auto& ng = std::get<Gradient>(new_paint.kind);
        const auto* og = std::get_if<Gradient>(&old_paint.kind);
        // Bindings need moving only when exactly one stop went away. Equal counts, added stops,
        // two lost stops or an entry that was no gradient before leave them as they are.
        if (!og || ng.stops.size() + 1 != og->stops.size()) return;
        // Looks for the first position where the lists differ. Starting at the last old index
        // covers a stop dropped from the end, where no difference is found: A, B, C becoming A, B
        // gives 2.
        std::size_t at = og->stops.size() - 1;
        for (std::size_t i = 0; i < ng.stops.size(); ++i)
            if (!(ng.stops[i] == og->stops[i])) {
                at = i;
                break;
            }
        // The remaining stops must equal the old ones shifted by one, otherwise others were edited
        // too and no single removed stop can be named. A, B, C becoming A, C differs at 1, C
        // matches old stop 2, so stop 1 was removed. Of two equal neighbours the later one counts
        // as removed.
        for (std::size_t i = at; i < ng.stops.size(); ++i)
            if (!(ng.stops[i] == og->stops[i + 1])) return;
        removed = at;
    }
    // Changes are collected first and applied after the loop, so the bindings aren't altered while
    // being iterated.
    std::vector<KeyChange> changes;
    for (const auto& entry : n.bound())
        if (auto c = var_stop_binding_change(entry.first, node_list_word(list), k, removed)) changes.push_back(std::move(*c));
    node_bindings_apply(n, changes);
}

// A pattern paint for the layer must not lead back to the layer itself.
[[nodiscard]] CmdStatus check_pattern(const Document& doc, NodeId id, const Paint& paint, const std::string& cmd) {
    const auto* p = std::get_if<PatternPaint>(&paint.kind);
    if (!p) return {};
    const NodeId sources[] = {p->source};
    if (auto why = pattern_chain_error(doc, id, sources)) return std::unexpected(CmdError::invalid_params(cmd, *why));
    return {};
}

}  // namespace

CmdResult paint_list_add_remove(DocTab* tab, const Json& args, NodeList list, bool add) {
    const std::string name = list == NodeList::strokes ? "stroke" : "fill";
    auto ids = cmd_target_ids(name, tab, args);
    if (!ids) return std::unexpected(ids.error());
    if (!tab) return std::unexpected(CmdError::no_document());
    if (add) {
        std::optional<Paint> given;
        const Json* v = cmd_arg_value_opt(args, "paint");
        // `paint` wins over `color`, and both go through the same paint reader.
        if (!v) v = cmd_arg_value_opt(args, "color");
        if (v) {
            given = cmd_json_paint(*v);
            if (!given) return std::unexpected(CmdError::invalid_params(name, "invalid paint"));
        }
        Document& doc = doc_mut(*tab);
        for (NodeId id : *ids) {
            // Checked per target, because a pattern that suits one layer may lead back to another.
            if (given)
                if (auto ok = check_pattern(doc, id, *given, name); !ok) return std::unexpected(ok.error());
            auto n = doc_node_mut(doc, id);
            if (!n) return std::unexpected(CmdError::no_such_node(id));
            paints_of(**n, list).push_back(given ? *given : default_paint(**n, list, true));
        }
        return cmd_ok();
    }
    std::optional<std::uint64_t> index;
    // The index may be left out, which later means the last entry, so it is read and its errors
    // returned only when the key is present.
    if (cmd_arg_value_opt(args, "index")) {
        auto i = cmd_arg_uint(name, args, "index");
        if (!i) return std::unexpected(i.error());
        index = *i;
    }
    if (index) {
        // A given index that no target's list reaches is refused, as the other list commands do.
        std::size_t longest = 0;
        // With lists of one and three paints, index 2 is accepted and later skips the first layer,
        // while 3 is refused.
        for (NodeId id : *ids)
            if (const Node* cur = doc_node(*tab->document, id))
                longest = std::max(longest, (list == NodeList::strokes ? cur->strokes() : cur->fills()).size());
        if (*index >= longest) return std::unexpected(cmd_index_past_end(name, "index", *index, longest, name));
    }
    for (NodeId id : *ids) {
        // Looks through the read-only document first, so a target without an entry at the index is
        // never opened for writing.
        const Node* cur = doc_node(*tab->document, id);
        if (!cur) return std::unexpected(CmdError::no_such_node(id));
        const std::vector<Paint>& paints = list == NodeList::strokes ? cur->strokes() : cur->fills();
        // An empty list gives 0, which the next test treats as past the end. Without this case the
        // size minus one would wrap around.
        std::uint64_t at = index.value_or(paints.empty() ? 0 : paints.size() - 1);
        if (at >= paints.size()) continue;  // nothing to remove: leave the record shared
        auto n = doc_node_mut(doc_mut(*tab), id);
        if (!n) return std::unexpected(CmdError::no_such_node(id));
        node_list_remove(**n, list, at);
    }
    return cmd_ok();
}

// Overwrites the given parts of one entry per target and keeps the rest. The arguments are decoded
// before the loop, so an unreadable paint or colour is refused before any target changes.
CmdResult paint_list_set(DocTab* tab, const Json& args, NodeList list) {
    const std::string name = list == NodeList::strokes ? "stroke.set" : "fill.set";
    auto ids = cmd_target_ids(name, tab, args);
    if (!ids) return std::unexpected(ids.error());
    std::optional<std::uint64_t> index;
    if (auto num = cmd_arg_number_opt(args, "index")) index = *num > 0 ? saturating_cast<std::uint64_t>(std::trunc(*num)) : 0;
    std::optional<Paint> paint;
    if (const Json* v = cmd_arg_value_opt(args, "paint")) {
        paint = cmd_json_paint(*v);
        if (!paint) return std::unexpected(CmdError::invalid_params(name, "invalid paint"));
    }
    std::optional<Color> color;
    if (const Json* v = cmd_arg_value_opt(args, "color")) {
        color = cmd_json_color(*v);
        if (!color) return std::unexpected(CmdError::invalid_params(name, "`color` must be a colour"));
    }
    std::optional<double> opacity = cmd_arg_opacity_opt(args, "opacity");
    std::optional<bool> visible = cmd_arg_bool_opt(args, "visible");
    std::optional<BlendMode> blend;
    if (auto word = cmd_arg_str_opt(args, "blend")) blend = doc_parse_blend_mode(*word);

    if (!tab) return std::unexpected(CmdError::no_document());
    Document& doc = doc_mut(*tab);
    for (NodeId id : *ids) {
        // A given colour replaces the paint's kind below, so a pattern sent along with it never
        // lands and needs no check.
        if (paint && !color)
            if (auto ok = check_pattern(doc, id, *paint, name); !ok) return std::unexpected(ok.error());
        auto n = doc_node_mut(doc, id);
        if (!n) return std::unexpected(CmdError::no_such_node(id));
        Node& node = **n;
        std::vector<Paint>& paints = paints_of(node, list);
        // The position is fixed before an empty list is seeded, so the default 0 then names the
        // seeded paint. An explicit index of 1 on an empty list still fails, because only one
        // paint is added.
        std::uint64_t k = index.value_or(paints.empty() ? 0 : paints.size() - 1);
        if (paints.empty()) paints.push_back(default_paint(node, list, false));
        if (k >= paints.size())
            return std::unexpected(CmdError::invalid_params(name, fmt::format("no paint at index {}", k)));
        Paint& entry = paints[k];
        // This must be a copy: `entry` is a reference, and the old stops are compared with the new
        // ones after it is overwritten.
        const Paint old = entry;
        if (paint) entry = *paint;
        if (color) {
            // Only the kind is replaced, so visibility and blend mode survive. The colour is
            // stored opaque and its alpha moves to the entry: alpha 0.5 sets the opacity to 0.5,
            // while alpha 1 leaves the opacity as it was.
            entry.kind = SolidPaint{Color{color->r, color->g, color->b, 1}};
            if (color->a < 1) entry.opacity = color->a;
        }
        // Runs after the colour, so an explicit opacity beats the colour's alpha.
        if (opacity) entry.opacity = static_cast<float>(*opacity);
        if (visible) entry.visible = *visible;
        if (blend) entry.blend = *blend;
        const Paint now = entry;
        fix_stop_bindings(node, list, k, old, now);
        // Clears the style reference for the edited list only, since the list need no longer match
        // that style.
        if (list == NodeList::strokes) node.styles_mut().stroke.reset();
        else node.styles_mut().fill.reset();
    }
    return cmd_ok();
}

}  // namespace zelto
