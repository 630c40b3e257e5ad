#pragma once
// The state of one SVG import and the steps of its walk shared by its files.
#include <optional>
#include <set>
#include <string>
#include <unordered_set>

#include "svg_parse_values.hpp"
#include "zelto/curves/affine.hpp"
#include "zelto/curves/bez_path.hpp"
#include "zelto/curves/rect.hpp"
#include "zelto/render/svg_import.hpp"
#include "zelto/doc/document.hpp"
#include "zelto/doc/text_data.hpp"
#include "zelto/render/svg_import_tree.hpp"

namespace zelto {

struct SvgImportContext {
    Document& document;
    std::unordered_set<NodeId> synthetic;
    std::uint64_t layer_count = 0;
    std::set<std::string> warnings;
    // Lower-cased names of the installed font families, built by the first text that needs them.
    std::optional<std::unordered_set<std::string>> installed_families;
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

// The effects of a group's filters under its transform into the frame; none when any filter fails.
std::optional<std::vector<Effect>> svg_filters_to_effects(const std::vector<std::shared_ptr<const SvgFilter>>& filters,
                                                          const Affine& m);

struct ShapeMatch {
    enum class Kind { rectangle, ellipse, line } kind = Kind::rectangle;
    double radius = 0;
    Rect box;
    Point start, end;
};
std::optional<ShapeMatch> svg_recognise_shape(const BezPath& p, bool closing);
BezPath svg_path_from_parser(const std::vector<SvgPathEl>& data);
// A parser paint with its opacity, mapped by `s` from the paint's coordinates into a w × h layer's.
std::optional<Paint> svg_convert_paint(const SvgPaint& paint, float opacity, const Affine& s, double w, double h);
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
