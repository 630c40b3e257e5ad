#pragma once
// The layer record and its per-kind payloads.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "zelto/curves/affine.hpp"
#include "zelto/document/color.hpp"
#include "zelto/document/doc_value.hpp"
#include "zelto/document/effect.hpp"
#include "zelto/document/export_setting.hpp"
#include "zelto/document/layout_records.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/document/paint.hpp"
#include "zelto/document/prototype.hpp"
#include "zelto/document/shared.hpp"
#include "zelto/document/stroke.hpp"
#include "zelto/document/style.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/document/vector_network.hpp"

namespace zelto {

enum class MaskType : std::uint8_t { alpha, vector, luminance };
enum class DevStatus : std::uint8_t { none, readyForDev, completed };
enum class Overflow : std::uint8_t { none, horizontal, vertical, both };
enum class ScrollPosition : std::uint8_t { scrolls, fixed, sticky };
enum class BoolOp : std::uint8_t { union_, subtract, intersect, exclude };  // "union"

struct Guide {
    bool vertical = false;
    double offset = 0;

    friend bool operator==(const Guide&, const Guide&) = default;
};

struct Corners {
    std::array<double, 4> radii{0, 0, 0, 0};  // top-left, top-right, bottom-right, bottom-left
    double smoothing = 0;

    friend bool operator==(const Corners&, const Corners&) = default;
};

// ---- Component properties
struct PropBoolean {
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
    Color background{245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1};
    std::vector<Flow> flows;
    PrototypeSettings prototype;
    std::vector<Guide> guides;
    friend bool operator==(const PageKind&, const PageKind&) = default;
};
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
    std::map<std::string, DocValue> props;  // compared strictly (1 differs from 1.0)
    friend bool operator==(const InstanceKind&, const InstanceKind&) = default;
};

// A kind payload kept out of line: copying a layer shares it, and two layers holding the same
// record compare equal without walking it. Reads go through doc_kind_get, writes through
// doc_kind_get_mut, which unshares the record first.
template <class T>
struct KindBox : Cow<T> {
    static constexpr std::string_view kName = T::kName;
    using Payload = T;
    using Cow<T>::Cow;
    KindBox() noexcept = default;
};

// Variants in declaration order; the text kind's payload is TextData itself. Large payloads are boxed.
using NodeKind = std::variant<KindBox<PageKind>, FrameKind, GroupKind, SectionKind, RectangleKind, EllipseKind,
                              PolygonKind, StarKind, LineKind, KindBox<VectorKind>, KindBox<TextData>, BooleanOpKind,
                              KindBox<ComponentKind>, ComponentSetKind, KindBox<InstanceKind>, SliceKind>;

namespace detail {
template <class K, class V>
struct KindSlot;
template <class K, class... Ts>
struct KindSlot<K, std::variant<Ts...>> {
    static constexpr bool boxed = (std::is_same_v<Ts, KindBox<K>> || ...);
    using type = std::conditional_t<boxed, KindBox<K>, K>;
};
template <class K>
using kind_slot_t = typename KindSlot<K, NodeKind>::type;
template <class X>
const auto& unbox(const X& x) {
    if constexpr (requires { typename X::Payload; })
        return x.get();
    else
        return x;
}
template <class X>
auto& unbox_mut(X& x) {
    if constexpr (requires { typename X::Payload; })
        return x.mut();
    else
        return x;
}
}  // namespace detail

// The payload of kind K, or null when the kind is another.
template <class K>
const K* doc_kind_get(const NodeKind& k) noexcept {
    const auto* slot = std::get_if<detail::kind_slot_t<K>>(&k);
    return slot ? &detail::unbox(*slot) : nullptr;
}
// Writable payload of kind K (unshared first), or null when the kind is another.
template <class K>
K* doc_kind_get_mut(NodeKind& k) {
    auto* slot = std::get_if<detail::kind_slot_t<K>>(&k);
    return slot ? &detail::unbox_mut(*slot) : nullptr;
}
template <class K>
bool doc_kind_is(const NodeKind& k) noexcept {
    return std::holds_alternative<detail::kind_slot_t<K>>(k);
}
// Calls f with the payload (boxed payloads unwrapped).
template <class F>
decltype(auto) doc_kind_visit(F&& f, const NodeKind& k) {
    auto call = [&](const auto& slot) -> decltype(auto) { return f(detail::unbox(slot)); };
    return std::visit<decltype(call), const NodeKind&>(std::move(call), k);
}
// Calls f with the writable payload (boxed payloads unshared first).
template <class F>
decltype(auto) doc_kind_visit_mut(F&& f, NodeKind& k) {
    auto call = [&](auto& slot) -> decltype(auto) { return f(detail::unbox_mut(slot)); };
    return std::visit<decltype(call), NodeKind&>(std::move(call), k);
}

// Ordered text -> text map of node fields (bindings, modes, property references, plugin data).
using TextMap = std::map<std::string, std::string>;

// The rarely set fields of a layer, kept in one shared record that stays empty (and unallocated)
// while all of them are empty.
struct NodeExtras {
    // Copies, moves and destruction live in the source file: inline, every file that holds one
    // compiled them again.
    NodeExtras() = default;
    NodeExtras(const NodeExtras&);
    NodeExtras(NodeExtras&&) noexcept;
    NodeExtras& operator=(const NodeExtras&);
    NodeExtras& operator=(NodeExtras&&) noexcept;
    ~NodeExtras();

    std::vector<LayoutGrid> grids;
    std::vector<Guide> guides;
    std::vector<ExportSetting> exports;
    std::vector<Interaction> interactions;
    std::map<std::string, std::string> bound;      // field key -> variable id
    std::map<std::string, std::string> var_modes;  // collection id -> mode id
    std::string dev_note;
    std::set<std::string> overrides;
    std::map<std::string, std::string> prop_refs;
    std::map<std::string, std::string> plugin_data;
    std::vector<Annotation> annotations;
    std::vector<CodeLink> code_links;
    std::vector<DevResource> dev_resources;

    friend bool operator==(const NodeExtras&, const NodeExtras&) = default;
};

// Reader, writer (unshares first) and replacer of a shared field of the layer record.
#define ZELTO_NODE_SHARED_FIELD(Type, field)                          \
    const Type& field() const noexcept { return field##_.get(); }   \
    Type& field##_mut() { return field##_.mut(); }                   \
    void set_##field(Type value) { field##_ = std::move(value); }   \
    void set_##field##_shared(Cow<Type> value) noexcept { field##_ = std::move(value); }
#define ZELTO_NODE_EXTRA_FIELD(Type, field)                                   \
    const Type& field() const noexcept { return extras_.get().field; }      \
    Type& field##_mut() { return extras_.mut().field; }                      \
    void set_##field(Type value) { extras_.mut().field = std::move(value); }

// ---- The layer record
// Hot fields are inline; paints, stroke and layout settings are shared records that a copy of the
// layer shares until it writes them; the rare groups live in one shared extras record. Copying a
// layer to edit it copies a few hundred bytes and never its text, network or lists.
struct Node {
    // Copies, moves and destruction live in the source file: inline, every file that holds one
    // compiled them again.
    Node() = default;
    Node(const Node&);
    Node(Node&&) noexcept;
    Node& operator=(const Node&);
    Node& operator=(Node&&) noexcept;
    ~Node();

    NodeId id = 0;
    std::string name;
    NodeKind kind;
    std::optional<NodeId> parent;
    std::vector<NodeId> children;  // back to front
    Affine transform;
    double width = 0;
    double height = 0;
    std::optional<NodeId> source;
    float opacity = 1;
    BlendMode blend = BlendMode::passThrough;
    Constraints constraints;
    MaskType mask_type = MaskType::alpha;
    Overflow overflow = Overflow::none;
    ScrollPosition scroll_position = ScrollPosition::scrolls;
    DevStatus dev_status = DevStatus::none;
    std::optional<BoolOp> bool_op;
    // Flags, one word.
    bool visible : 1 = true;
    bool locked : 1 = false;
    bool clip : 1 = false;
    bool is_mask : 1 = false;
    bool constrain_proportions : 1 = false;
    bool exposed : 1 = false;
    bool dev_changed : 1 = false;

    ZELTO_NODE_SHARED_FIELD(std::vector<Paint>, fills)
    ZELTO_NODE_SHARED_FIELD(std::vector<Paint>, strokes)
    ZELTO_NODE_SHARED_FIELD(StrokeProps, stroke)
    ZELTO_NODE_SHARED_FIELD(std::vector<Effect>, effects)
    ZELTO_NODE_SHARED_FIELD(Corners, corners)
    ZELTO_NODE_SHARED_FIELD(std::optional<AutoLayout>, layout)
    ZELTO_NODE_SHARED_FIELD(ChildLayout, child_layout)
    ZELTO_NODE_SHARED_FIELD(StyleRefs, styles)
    ZELTO_NODE_EXTRA_FIELD(std::vector<LayoutGrid>, grids)
    ZELTO_NODE_EXTRA_FIELD(std::vector<Guide>, guides)
    ZELTO_NODE_EXTRA_FIELD(std::vector<ExportSetting>, exports)
    ZELTO_NODE_EXTRA_FIELD(std::vector<Interaction>, interactions)
    ZELTO_NODE_EXTRA_FIELD(TextMap, bound)
    ZELTO_NODE_EXTRA_FIELD(TextMap, var_modes)
    ZELTO_NODE_EXTRA_FIELD(std::string, dev_note)
    ZELTO_NODE_EXTRA_FIELD(std::set<std::string>, overrides)
    ZELTO_NODE_EXTRA_FIELD(TextMap, prop_refs)
    ZELTO_NODE_EXTRA_FIELD(TextMap, plugin_data)
    ZELTO_NODE_EXTRA_FIELD(std::vector<Annotation>, annotations)
    ZELTO_NODE_EXTRA_FIELD(std::vector<CodeLink>, code_links)
    ZELTO_NODE_EXTRA_FIELD(std::vector<DevResource>, dev_resources)

    // The rare groups together; a shared empty record while none is set.
    const NodeExtras& extras() const noexcept { return extras_.get(); }
    NodeExtras& extras_mut() { return extras_.mut(); }

    // The kind's payload, or null when the node is of another kind.
    template <class K>
    const K* as() const noexcept {
        return doc_kind_get<K>(kind);
    }
    // Writable payload (unshared first), or null.
    template <class K>
    K* as_mut() {
        return doc_kind_get_mut<K>(kind);
    }
    template <class K>
    bool is() const noexcept {
        return doc_kind_is<K>(kind);
    }

    friend bool operator==(const Node&, const Node&) = default;

private:
    Cow<std::vector<Paint>> fills_;
    Cow<std::vector<Paint>> strokes_;
    Cow<StrokeProps> stroke_;
    Cow<std::vector<Effect>> effects_;
    Cow<Corners> corners_;
    Cow<std::optional<AutoLayout>> layout_;
    Cow<ChildLayout> child_layout_;
    Cow<StyleRefs> styles_;
    Cow<NodeExtras> extras_;
};
#undef ZELTO_NODE_SHARED_FIELD
#undef ZELTO_NODE_EXTRA_FIELD

// ---- Node operations
Node doc_node_new(NodeId id, NodeKind kind, std::string_view name, double width, double height);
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

