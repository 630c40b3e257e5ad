// What the Typography section shows, worked out from the document every frame, and where its edits go.
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <unordered_map>

#include "zelto/base/json.hpp"
#include "zelto/document/geometry.hpp"
#include "zelto/document/text_style_hash.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/panels/right/design/field_edit.hpp"
#include "zelto/ui/panels/right/design/typography.hpp"
#include "zelto/ui/widgets/num_parse.hpp"

namespace zelto::shell {

namespace {

// Reads the text layers of a selection into the values the Typography section shows, and decides
// where an edit to them goes. Layers are looked up by id on each call, and ids that are missing or
// not text are passed over. A non-empty edit range limits both the styles collected and the target
// of an edit, whereas a caret counts as the whole layer. The setter built at the end uses the same
// range test as the argument builder, so the two must stay in step.
const TextData* text_of(const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    return n ? n->as<TextData>() : nullptr;
}

// Unlike ==, this treats identical NaNs as equal and tells 0 from -0.
bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

double clamp_start(double s) {
    if (!std::isfinite(s)) return 0;
    return s < 0 ? 0 : (s > 1 ? 1 : s);
}

}  // namespace

std::vector<NodeId> typography_text_ids(const Document& doc, std::span<const NodeId> ids) {
    std::vector<NodeId> out;
    for (NodeId id : ids)
        if (text_of(doc, id)) out.push_back(id);
    return out;
}

// Returns each distinct style once, in the order first met, so the first element comes from the
// first layer that contributes a span.
std::vector<TextStyle> selection_text_styles(const Document& doc, std::span<const NodeId> text_ids,
                                             const std::optional<TextEditRange>& range) {
    std::vector<TextStyle> out;
    std::unordered_multimap<std::uint64_t, std::size_t> seen;  // hash → index in `out`
    for (NodeId id : text_ids) {
        const TextData* t = text_of(doc, id);
        if (!t) continue;
        const bool narrow = range && range->node == id && range->start < range->end;
        for (const TextStyleSpan& span : doc_text_style_spans(*t)) {
            // Ranges are half-open, so touching isn't overlapping: for a range of 3 to 6, spans 0
            // to 3 and 6 to 9 are both skipped.
            if (narrow && !(span.end > range->start && span.start < range->end)) continue;
            const std::uint64_t h = doc_text_style_hash(*span.style);
            bool found = false;
            // Different styles can share a hash, so every entry in the bucket is compared in full
            // before the style counts as seen.
            for (auto [it, last] = seen.equal_range(h); it != last && !found; ++it)
                found = out[it->second] == *span.style;
            if (found) continue;
            seen.emplace(h, out.size());
            out.push_back(*span.style);
        }
    }
    return out;
}

// The first text layer seeds the values and later ones can only clear a flag. Disagreeing fields
// are emptied after the loop, not during it, because each comparison dereferences the seeded
// optionals.
TypographyCommon typography_common(const Document& doc, std::span<const NodeId> text_ids) {
    TypographyCommon c;
    bool first = true, spacing = true, resize = true, align = true, starts = true;
    c.all_on_path = true;
    c.all_flipped = true;
    for (NodeId id : text_ids) {
        const TextData* t = text_of(doc, id);
        if (!t) continue;
        // Clamping before the comparison lets stored starts of 1.2 and 1 count as equal. A layer
        // without a path contributes 0, which is dropped at the end.
        const double start = t->path ? clamp_start(t->path->start) : 0;
        if (first) {
            c.paragraph_spacing = t->paragraph_spacing;
            c.auto_resize = t->auto_resize;
            c.align = std::pair{t->align_h, t->align_v};
            c.path_start = start;
            first = false;
        } else {
            spacing = spacing && same_bits(*c.paragraph_spacing, t->paragraph_spacing);
            resize = resize && *c.auto_resize == t->auto_resize;
            align = align && c.align->first == t->align_h && c.align->second == t->align_v;
            starts = starts && *c.path_start == start;
        }
        if (!t->path) c.all_on_path = false;
        if (!t->path || !t->path->flip) c.all_flipped = false;
    }
    // With no text layer found, the all-layers flags would still be true from their starting
    // values, so a default result is returned instead.
    if (first) return TypographyCommon{};
    if (!spacing) c.paragraph_spacing.reset();
    if (!resize) c.auto_resize.reset();
    if (!align) c.align.reset();
    if (!starts || !c.all_on_path) c.path_start.reset();
    if (!c.all_on_path) c.all_flipped = false;
    return c;
}

// Plain numbers are used directly; an operator applies to the common spacing, so multiplying 10 by
// 1.5 gives 15. Without a common value only add is accepted, and its operand becomes the spacing.
// The result is held between 0 and 10000.
std::optional<double> typography_paragraph_spacing_entry(std::string_view text, std::optional<double> common) {
    const std::optional<NumEdit> e = ui_num_field_parse(text, false);
    if (!e) return std::nullopt;
    double v = e->value;
    if (e->op) {
        if (!common) {
            if (*e->op != NumOp::add) return std::nullopt;
        } else {
            switch (*e->op) {
                case NumOp::add: v = *common + e->value; break;
                case NumOp::multiply: v = *common * e->value; break;
                case NumOp::divide:
                    if (e->value == 0) return std::nullopt;
                    v = *common / e->value;
                    break;
            }
            // Overflow is refused here, since the clamp below would otherwise turn infinity into
            // 10000.
            if (!std::isfinite(v)) return std::nullopt;
        }
    }
    return ui_clamp_keep_nan(v, 0, 10000);
}

// Needs exactly two selected nodes, one of them text, and a non-empty outline on the other.
bool typography_can_put_on_path(const Document& doc, std::span<const NodeId> ids, std::span<const NodeId> text_ids) {
    if (ids.size() != 2 || text_ids.size() != 1) return false;
    const NodeId other = ids[0] == text_ids[0] ? ids[1] : ids[0];
    const Node* n = doc_node(doc, other);
    if (!n) return false;
    const std::optional<BezPath> outline = doc_node_geometry(*n);
    return outline && !outline->empty();
}

// The target keys are written into the same object as the style properties: id, start and end for
// a range, or ids for whole layers.
Json typography_style_args(std::span<const NodeId> ids, const std::optional<TextEditRange>& range, Json style) {
    if (range && range->start != range->end) {
        style["id"] = range->node;
        style["start"] = range->start;
        style["end"] = range->end;
        return style;
    }
    style["ids"] = node_ids_json(ids);
    return style;
}

// The ids and range are copied into the callback, so it keeps targeting the selection it was built
// with even if that changes before it runs.
TypographySetProp typography_set_prop(WindowFrame wf, std::vector<NodeId> ids, std::optional<TextEditRange> range) {
    return [wf, ids = std::move(ids), range](UiState&, std::string_view key, const Json& value) {
        Json props = Json::object();
        props[std::string(key)] = value;
        if (range && range->start != range->end) {
            (void)shell_run_command(wf, "text.style", typography_style_args(ids, range, std::move(props)));
            return;
        }
        ui_set_node_props(wf, ids, std::move(props));
    };
}

}  // namespace zelto::shell
