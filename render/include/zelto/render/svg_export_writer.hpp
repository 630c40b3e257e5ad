#pragma once
// The state of one SVG export and the writers that share it: the node writer, paints, strokes and
// effects. Definitions (clips, masks, gradients, patterns, filters) collect apart from the body and
// follow it in one <defs>; every definition id is a prefix and the one counter of the export.
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "zelto/curves/affine.hpp"
#include "zelto/curves/bez_path.hpp"
#include "zelto/document/document.hpp"
#include "zelto/render/pixmap.hpp"
#include "zelto/render/render.hpp"
#include "zelto/render/svg_export.hpp"

namespace zelto {

struct SvgWriter {
    std::optional<NodeId> mask_target;  // a mask layer is drawn only while it is this
    std::string definitions;
    std::string body;
    std::optional<std::string> clip;  // what is written now is clipped by this clip path
    const Document& doc;
    std::span<const NodeId> export_ids;
    SvgExportOptions options;
    Affine root;  // page to SVG coordinates
    std::set<std::string> used_layer_ids;
    std::uint32_t counter = 0;
    // Per name base the suffix to try next: the used ids only grow, so the smaller ones are taken.
    std::unordered_map<std::string, std::uint64_t> next_suffix = {};
};

inline constexpr std::uint32_t kSvgMaxDepth = 256;
inline constexpr double kSvgRasterMaxSide = 4096;

// The transforms of the layer's ancestors up to a page (at most 10,001 of them), applied outside
// the layer's own transform when `with_own` is set.
Affine svg_page_transform(const Document& doc, const Node& node, bool with_own);

// prefix + the next counter value.
std::string svg_new_id(SvgWriter& w, std::string_view prefix);
std::string svg_new_clip_id(SvgWriter& w);

// `parent` maps the layer's parent to SVG coordinates; depth 0 for an exported layer.
void svg_write_node(SvgWriter& w, NodeId id, const Affine& parent, std::uint32_t depth);

// Empty for pass-through and normal, else ` style="mix-blend-mode:name"`.
std::string svg_blend_style(BlendMode mode);
std::string_view svg_blend_name(BlendMode mode);

// A paint as the fill attributes of one element (never starting with a blank), writing what it
// needs into the definitions; none when it adds nothing.
std::optional<std::string> svg_paint_attrs(SvgWriter& w, const Paint& paint, double box_width, double box_height);
// The layer's strokes as SVG strokes; none when SVG can't hold them (the caller outlines them).
std::optional<std::string> svg_stroke_paths(SvgWriter& w, const Node& node, const Affine& to_svg);

// The filter of the layer's drop shadows and layer blurs; its id, or none without any.
std::optional<std::string> svg_effect_filter(SvgWriter& w, const Node& node, bool spread_done, const Affine& to_svg);
// The layer's shadow-casting shapes as an feImage named "cover".
std::optional<std::string> svg_cover_image(const Document& doc, const Node& node, const Affine& to_svg);
// A rendered pixmap placed over the page area it was drawn from; none when fully transparent.
std::optional<std::string> svg_raster_image(const SvgWriter& w, const Pixmap& pixmap, const RenderTarget& target,
                                            std::string_view attrs);
// A user-space filter over `box` blurring by half the radius and, with a cover, cutting its area out.
std::optional<std::string> svg_blur_filter(SvgWriter& w, double radius, const Rect& box,
                                           const std::optional<std::string>& cover);
// Drop shadows with a spread drawn as grown or shrunk shapes in the body, before the layer's own
// group; false when the layer has none or nothing casts them (the filter then takes them).
bool svg_spread_shadows(SvgWriter& w, const Node& node, const Affine& to_svg);
// One inner shadow of the shape: definitions, then the shadow group in the body.
void svg_inner_shadow(SvgWriter& w, const BezPath& shape, bool even_odd, const InnerShadow& shadow,
                      const Affine& to_svg);
// The layer's background blurs and glass as one image.
std::optional<std::string> svg_backdrop_image(SvgWriter& w, const Node& node, std::optional<double> opacity);

}  // namespace zelto
