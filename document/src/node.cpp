/*
 * Creates layers with the default look of their kind, and answers questions about kinds and code
 * languages. Both ways of making a plain layer end in doc_node_new_owned, which picks fills,
 * strokes, corners and blend mode by visiting the kind; doc_section_new then changes part of that
 * result. The default paint lists and the centred stroke are function-local statics behind Cow
 * handles, so new layers take a handle instead of building their own list. The kind tests below
 * are plain lists of types, and a new kind has to be added to each list it belongs in.
 */
#include "zelto/document/node.hpp"

#include <cmath>

#include "zelto/document/enum_names.hpp"

namespace zelto {

namespace {

// Reads red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7; higher bits are ignored
// and alpha is 1. 0xD9D9D9 gives 217 / 255, about 0.851, in each channel.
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

namespace {

using PaintList = Cow<std::vector<Paint>>;

// One solid paint list per default colour, shared by every new layer that starts with it.
PaintList solid_list(std::uint32_t rgb) {
    // All four lists are made on the first call, whatever colour it asks for, so one early call is
    // enough to prepare them all.
    auto make = [](std::uint32_t c) { return PaintList(std::vector<Paint>{doc_solid_paint(hex_color(c))}); };
    static const PaintList white = make(kWhite);
    static const PaintList grey = make(kShapeGrey);
    static const PaintList black = make(kBlack);
    static const PaintList purple = make(kComponentSetPurple);
    switch (rgb) {
        case kWhite: return white;
        case kShapeGrey: return grey;
        case kBlack: return black;
        // Any other colour also lands here and comes back purple, so a further default colour
        // needs its own static and case.
        default: return purple;
    }
}

// A line's and a vector's stroke: centred on its path.
const Cow<StrokeProps>& centered_stroke() {
    static const Cow<StrokeProps> centered = [] {
        StrokeProps p;
        p.align = StrokeAlign::Center;
        return Cow<StrokeProps>(p);
    }();
    return centered;
}

// Made as the program starts: made by the first new layer, on whichever thread was reading a file, each
// would hold a page of that thread's heap, filled by the file's own blocks, for as long as the program runs.
[[maybe_unused]] const bool kDefaultsMade = ((void)solid_list(kWhite), (void)centered_stroke(), true);

}  // namespace

// Sizes are clamped first, so a width of -5 or NaN is stored as 0. The kind is only read until the
// very end, where it is moved into the node.
Node doc_node_new_owned(NodeId id, NodeKind kind, std::string name, double width, double height) {
    Node n;
    n.id = id;
    n.name = std::move(name);
    n.width = clamp_size(width);
    n.height = clamp_size(height);
    // Kinds that match no paint branch below, such as groups and slices, keep both lists empty.
    PaintList fills;
    PaintList strokes;
    doc_kind_visit(
        [&](const auto& k) {
            using K = std::remove_cvref_t<decltype(k)>;
            if constexpr (std::is_same_v<K, FrameKind> || std::is_same_v<K, SectionKind> ||
                          std::is_same_v<K, ComponentKind>) {
                fills = solid_list(kWhite);
            } else if constexpr (std::is_same_v<K, RectangleKind> || std::is_same_v<K, EllipseKind> ||
                                 std::is_same_v<K, PolygonKind> || std::is_same_v<K, StarKind> ||
                                 std::is_same_v<K, VectorKind>) {
                fills = solid_list(kShapeGrey);
            } else if constexpr (std::is_same_v<K, TextData>) {
                fills = solid_list(kBlack);
            } else if constexpr (std::is_same_v<K, LineKind>) {
                strokes = solid_list(kBlack);
            } else if constexpr (std::is_same_v<K, ComponentSetKind>) {
                strokes = solid_list(kComponentSetPurple);
                n.stroke_mut().dashes = {10, 5};
                n.corners_mut().radii = {5, 5, 5, 5};
            }
            // Kept apart from the chain above because lines and vectors need both a paint from
            // that chain and this centred stroke.
            if constexpr (std::is_same_v<K, LineKind> || std::is_same_v<K, VectorKind>) n.set_stroke_shared(centered_stroke());
            if constexpr (std::is_same_v<K, RectangleKind> || std::is_same_v<K, EllipseKind> ||
                          std::is_same_v<K, PolygonKind> || std::is_same_v<K, StarKind> ||
                          std::is_same_v<K, LineKind> || std::is_same_v<K, VectorKind> ||
                          std::is_same_v<K, TextData> || std::is_same_v<K, SliceKind>)
                n.blend = BlendMode::normal;
        },
        kind);
    n.set_fills_shared(std::move(fills));
    n.set_strokes_shared(std::move(strokes));
    // Must run before the next line, which moves the kind away.
    n.clip = doc_kind_is_frame_like(kind);
    n.kind = std::move(kind);
    return n;
}

Node doc_node_new(NodeId id, NodeKind kind, std::string_view name, double width, double height) {
    return doc_node_new_owned(id, std::move(kind), std::string(name), width, height);
}

// Keeps the white fill a section gets from doc_node_new_owned and adds a light stroke and rounded
// corners. The stroke list is built here because solid_list would answer this colour with its
// purple default.
Node doc_section_new(NodeId id, std::string name, double width, double height) {
    Node n = doc_node_new_owned(id, SectionKind{}, std::move(name), width, height);
    n.set_strokes({doc_solid_paint(hex_color(kSectionStroke))});
    n.corners_mut().radii = {2, 2, 2, 2};
    n.clip = false;
    return n;
}

// A member-wise copy, so the result carries the same id as its source.
Node doc_node_clone(const Node& n) { return n; }

// Without a language the whole list is emptied. Otherwise only links whose stored text equals the
// language's name exactly are removed, and the rest keep their order.
void doc_remove_code_links(std::vector<CodeLink>& links, std::optional<CodeLanguage> language) {
    if (!language) {
        links.clear();
        return;
    }
    std::string_view name = doc_code_language_name(*language);
    std::erase_if(links, [&](const CodeLink& l) { return l.language == name; });
}

// Accepts the four frame-like kinds plus pages, groups, sections and boolean operations. Keep it a
// superset of doc_kind_is_frame_like when adding kinds.
bool doc_kind_is_container(const NodeKind& k) {
    return doc_kind_is<PageKind>(k) || doc_kind_is<FrameKind>(k) || doc_kind_is<GroupKind>(k) ||
           doc_kind_is<SectionKind>(k) || doc_kind_is<BooleanOpKind>(k) || doc_kind_is<ComponentKind>(k) ||
           doc_kind_is<ComponentSetKind>(k) || doc_kind_is<InstanceKind>(k);
}

// Also decides whether a new layer starts out clipping, so adding a kind here changes that default
// too.
bool doc_kind_is_frame_like(const NodeKind& k) {
    return doc_kind_is<FrameKind>(k) || doc_kind_is<ComponentKind>(k) || doc_kind_is<ComponentSetKind>(k) ||
           doc_kind_is<InstanceKind>(k);
}

// The name comes from the kind type's own kName, so a kind without one fails to compile here.
std::string_view doc_kind_name(const NodeKind& k) {
    return doc_kind_visit([](const auto& x) -> std::string_view { return std::remove_cvref_t<decltype(x)>::kName; }, k);
}

std::string_view doc_code_language_name(CodeLanguage l) { return doc_enum_name(l); }

std::optional<CodeLanguage> doc_parse_code_language(std::string_view name) {
    return doc_enum_from_name<CodeLanguage>(name);
}

std::vector<AnnotationCategory> doc_default_annotation_categories() {
    return {
        {"development", "Development", hex_color(0x2F6FEB)},
        {"interaction", "Interaction", hex_color(0x8A4FE0)},
        {"accessibility", "Accessibility", hex_color(0x1E9E6A)},
        {"content", "Content", hex_color(0xD97A06)},
    };
}

// Defaulted out of line, so the member-wise code is generated here and a member that cannot be
// copied fails to compile at these lines. The noexcept moves let std::vector move nodes instead of
// copying them when it grows.
Node::Node(const Node&) = default;
Node::Node(Node&&) noexcept = default;
Node& Node::operator=(const Node&) = default;
Node& Node::operator=(Node&&) noexcept = default;
Node::~Node() = default;

NodeExtras::NodeExtras(const NodeExtras&) = default;
NodeExtras::NodeExtras(NodeExtras&&) noexcept = default;
NodeExtras& NodeExtras::operator=(const NodeExtras&) = default;
NodeExtras& NodeExtras::operator=(NodeExtras&&) noexcept = default;
NodeExtras::~NodeExtras() = default;

}  // namespace zelto
