/*
 * Divides a node's properties into named override groups, then compares and copies nodes group by
 * group. The diff yields the names of the groups in which two nodes differ, and the copy takes one
 * such name and overwrites those fields and their variable bindings on the target. Binding keys
 * are mapped to groups in one place, which the copy and the query for shared bindings both use.
 * Group names are plain strings that must be spelled alike in the diff, the copy and the mapping,
 * because the copy has no branch that reports an unknown name. No state is kept between calls.
 */
#include "areas/components/comp_groups.hpp"

#include <algorithm>
#include <cmath>

#include "shared/props/prop_table.hpp"
#include "zelto/engine/routines/map_filters.hpp"

namespace zelto {
namespace {

// Must stay equal to kPropertyBinding in comp_defs.cpp: the keys rebuilt there on a rename are
// recognised here by this prefix.
constexpr std::string_view kPropertyPrefix = "componentProperties/";

// This and layout_of give null for a node without such data, and the callers use that as their
// kind check.
const TextData* text_of(const Node& n) { return n.as<TextData>(); }
const AutoLayout* layout_of(const Node& n) { return n.layout() ? &*n.layout() : nullptr; }

// Has to cover the same fields as copy_text_style. A field that is only compared would still
// differ after a copy, and one that is only copied would change without the diff reporting it. The
// characters are left out since they form a group of their own.
bool text_style_equal(const TextData& a, const TextData& b) {
    return a.style == b.style && a.runs == b.runs && a.auto_resize == b.auto_resize && a.align_h == b.align_h &&
           a.align_v == b.align_v && a.paragraph_spacing == b.paragraph_spacing &&
           a.paragraph_indent == b.paragraph_indent && a.list == b.list && a.paragraphs == b.paragraphs &&
           a.list_spacing == b.list_spacing && a.hanging_punctuation == b.hanging_punctuation &&
           a.hanging_list == b.hanging_list && a.max_lines == b.max_lines && a.features == b.features;
}

void copy_text_style(const TextData& from, TextData& to) {
    to.style = from.style;
    to.runs = from.runs;
    to.auto_resize = from.auto_resize;
    to.align_h = from.align_h;
    to.align_v = from.align_v;
    to.paragraph_spacing = from.paragraph_spacing;
    to.paragraph_indent = from.paragraph_indent;
    to.list = from.list;
    to.paragraphs = from.paragraphs;
    to.list_spacing = from.list_spacing;
    to.hanging_punctuation = from.hanging_punctuation;
    to.hanging_list = from.hanging_list;
    to.max_lines = from.max_lines;
    to.features = from.features;
}

bool alignment_equal(const AutoLayout& a, const AutoLayout& b) {
    return a.main_align == b.main_align && a.cross_align == b.cross_align && a.content_align == b.content_align;
}

// A key that belongs to no group arrives here as an empty optional and matches nothing, so its
// binding is left alone.
bool is_group(std::optional<std::string> g, std::string_view group) { return g && *g == group; }

}  // namespace

bool comp_is_override_group(std::string_view name) {
    return std::ranges::find(kOverrideGroups, name) != kOverrideGroups.end();
}

bool comp_is_property_binding(std::string_view key) { return key.starts_with(kPropertyPrefix); }

// No value means the binding belongs to no override group. That holds for component property keys,
// which travel with "props" in comp_copy_group, for list fields other than fills, strokes and
// effects, and for properties the table files under "other".
std::optional<std::string> comp_binding_group(std::string_view key) {
    if (comp_is_property_binding(key)) return std::nullopt;
    if (auto b = var_parse_bound_field(key)) {
        if (b->list == "fills" || b->list == "strokes" || b->list == "effects") return b->list;
        return std::nullopt;
    }
    const std::string_view g = cmd_prop_override_group(key);
    if (g == "other") return std::nullopt;
    return std::string(g);
}

// The groups come out in the fixed order of the tests below. Text, layout and instance groups are
// compared only when both nodes have that data, so a text against a frame never reports
// "characters". Variable bindings are not looked at.
std::vector<std::string> comp_override_diff(const Node& a, const Node& b) {
    std::vector<std::string> out;
    auto add = [&](std::string_view g) { out.emplace_back(g); };
    if (a.fills() != b.fills()) add("fills");
    if (a.strokes() != b.strokes() || a.stroke() != b.stroke()) add("strokes");
    if (a.effects() != b.effects()) add("effects");
    // NaN counts as a difference, even against another NaN.
    if (a.opacity != b.opacity || std::isnan(a.opacity) || std::isnan(b.opacity) || a.blend != b.blend) add("opacity");
    if (a.visible != b.visible) add("visible");
    if (a.name != b.name) add("name");
    if (a.corners() != b.corners()) add("corners");
    // Sizes may differ by up to 1e-6: 100 and 100.0000005 are equal, 100 and 100.00001 are not.
    // The negated <= makes a NaN size count as a difference, which a plain > would miss.
    if (!(std::fabs(a.width - b.width) <= 1e-6) || !(std::fabs(a.height - b.height) <= 1e-6)) add("size");
    // The transform is compared exactly and as a whole, so a rotation alone also reports
    // "position".
    if (a.transform.m != b.transform.m) add("position");
    if (const TextData *ta = text_of(a), *tb = text_of(b); ta && tb) {
        if (ta->characters != tb->characters) add("characters");
        if (!text_style_equal(*ta, *tb)) add("textStyle");
    }
    if (const AutoLayout *la = layout_of(a), *lb = layout_of(b); la && lb) {
        if (la->padding != lb->padding) add("padding");
        if (la->gap != lb->gap || la->cross_gap != lb->cross_gap) add("gap");
        if (!alignment_equal(*la, *lb)) add("alignment");
    }
    if (a.grids() != b.grids() || a.styles().grid != b.styles().grid) add("grids");
    if (a.exports() != b.exports()) add("exports");
    if (a.interactions() != b.interactions()) add("interactions");
    if (const InstanceKind *ia = a.as<InstanceKind>(), *ib = b.as<InstanceKind>(); ia && ib) {
        if (ia->component != ib->component) add("component");
        if (ia->props != ib->props) add("props");
    }
    return out;
}

// Copies one group and leaves the others, apart from fields that two groups share, such as a
// text's runs. Style references are compared before styles_mut() is called, so an equal one asks
// for no write access.
void comp_copy_group(const Node& from, Node& to, std::string_view group) {
    // Bindings of the group go with it.
    auto has_group = [&](const TextMap& bound) {
        return std::ranges::any_of(bound, [&](const auto& kv) { return is_group(comp_binding_group(kv.first), group); });
    };
    // Checks both sides, because a binding that only the target has must go too; otherwise the
    // variable would stay bound to a value that was just overwritten. If neither side has one,
    // bound_mut() is not called.
    if (has_group(from.bound()) || has_group(to.bound())) {
        TextMap& dst = to.bound_mut();
        std::erase_if(dst, [&](const auto& kv) { return is_group(comp_binding_group(kv.first), group); });
        for (const auto& [k, v] : from.bound())
            if (is_group(comp_binding_group(k), group)) dst[k] = v;
    }
    if (group == "fills") {
        to.set_fills(from.fills());
        if (to.styles().fill != from.styles().fill) to.styles_mut().fill = from.styles().fill;
    } else if (group == "strokes") {
        to.set_strokes(from.strokes());
        to.set_stroke(from.stroke());
        if (to.styles().stroke != from.styles().stroke) to.styles_mut().stroke = from.styles().stroke;
    } else if (group == "effects") {
        to.set_effects(from.effects());
        if (to.styles().effect != from.styles().effect) to.styles_mut().effect = from.styles().effect;
    } else if (group == "opacity") {
        to.opacity = from.opacity;
        to.blend = from.blend;
    } else if (group == "visible") {
        to.visible = from.visible;
    } else if (group == "name") {
        to.name = from.name;
    } else if (group == "corners") {
        to.set_corners(from.corners());
    } else if (group == "size") {
        to.width = from.width;
        to.height = from.height;
        // Size takes more along than the diff compares for it: the child layout and, between two
        // texts, the auto-resize mode.
        to.set_child_layout(from.child_layout());
        if (const TextData* tf = text_of(from); tf && text_of(to)) to.as_mut<TextData>()->auto_resize = tf->auto_resize;
    } else if (group == "position") {
        to.transform = from.transform;
    } else if (group == "characters") {
        if (const TextData* tf = text_of(from); tf && text_of(to)) {
            TextData* tt = to.as_mut<TextData>();
            // Runs and paragraphs come with the characters, so that the new text doesn't keep the
            // styling of the old one. Both are part of "textStyle" as well.
            tt->characters = tf->characters;
            tt->runs = tf->runs;
            tt->paragraphs = tf->paragraphs;
        }
    } else if (group == "textStyle") {
        if (const TextData* tf = text_of(from); tf && text_of(to)) copy_text_style(*tf, *to.as_mut<TextData>());
        if (to.styles().text != from.styles().text) to.styles_mut().text = from.styles().text;
    } else if (group == "padding" || group == "gap" || group == "alignment") {
        const AutoLayout* lf = layout_of(from);
        // Both nodes need an auto layout; none is created on the target.
        if (!lf || !layout_of(to)) return;
        AutoLayout& lt = *to.layout_mut();
        if (group == "padding") {
            lt.padding = lf->padding;
        } else if (group == "gap") {
            lt.gap = lf->gap;
            lt.cross_gap = lf->cross_gap;
        } else {
            lt.main_align = lf->main_align;
            lt.cross_align = lf->cross_align;
            lt.content_align = lf->content_align;
        }
    } else if (group == "grids") {
        to.set_grids(from.grids());
        if (to.styles().grid != from.styles().grid) to.styles_mut().grid = from.styles().grid;
    } else if (group == "exports") {
        to.set_exports(from.exports());
    } else if (group == "interactions") {
        to.set_interactions(from.interactions());
    } else if (group == "component") {
        if (const InstanceKind* fi = from.as<InstanceKind>(); fi && to.is<InstanceKind>())
            to.as_mut<InstanceKind>()->component = fi->component;
    } else if (group == "props") {
        if (const InstanceKind* fi = from.as<InstanceKind>(); fi && to.is<InstanceKind>())
            to.as_mut<InstanceKind>()->props = fi->props;
        // The step at the top never moves these bindings, because comp_binding_group gives no
        // group for component property keys. They are replaced here as a set, so one that only the
        // target had is dropped.
        const bool any = std::ranges::any_of(from.bound(), [](const auto& kv) { return comp_is_property_binding(kv.first); }) ||
                         std::ranges::any_of(to.bound(), [](const auto& kv) { return comp_is_property_binding(kv.first); });
        if (any) {
            TextMap& dst = to.bound_mut();
            std::erase_if(dst, [](const auto& kv) { return comp_is_property_binding(kv.first); });
            for (const auto& [k, v] : from.bound())
                if (comp_is_property_binding(k)) dst[k] = v;
        }
    }
}

// Lists the groups in which both nodes bind the same key to the same variable. One shared key is
// enough, even if other keys of that group differ, and a group with two shared keys is still
// listed once.
std::vector<std::string> comp_shared_binding_groups(const Node& a, const Node& b) {
    std::vector<std::string> out;
    for (const auto& [key, var] : a.bound()) {
        auto g = comp_binding_group(key);
        // Also passes over component property bindings, so "props" is never reported on their
        // account.
        if (!g) continue;
        auto it = b.bound().find(key);
        if (it == b.bound().end() || it->second != var) continue;
        if (std::ranges::find(out, *g) == out.end()) out.push_back(*g);
    }
    return out;
}

}  // namespace zelto
