/*
 * Builds nodes whose paints, stroke, corners, blend mode and clipping start from defaults chosen
 * by kind, and sorts kinds into containers and frame-like ones. doc_node_new and doc_section_new
 * both go through doc_node_new_owned; the section builder then adds its own look on top. Nothing
 * here keeps state between calls: a function returns a fresh value or edits the argument it was
 * given.
 */
#include "zelto/doc/node.hpp"

#include <cmath>

#include "zelto/doc/enum_names.hpp"

namespace zelto {

namespace {

// Takes 0xRRGGBB and ignores higher bits. Alpha comes out as 1; 0xD9D9D9 gives 217 / 255, about
// 0.85, in each channel.
Color hex_color(std::uint32_t rgb) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, 1.0f};
}

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kShapeGrey = 0xD9D9D9;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kComponentSetPurple = 0x9747FF;
constexpr std::uint32_t kSectionStroke = 0xE6E6E6;

double clamp_size(double v) { return v > 0 ? v : 0; }  // NaN and non-positive become 0

}  // namespace

Node doc_node_new_owned(NodeId id, NodeKind kind, std::string name, double width, double height) {
    Node n;
    n.id = id;
    n.name = std::move(name);
    n.width = clamp_size(width);
    n.height = clamp_size(height);
    std::visit(
        [&](const auto& k) {
            using K = std::remove_cvref_t<decltype(k)>;
            // The paint is picked at compile time from the alternative held. A kind named in no
            // branch, such as a group or a slice, keeps the paints Node starts with.
            if constexpr (std::is_same_v<K, FrameKind> || std::is_same_v<K, SectionKind> ||
                          std::is_same_v<K, ComponentKind>) {
                n.fills = {doc_solid_paint(hex_color(kWhite))};
            } else if constexpr (std::is_same_v<K, RectangleKind> || std::is_same_v<K, EllipseKind> ||
                                 std::is_same_v<K, PolygonKind> || std::is_same_v<K, StarKind> ||
                                 std::is_same_v<K, VectorKind>) {
                n.fills = {doc_solid_paint(hex_color(kShapeGrey))};
            } else if constexpr (std::is_same_v<K, TextData>) {
                n.fills = {doc_solid_paint(hex_color(kBlack))};
            } else if constexpr (std::is_same_v<K, LineKind>) {
                n.strokes = {doc_solid_paint(hex_color(kBlack))};
            } else if constexpr (std::is_same_v<K, ComponentSetKind>) {
                n.strokes = {doc_solid_paint(hex_color(kComponentSetPurple))};
                n.stroke.dashes = {10, 5};
                n.corners.radii = {5, 5, 5, 5};
            }
            // Kept apart from the paint chain because the sets overlap: a line takes both a black
            // stroke above and centre alignment here.
            if constexpr (std::is_same_v<K, LineKind> || std::is_same_v<K, VectorKind>)
                n.stroke.align = StrokeAlign::center;
            if constexpr (std::is_same_v<K, RectangleKind> || std::is_same_v<K, EllipseKind> ||
                          std::is_same_v<K, PolygonKind> || std::is_same_v<K, StarKind> ||
                          std::is_same_v<K, LineKind> || std::is_same_v<K, VectorKind> ||
                          std::is_same_v<K, TextData> || std::is_same_v<K, SliceKind>)
                n.blend = BlendMode::normal;
        },
        kind);
    // Clipping starts on for frame-like kinds only, so a section starts without it. kind is still
    // read here, which is why the move into the node comes last.
    n.clip = doc_kind_is_frame_like(kind);
    n.kind = std::move(kind);
    return n;
}

Node doc_node_new(NodeId id, NodeKind kind, std::string_view name, double width, double height) {
    return doc_node_new_owned(id, std::move(kind), std::string(name), width, height);
}

// The white fill comes from the general builder; only the stroke and the corner radii are new. The
// clip line restates what a section already has.
Node doc_section_new(NodeId id, std::string name, double width, double height) {
    Node n = doc_node_new_owned(id, SectionKind{}, std::move(name), width, height);
    n.strokes = {doc_solid_paint(hex_color(kSectionStroke))};
    n.corners.radii = {2, 2, 2, 2};
    n.clip = false;
    return n;
}

// The copy keeps the id, the parent and the child ids, so it refers to the same children as the
// original; no subtree is duplicated.
Node doc_node_clone(const Node& n) { return n; }

// No language means every link goes. Otherwise only links stored under that language's name go,
// and the rest keep their order.
void doc_remove_code_links(std::vector<CodeLink>& links, std::optional<CodeLanguage> language) {
    if (!language) {
        links.clear();
        return;
    }
    std::string_view name = doc_code_language_name(*language);
    std::erase_if(links, [&](const CodeLink& l) { return l.language == name; });
}

// Wider than frame-like: pages, groups, sections and boolean operations hold children too. Both
// lists are written by hand, so a new kind answers false until it is added.
bool doc_kind_is_container(const NodeKind& k) {
    return std::holds_alternative<PageKind>(k) || std::holds_alternative<FrameKind>(k) ||
           std::holds_alternative<GroupKind>(k) || std::holds_alternative<SectionKind>(k) ||
           std::holds_alternative<BooleanOpKind>(k) || std::holds_alternative<ComponentKind>(k) ||
           std::holds_alternative<ComponentSetKind>(k) || std::holds_alternative<InstanceKind>(k);
}

bool doc_kind_is_frame_like(const NodeKind& k) {
    return std::holds_alternative<FrameKind>(k) || std::holds_alternative<ComponentKind>(k) ||
           std::holds_alternative<ComponentSetKind>(k) || std::holds_alternative<InstanceKind>(k);
}

std::string_view doc_kind_name(const NodeKind& k) { return doc_variant_name(k); }

std::string_view doc_code_language_name(CodeLanguage l) { return doc_enum_name(l); }

std::optional<CodeLanguage> doc_parse_code_language(std::string_view name) {
    return doc_enum_from_name<CodeLanguage>(name);
}

// Built anew on each call, so a caller may edit the list without changing what later calls return.
std::vector<AnnotationCategory> doc_default_annotation_categories() {
    return {
        {"development", "Development", hex_color(0x2F6FEB)},
        {"interaction", "Interaction", hex_color(0x8A4FE0)},
        {"accessibility", "Accessibility", hex_color(0x1E9E6A)},
        {"content", "Content", hex_color(0xD97A06)},
    };
}

}  // namespace zelto
