#pragma once
// The state of one SVG import and the steps of its walk shared by its files.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <tuple>
#include <string>
#include <unordered_set>

#include "svg_parse_values.hpp"
#include "zelto/curves/affine.hpp"
#include "zelto/curves/bez_path.hpp"
#include "zelto/curves/rect.hpp"
#include "zelto/render/svg_import.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/render/svg_import_tree.hpp"

namespace zelto {

// Layers made by one import in all, the scratch documents of its pattern tiles included.
inline constexpr std::uint64_t kSvgMaxSharedLayers = 1'000'000;

// A pattern tile as an image of the document's table, with the map from its pixels to tile coordinates.
struct SvgTileImage {
    std::string key;
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    std::uint32_t width = 0, height = 0;
    Affine transform;
};

// What one import and the scratch imports of its pattern tiles share.
struct SvgImportShared {
    std::uint64_t layers = 0;
    // Rendered tiles by (content, pixel size, folded transform); none for a tile that gave no image.
    std::map<std::tuple<const SvgGroup*, std::uint32_t, std::uint32_t, std::array<double, 6>>, std::optional<SvgTileImage>> tiles;
    // Grids drawn over a layer by (tile image, tile placement on the layer, layer size): shapes of one
    // size painted with one bounding-box pattern share one.
    std::map<std::tuple<std::string, std::array<double, 6>, double, double>, std::optional<SvgTileImage>> over_layer;
    double over_layer_pixels = 0;  // drawn for them so far
    // Images with hard pixel edges, enlarged by whole factors: by (bytes, factor), and the pixels made.
    std::map<std::pair<const void*, std::uint32_t>, std::shared_ptr<const std::vector<std::uint8_t>>> enlarged;
    double enlarged_pixels = 0;
};

struct SvgImportContext {
    explicit SvgImportContext(Document& doc) : document(doc) {}
    Document& document;
    std::unordered_set<NodeId> synthetic;
    std::uint64_t layer_count = 0;
    std::set<std::string> warnings;
    // Lower-cased names of the installed font families, built by the first text that needs them.
    std::optional<std::unordered_set<std::string>> installed_families;
    // How deep inside rendered pattern tiles this conversion runs: 0 in the import itself.
    std::size_t pattern_level = 0;
    std::shared_ptr<SvgImportShared> shared = std::make_shared<SvgImportShared>();
    // Asked once the import is no longer wanted: no layer is added after it.
    std::stop_token stop;
};

std::optional<NodeId> svg_add_layer(SvgImportContext& ctx, Node record, NodeId parent);
std::optional<NodeId> svg_add_group(SvgImportContext& ctx, NodeId parent, std::string_view name, bool synthetic);
void svg_walk_group(SvgImportContext& ctx, const SvgGroup& group, NodeId parent, const Affine& t, std::size_t depth);
void svg_finish_group(SvgImportContext& ctx, NodeId id);
void svg_import_path(SvgImportContext& ctx, const SvgPath& path, NodeId parent, const Affine& t);
void svg_import_image(SvgImportContext& ctx, const SvgImage& image, std::string_view name_id, NodeId parent,
                      const Affine& t, std::size_t depth);
// The image table key of the bytes; an entry already there is kept as it is.
std::string svg_store_image(Document& doc, const std::shared_ptr<const std::vector<std::uint8_t>>& bytes,
                            std::uint32_t width, std::uint32_t height);

// What a group's filters draw: effects around its layer, and flat floods filling the filter's region
// beneath it, bottom first; without its source the floods replace its content.
struct SvgFilterLook {
    std::vector<Effect> effects;
    std::vector<Color> floods;
    std::array<float, 4> region{};  // of the floods, in the group's user space
    bool content = true;
};
// The look of a group's filters under its transform into the frame; none when any filter fails.
std::optional<SvgFilterLook> svg_filters_to_effects(const std::vector<std::shared_ptr<const SvgFilter>>& filters,
                                                    const Affine& m);
// A rectangle filled with one colour, x0, y0, x1, y1 in the coordinates `m` maps into the parent.
void svg_import_flood(SvgImportContext& ctx, const Color& colour, const std::array<float, 4>& box, NodeId parent,
                      const Affine& m);

struct ShapeMatch {
    enum class Kind { rectangle, ellipse, line } kind = Kind::rectangle;
    double radius = 0;
    Rect box;
    Point start, end;
};
std::optional<ShapeMatch> svg_recognise_shape(const BezPath& p, bool closing);
// Every entry of the transform finite.
inline bool svg_affine_finite(const Affine& m) {
    return std::all_of(m.m.begin(), m.m.end(), [](double v) { return std::isfinite(v); });
}
BezPath svg_path_from_parser(const std::vector<SvgPathEl>& data);
// A parser paint with its opacity, mapped by `s` from the paint's coordinates into a w × h layer's.
std::optional<Paint> svg_convert_paint(SvgImportContext& ctx, const SvgPaint& paint, float opacity, const Affine& s,
                                       double w, double h);
// A pattern as an image paint: its raster tile used directly, else its content rendered.
std::optional<Paint> svg_pattern_paint(SvgImportContext& ctx, const SvgPattern& pattern, float opacity, const Affine& s,
                                       double w, double h);
// The tile's only image (through plain groups), with its transform in tile coordinates.
std::optional<std::pair<const SvgImage*, Affine>> svg_pattern_image(const SvgGroup& group, const Affine& t, int level);
// `fill` or `fit` when its placement of an iw × ih image in a w × h box is `wanted`.
std::optional<ScaleMode> svg_pick_scale_mode(const Affine& wanted, double iw, double ih, double w, double h);
StrokeProps svg_stroke_props(const SvgStroke& stroke, double scale);

// Text: one element into text layers (or outlines where the text model can't hold it).
void svg_import_text(SvgImportContext& ctx, const SvgText& text, NodeId parent, const Affine& t, std::size_t depth);
// The parser's font settings: the default face, when there is one.
void svg_parser_fonts(SvgParseOptions& options);
TextStyle svg_text_style(const SvgTextSpan& span, double scale, const std::unordered_set<std::string>& installed);
// "Thin" to "Black" by the weight's class (weights clamped to 1..1000 first), "{} Italic" when slanted.
std::string svg_font_style_name(std::uint16_t weight, bool italic);

// One chunk prepared for layout: the runs' character ranges and styles, the anchor point after dx/dy.
struct SvgTextRun {
    const SvgTextSpan* span = nullptr;
    std::uint64_t start = 0, end = 0;
    TextStyle style;
};
struct SvgTextChunkRecord {
    std::string text;
    std::vector<SvgTextRun> runs;
    double x = 0, y = 0;
    std::uint8_t anchor = 0;
};
TextData svg_text_data(const std::vector<SvgTextChunkRecord>& records, double scale);

// Dash offset folded into the dash list (lengths already scaled).
std::vector<double> svg_fold_dash_offset(std::vector<double> dashes, double offset, bool butt);

}  // namespace zelto
