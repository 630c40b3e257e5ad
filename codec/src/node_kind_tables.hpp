#pragma once
// The layer kinds' names and field tables, shared by the files of their roads. Building a table
// compiles its fields' readers for every road, and each road reads all sixteen kinds, so the tables
// are built once (node_kind_tables.cpp) and the readers are split by road:
// - from the text: node_kind_codec_text.cpp;
// - from buffered content and value trees through it: node_kind_codec_content.cpp;
// - from value trees member by member: node_kind_codec_tree.cpp;
// - writers and the names: node_kind_codec.cpp.
#include <cstddef>
#include <iterator>
#include <string_view>
#include <type_traits>
#include <utility>

#include "node_members.hpp"

namespace zelto::node_codec {

inline constexpr std::string_view kKindNames[] = {"page",      "frame",        "group",    "section", "rectangle", "ellipse",
                                                  "polygon",   "star",         "line",     "vector",  "text",      "booleanOp",
                                                  "component", "componentSet", "instance", "slice"};
inline constexpr std::string_view kKindIdents[] = {"Page",      "Frame",        "Group",    "Section", "Rectangle", "Ellipse",
                                                   "Polygon",   "Star",         "Line",     "Vector",  "Text",      "BooleanOp",
                                                   "Component", "ComponentSet", "Instance", "Slice"};
static_assert(std::size(kKindNames) == std::variant_size_v<NodeKind>);

// The members of each kind, in written order; all written always. The kinds without members have
// empty tables, built where they are used.
template <class K>
const RecordDef<K>& kind_def() {
    static const RecordDef<K> d{K::kName, {}, {}};
    return d;
}
// The kinds with members: built in node_kind_tables.cpp.
template <>
const RecordDef<PageKind>& kind_def<PageKind>();
template <>
const RecordDef<SectionKind>& kind_def<SectionKind>();
template <>
const RecordDef<EllipseKind>& kind_def<EllipseKind>();
template <>
const RecordDef<PolygonKind>& kind_def<PolygonKind>();
template <>
const RecordDef<StarKind>& kind_def<StarKind>();
template <>
const RecordDef<VectorKind>& kind_def<VectorKind>();
template <>
const RecordDef<BooleanOpKind>& kind_def<BooleanOpKind>();
template <>
const RecordDef<ComponentKind>& kind_def<ComponentKind>();
template <>
const RecordDef<ComponentSetKind>& kind_def<ComponentSetKind>();
template <>
const RecordDef<InstanceKind>& kind_def<InstanceKind>();
template <>
inline const RecordDef<TextData>& kind_def<TextData>() {
    return RecordTraits<TextData>::def();
}

template <class Slot>
using kind_payload_t = std::decay_t<decltype(detail::unbox(std::declval<const Slot&>()))>;

// The variant `index` built from a payload read by `read(def, ident)`.
template <class Read>
CodecResult<NodeKind> make_kind(std::size_t index, Read&& read) {
    return codec_make_variant<NodeKind>(index, [&]<class Slot>(std::type_identity<Slot>) -> CodecResult<Slot> {
        using P = kind_payload_t<Slot>;
        auto p = read(kind_def<P>(), kKindIdents[index]);
        if (!p) return std::unexpected(std::move(p.error()));
        return Slot(std::move(*p));
    });
}

}  // namespace zelto::node_codec
