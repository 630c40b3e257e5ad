// The text layer of a layer kind that imports as a frame with its text.
#include <algorithm>

#include "zelto/base/utf8.hpp"
#include "zelto/format/fig/fig_map_parts.hpp"

namespace zelto {

namespace {

// A number in the tree may be stored in three kinds, and reading the wrong member would give
// nonsense, so the kind is checked first. A missing size, axis or number counts as 0.
double size_entry(FigOut node, std::string_view axis) {
    const FlatJson& t = node.tree();
    const FlatRef size = node.find("size");
    if (size == kFlatNone || t.node(size).kind != FlatKind::object) return 0;
    const FlatRef v = t.find(size, axis);
    if (v == kFlatNone) return 0;
    const FlatNode& n = t.node(v);
    switch (n.kind) {
        case FlatKind::floating: return n.floating;
        case FlatKind::integer: return static_cast<double>(n.integer);
        case FlatKind::unsigned_integer: return static_cast<double>(n.unsigned_integer);
        default: return 0;
    }
}

}  // namespace

// Gives nothing when the layer has no characters or the layer limit is reached. The frame must
// already have its size, because the text box is measured from it.
std::optional<FlatRef> map_fig_text_child(FigMapContext& ctx, FigOut frame, FigLayerStack stack, std::string_view frame_id,
                                          bool sticky) {
    const auto text = fig_nearest_characters(stack);
    if (!text) return std::nullopt;
    if (ctx.mapped_count >= ctx.limits.layers) return std::nullopt;
    // The extra text layer counts towards the same limit as the other mapped layers.
    ++ctx.mapped_count;
    const double w = size_entry(frame, "x");
    const double h = size_entry(frame, "y");
    // The margin is a quarter of the shorter side, at most 16. A frame of 200 by 40 gets 10 and a
    // text box of 180 by 20; one of 100 by 100 gets 16 and 68 by 68.
    const double inset = std::clamp(std::min(w, h) * 0.25, 0.0, 16.0);
    FlatJson& t = ctx.tree;
    const FigOut node = fig_new_object(t);
    node.put("id", std::string(frame_id) + ";text");
    node.put("type", "TEXT");
    // utf8_offset turns the 40 into a byte offset, so the cut does not fall inside a multi-byte
    // character.
    node.put("name", std::string_view(*text).substr(0, utf8_offset(*text, 40)));
    node.put("size", fig_object(t, "x", std::max(w - 2 * inset, 1.0), "y", std::max(h - 2 * inset, 1.0)));
    node.put("relativeTransform", fig_transform_json(t, FigAffine{1, 0, 0, 1, inset, inset}));
    map_fig_text(ctx, node, stack);
    // Must follow map_fig_text, which creates the style. Alignments the layer set are kept, while
    // textAutoResize is overwritten so the box keeps the size worked out above.
    if (const FlatRef s = node.find("style"); s != kFlatNone && t.node(s).kind == FlatKind::object) {
        const FigOut style{t, s};
        if (!style.contains("textAlignHorizontal")) style.put("textAlignHorizontal", sticky ? "LEFT" : "CENTER");
        if (!style.contains("textAlignVertical")) style.put("textAlignVertical", sticky ? "TOP" : "CENTER");
        style.replace("textAutoResize", "NONE");
    }
    return node.ref();
}

}  // namespace zelto
