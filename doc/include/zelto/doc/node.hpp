/*
 * Defines the record that stores one layer: fields shared by layers of every kind, plus a variant
 * that holds what only one kind needs. Layers refer to each other by NodeId rather than by
 * pointer, so copying a Node copies the ids in its lists and not the layers behind them. The small
 * structs are plain values with memberwise equality, and the free functions at the end build,
 * compare and classify nodes. Nothing in the structs checks ranges or ids, so code that fills them
 * has to keep the values consistent.
 */
#pragma once
// The layer record and its per-kind payloads.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/curves/affine.hpp"
#include "zelto/doc/color.hpp"
#include "zelto/doc/effect.hpp"
#include "zelto/doc/export_setting.hpp"
#include "zelto/doc/layout_records.hpp"
#include "zelto/doc/node_id.hpp"
#include "zelto/doc/paint.hpp"
#include "zelto/doc/prototype.hpp"
#include "zelto/doc/stroke.hpp"
#include "zelto/doc/style.hpp"
#include "zelto/doc/text_data.hpp"
#include "zelto/doc/vector_network.hpp"

namespace zelto {

enum class MaskType : std::uint8_t { alpha, vector, luminance };
enum class DevStatus : std::uint8_t { none, readyForDev, completed };
enum class Overflow : std::uint8_t { none, horizontal, vertical, both };
enum class ScrollPosition : std::uint8_t { scrolls, fixed, sticky };
// The underscore is there because union is a C++ keyword.
enum class BoolOp : std::uint8_t { union_, subtract, intersect, exclude };  // "union"

struct Guide {
    bool vertical = false;
    double offset = 0;

    // Exact comparison of doubles: offsets that differ by rounding are unequal, and a guide with a
    // NaN offset is unequal even to itself.
    friend bool operator==(const Guide&, const Guide&) = default;
};

struct Corners {
    // Clockwise from the top left, so radii[2] is the bottom-right corner.
    std::array<double, 4> radii{0, 0, 0, 0};  // top-left, top-right, bottom-right, bottom-left
    double smoothing = 0;

    friend bool operator==(const Corners&, const Corners&) = default;
};

// ---- Component properties
struct PropBoolean {
    // Each alternative of PropDef has a kName, so generic code visiting the variant can name the
    // held type without a separate table. Being static, it takes no room in the object and no part
    // in equality.
    static constexpr std::string_view kName = "boolean";
    bool default_value = false;  // "default"
    friend bool operator==(const PropBoolean&, const PropBoolean&) = default;
};
struct PropText {
    static constexpr std::string_view kName = "text";
    std::string default_value;
    friend bool operator==(const PropText&, const PropText&) = default;
};
struct PropInstanceSwap {
    static constexpr std::string_view kName = "instanceSwap";
    NodeId default_value = 0;
    std::vector<NodeId> preferred;
    friend bool operator==(const PropInstanceSwap&, const PropInstanceSwap&) = default;
};
struct PropVariant {
    static constexpr std::string_view kName = "variant";
    std::vector<std::string> options;
    // Held as text and not as an index, so reordering options leaves it pointing at the same
    // choice. Renaming an option means updating this too.
    std::string default_value;
    friend bool operator==(const PropVariant&, const PropVariant&) = default;
};
struct PropSlot {
    static constexpr std::string_view kName = "slot";
    std::vector<NodeId> preferred;
    friend bool operator==(const PropSlot&, const PropSlot&) = default;
};
using PropDef = std::variant<PropBoolean, PropText, PropInstanceSwap, PropVariant, PropSlot>;

// ---- Developer records
struct Annotation {
    std::string label;
    std::vector<std::string> properties;
    // Unset and an empty string are different values and compare unequal.
    std::optional<std::string> category;

    friend bool operator==(const Annotation&, const Annotation&) = default;
};

struct AnnotationCategory {
    std::string id;
    std::string name;
    Color color;

    friend bool operator==(const AnnotationCategory&, const AnnotationCategory&) = default;
};

enum class CodeLanguage : std::uint8_t { css, html, react, leptos, swiftui, compose };

struct CodeLink {
    // Text here, while doc_remove_code_links takes the enum. doc_code_language_name and
    // doc_parse_code_language convert between the two, and parsing returns an optional because a
    // string may name no language.
    std::string language;  // name of a CodeLanguage
    std::string import_path;
    std::string name;
    std::string template_;  // "template"

    friend bool operator==(const CodeLink&, const CodeLink&) = default;
};

struct DevResource {
    std::string url;
    std::string name;

    friend bool operator==(const DevResource&, const DevResource&) = default;
};

// ---- Kind payloads
struct PageKind {
    static constexpr std::string_view kName = "page";
    // 245 of 255 is about 0.961 on each colour channel: an opaque light grey.
    Color background{245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1};
    std::vector<Flow> flows;
    PrototypeSettings prototype;
    std::vector<Guide> guides;
    friend bool operator==(const PageKind&, const PageKind&) = default;
};
// Makes a distinct type for each kind that has no data of its own, so the variant can still tell
// them apart. With no members, two values of one such type are always equal, and two frames can
// differ only in the fields of Node. The closing semicolon is left to each use.
#define ZELTO_DOC_EMPTY_KIND(Type, name)                            \
    struct Type {                                                   \
        static constexpr std::string_view kName = name;             \
        friend bool operator==(const Type&, const Type&) = default; \
    }
ZELTO_DOC_EMPTY_KIND(FrameKind, "frame");
ZELTO_DOC_EMPTY_KIND(GroupKind, "group");
ZELTO_DOC_EMPTY_KIND(RectangleKind, "rectangle");
ZELTO_DOC_EMPTY_KIND(LineKind, "line");
ZELTO_DOC_EMPTY_KIND(SliceKind, "slice");
#undef ZELTO_DOC_EMPTY_KIND
struct SectionKind {
    static constexpr std::string_view kName = "section";
    bool contents_hidden = false;
    friend bool operator==(const SectionKind&, const SectionKind&) = default;
};
struct EllipseKind {
    static constexpr std::string_view kName = "ellipse";
    double start = 0;
    // A full turn in radians, two pi, so the default covers the whole ellipse.
    double sweep = 6.283185307179586;
    double inner = 0;
    friend bool operator==(const EllipseKind&, const EllipseKind&) = default;
};
struct PolygonKind {
    static constexpr std::string_view kName = "polygon";
    std::uint32_t count = 3;
    friend bool operator==(const PolygonKind&, const PolygonKind&) = default;
};
struct StarKind {
    static constexpr std::string_view kName = "star";
    std::uint32_t count = 5;
    double inner_ratio = 0.38;
    friend bool operator==(const StarKind&, const StarKind&) = default;
};
struct VectorKind {
    static constexpr std::string_view kName = "vector";
    VectorNetwork network;
    friend bool operator==(const VectorKind&, const VectorKind&) = default;
};
struct BooleanOpKind {
    static constexpr std::string_view kName = "booleanOp";
    BoolOp op = BoolOp::union_;
    friend bool operator==(const BooleanOpKind&, const BooleanOpKind&) = default;
};
struct ComponentKind {
    static constexpr std::string_view kName = "component";
    std::string description;
    // A map keeps one definition per key, in sorted order whatever the order of insertion.
    // Indexing with a missing key inserts the variant's first alternative, a PropBoolean with a
    // false default, so use find for lookups.
    std::map<std::string, PropDef> props;
    friend bool operator==(const ComponentKind&, const ComponentKind&) = default;
};
struct ComponentSetKind {
    static constexpr std::string_view kName = "componentSet";
    std::string description;
    friend bool operator==(const ComponentSetKind&, const ComponentSetKind&) = default;
};
struct InstanceKind {
    static constexpr std::string_view kName = "instance";
    NodeId component = 0;
    std::map<std::string, Json> props;
    // Property values compare as JSON values under the strict rule (1 differs from 1.0).
    friend bool operator==(const InstanceKind& a, const InstanceKind& b);
};

// Variants in declaration order; the text kind's payload is TextData itself.
using NodeKind = std::variant<PageKind, FrameKind, GroupKind, SectionKind, RectangleKind, EllipseKind, PolygonKind,
                              StarKind, LineKind, VectorKind, TextData, BooleanOpKind, ComponentKind,
                              ComponentSetKind, InstanceKind, SliceKind>;

// ---- The layer record
struct Node {
    NodeId id = 0;
    std::string name;
    // A default-constructed Node is a page, because PageKind is the first alternative; set the
    // kind explicitly for anything else. Reordering the variant would change both this default and
    // every index() value.
    NodeKind kind;
    // A link is stored at both ends: here and in the parent's children. Moving a layer therefore
    // means changing the old parent's list, the new parent's list and this field together. A page
    // has no parent and leaves it unset.
    std::optional<NodeId> parent;
    // With children {4, 9}, layer 9 is in front of layer 4, so appending puts a layer on top.
    std::vector<NodeId> children;  // back to front
    bool visible = true;
    bool locked = false;
    // A float, while sizes are doubles: 0.1 stored here and widened to double becomes about
    // 0.1000000015, so comparing it with the double 0.1 fails.
    float opacity = 1;
    BlendMode blend = BlendMode::passThrough;
    Affine transform;
    double width = 0;
    double height = 0;
    std::vector<Paint> fills;
    std::vector<Paint> strokes;
    StrokeProps stroke;
    std::vector<Effect> effects;
    Corners corners;
    Constraints constraints;
    // Unset means no auto layout, which is different from an AutoLayout holding its default
    // values.
    std::optional<AutoLayout> layout;
    ChildLayout child_layout;
    bool clip = false;
    bool is_mask = false;
    MaskType mask_type = MaskType::alpha;
    std::vector<LayoutGrid> grids;
    std::vector<Guide> guides;
    std::vector<ExportSetting> exports;
    std::vector<Interaction> interactions;
    Overflow overflow = Overflow::none;
    ScrollPosition scroll_position = ScrollPosition::scrolls;
    StyleRefs styles;
    std::map<std::string, std::string> bound;      // field key -> variable id
    std::map<std::string, std::string> var_modes;  // collection id -> mode id
    // Separate from BooleanOpKind::op, which exists only in that payload. This field is on a node
    // of any kind, and unset is different from union_.
    std::optional<BoolOp> bool_op;
    bool constrain_proportions = false;
    std::optional<NodeId> source;
    bool exposed = false;
    DevStatus dev_status = DevStatus::none;
    bool dev_changed = false;
    std::string dev_note;
    // A set drops duplicates and sorts, so the order in which overrides were made does not affect
    // equality.
    std::set<std::string> overrides;
    std::map<std::string, std::string> prop_refs;
    std::map<std::string, std::string> plugin_data;
    std::vector<Annotation> annotations;
    std::vector<CodeLink> code_links;
    std::vector<DevResource> dev_resources;

    // Compares every field, id included, so copies under different ids are unequal. Lists must
    // match in order as well as content, and one NaN makes a node unequal to itself. A new field
    // joins the comparison without further work, provided its type has equality.
    friend bool operator==(const Node&, const Node&) = default;
};

// ---- Node operations
Node doc_node_new(NodeId id, NodeKind kind, std::string_view name, double width, double height);
// Takes the name by value so a caller can move a string in. doc_node_new takes a view instead, and
// the returned Node holds its own string in both cases.
Node doc_node_new_owned(NodeId id, NodeKind kind, std::string name, double width, double height);
Node doc_section_new(NodeId id, std::string name, double width, double height);
bool doc_node_eq(const Node& a, const Node& b);
Node doc_node_clone(const Node& n);
void doc_remove_code_links(std::vector<CodeLink>& links, std::optional<CodeLanguage> language);

// Container kinds are the only ones that may have children.
bool doc_kind_is_container(const NodeKind& k);
// Frame, component, component set and instance.
bool doc_kind_is_frame_like(const NodeKind& k);
// The kind's lower-camel name ("booleanOp").
std::string_view doc_kind_name(const NodeKind& k);

std::string_view doc_code_language_name(CodeLanguage l);
std::optional<CodeLanguage> doc_parse_code_language(std::string_view name);
// "development", "interaction", "accessibility", "content" in that order.
std::vector<AnnotationCategory> doc_default_annotation_categories();

}  // namespace zelto
