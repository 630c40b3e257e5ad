// A new variant of a set: a copy of a variant named by the changed property value, placed under the
// others.
#include <optional>
#include <set>
#include <vector>

#include <fmt/format.h>

#include "component.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/tab_selection.hpp"
#include "zelto/engine/args.hpp"
#include "core/cmd_error_doc.hpp"
#include "zelto/engine/components/comp_defs.hpp"
#include "zelto/engine/components/comp_structure.hpp"
#include "zelto/engine/engine_ops.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/engine/unicode_space.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

namespace {

// Turns the first target into a component set and a variant to copy, settles the property values
// the new variant will carry, then duplicates that variant inside the set, renames it and moves it
// below its siblings. The values come from one of three sources, tried in order: the `property`
// and `value` arguments, the first combination of axis values no child has, or a numbered new
// value. A variant keeps its values in its name, so the names of the set's children are what tells
// which combinations are taken. The target, argument and duplicate checks all come before the copy
// is made.
constexpr std::string_view kAddVariant = "component.addVariant";
// Bounds the numbering loop at the end of the command: Variant10001 is the last name it can reach,
// so the loop ends however many names are taken.
constexpr std::size_t kVariantNumberLimit = 10001;

// The last component child: a copy of a frame or a text layer would be no variant at all.
std::optional<NodeId> last_variant(const Document& doc, const Node& set) {
    // Walks from the end of the child list and skips ids that resolve to no node.
    for (auto it = set.children.rbegin(); it != set.children.rend(); ++it)
        if (const Node* n = doc_node(doc, *it); n && n->is<ComponentKind>()) return *it;
    return std::nullopt;
}

// The first value combination of the set's axes, in their order, that no variant has.
std::optional<VariantProps> first_missing_combination(const Document& doc, NodeId set,
                                                      const std::set<VariantProps>& existing) {
    const std::vector<VariantAxis> axes = comp_variant_axes(doc, set);
    // Without this the product below would stay 1 and the loop would offer one empty combination
    // as missing.
    if (axes.empty()) return std::nullopt;
    std::size_t total = 1;
    for (const VariantAxis& a : axes) {
        if (a.values.empty()) return std::nullopt;
        // The limit is tested after each factor, so the product is at most 4096 before the next
        // multiplication and can't run away on a set with many axes.
        total *= a.values.size();
        // Past this many, the sets are not worth walking: a plain new value is made instead.
        if (total > 4096) return std::nullopt;
    }
    // One digit per axis: at[i] is the index of the value that axis i shows in the current
    // combination.
    std::vector<std::size_t> at(axes.size(), 0);
    // With Size {S, M} and State {On, Off} the walk gives S/On, S/Off, M/On, M/Off; if the first
    // three exist, M/Off is returned.
    for (std::size_t k = 0; k < total; ++k) {
        VariantProps pairs;
        for (std::size_t i = 0; i < axes.size(); ++i) pairs.insert_or_assign(axes[i].property, axes[i].values[at[i]]);
        if (!existing.contains(pairs)) return pairs;
        // Counts up like an odometer with the last axis turning fastest: a digit that runs past
        // its values goes back to 0 and the carry moves one axis to the left. The test comes
        // before the decrement, so the unsigned index can reach 0 without wrapping.
        for (std::size_t i = axes.size(); i-- > 0;) {
            if (++at[i] < axes[i].values.size()) break;
            at[i] = 0;
        }
    }
    return std::nullopt;
}

}  // namespace

CmdResult cmd_component_add_variant(const CmdCtx& ctx, const Json& args) {
    const std::vector<NodeId> targets = cmd_arg_target_ids(ctx.tab, args);
    if (targets.empty()) return std::unexpected(cmd_error(kAddVariant, "select a component set or variant"));
    Document& doc = ctx.doc();
    // Only the first target counts; the others are ignored.
    const NodeId t = targets.front();
    const Node* tn = doc_node(doc, t);
    if (!tn) return std::unexpected(CmdError::no_such_node(t));
    // Each branch below either fills both ids or returns, so neither is still 0 afterwards.
    NodeId set = 0, variant = 0;
    if (tn->is<ComponentSetKind>()) {
        set = t;
        // The set's own default is what a new value starts from, whatever variant was drawn last.
        auto v = comp_set_default_variant(doc, t);
        if (!v) v = last_variant(doc, *tn);
        if (!v) return std::unexpected(cmd_error(kAddVariant, "the component set is empty"));
        variant = *v;
    } else if (tn->is<ComponentKind>()) {
        // A component on the page or in a plain frame has no set to grow, so it is refused here.
        const Node* p = tn->parent ? doc_node(doc, *tn->parent) : nullptr;
        if (!p || !p->is<ComponentSetKind>())
            return std::unexpected(cmd_error(kAddVariant, "the component isn't a variant (combine as variants first)"));
        set = p->id;
        variant = t;
    } else {
        return std::unexpected(cmd_error(kAddVariant, "select a component set or variant"));
    }
    // Property names in axis order. They validate `property`, supply the key for a numbered value
    // and set the order of the pairs in the new name.
    std::vector<std::string> order;
    for (const VariantAxis& a : comp_variant_axes(doc, set)) order.push_back(a.property);
    // Starting from the source's own pairs keeps the properties that aren't asked for: Size=S,
    // State=On with State set to Off becomes Size=S, State=Off.
    VariantProps pairs = comp_variant_pairs(doc_node(doc, variant)->name);
    const Node* s = doc_node(doc, set);
    std::set<VariantProps> existing;
    // Starting at 0 means that children ending above the set's origin don't pull the copy up: it
    // then goes to 20.
    double lowest = 0;
    for (NodeId c : s->children) {
        const Node* n = doc_node(doc, c);
        if (!n) continue;
        existing.insert(comp_variant_pairs(n->name));
        // The child's own rectangle is taken through its transform, so a rotated or scaled child
        // counts with the edge it really reaches in the set.
        const Rect box = doc_rect_transform(Rect{0, 0, n->width, n->height}, n->transform);
        if (box.y1 > lowest) lowest = box.y1;
    }
    if (const auto property = cmd_arg_str_opt(args, "property")) {
        const auto value = cmd_arg_str_opt(args, "value");
        if (!value) return std::unexpected(cmd_error(kAddVariant, "`value` is required with `property`"));
        const std::string p(unicode_trim(*property));
        const std::string v(unicode_trim(*value));
        // Only a property the set already has can be given; this command doesn't add an axis by
        // argument.
        if (std::ranges::find(order, p) == order.end())
            return std::unexpected(cmd_error_owned(kAddVariant, fmt::format("unknown variant property `{}`", p)));
        // The pairs are written into the variant's name and parsed back from it, so a value can't
        // hold the characters that part them.
        if (v.empty() || v.find_first_of(",=") != std::string::npos)
            return std::unexpected(cmd_error(kAddVariant, "`value` must be non-empty without ',' or '='"));
        pairs.insert_or_assign(p, v);
        // The whole combination is compared, so a value other variants use is fine as long as the
        // rest differs.
        if (existing.contains(pairs)) return std::unexpected(cmd_error(kAddVariant, "that variant already exists"));
    } else if (const auto missing = first_missing_combination(doc, set, existing)) {
        // A combination the axes allow and no variant has yet: the copy of the variant closest to it.
        pairs = *missing;
        // The source may change here, even from a variant the caller selected; with no match the
        // one chosen above stays.
        if (const auto closest = comp_find_variant_in(comp_set_variant_names(doc, set), pairs)) variant = *closest;
    } else {
        const std::string key = order.empty() ? std::string("Property 1") : order.front();
        // Duplicate combinations count once in `existing`, so three distinct ones start the
        // numbering at Variant4, and a taken name moves on to Variant5.
        std::size_t n = existing.size() + 1;
        pairs.insert_or_assign(key, fmt::format("Variant{}", n));
        while (existing.contains(pairs) && n < kVariantNumberLimit) pairs.insert_or_assign(key, fmt::format("Variant{}", ++n));
    }
    auto copy = doc_duplicate_subtree(doc, variant, set);
    if (!copy) return std::unexpected(cmd_error_from_doc(copy.error()));
    Node* w = doc_node_mut_opt(doc, *copy);
    w->name = comp_variant_name_from_pairs(pairs, order);
    // Only the vertical offset is replaced, so the copy keeps its source's horizontal place, scale
    // and rotation. `lowest` was measured before the copy existed: with 120 the offset becomes
    // 140.
    w->transform.m[5] = lowest + 20;
    // Has to follow the move, since the set must be fitted to the copy's final position.
    comp_grow_set_to_fit(doc, set);
    engine_set_selection(*ctx.tab, {*copy});
    Json out = Json::object();
    out["id"] = static_cast<std::uint64_t>(*copy);
    return out;
}

}  // namespace zelto
