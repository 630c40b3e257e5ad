#pragma once
// The state of one SVG import and the steps of its walk shared by its files.
#include <set>
#include <string>
#include <unordered_set>

#include "svg_parse_values.hpp"
#include "zelto/curves/affine.hpp"
#include "zelto/curves/bez_path.hpp"
#include "zelto/curves/rect.hpp"
#include "zelto/render/svg_import.hpp"
#include "zelto/doc/document.hpp"
#include "zelto/render/svg_import_tree.hpp"

namespace zelto {

struct SvgImportContext {
    Document& document;
    std::unordered_set<NodeId> synthetic;
    std::uint64_t layer_count = 0;
    std::set<std::string> warnings;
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
// Dash offset folded into the dash list (lengths already scaled).
std::vector<double> svg_fold_dash_offset(std::vector<double> dashes, double offset, bool butt);

}  // namespace zelto
