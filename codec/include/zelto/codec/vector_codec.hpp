#pragma once
// Vector networks (written and read), region parts, component property definitions, annotations and
// code links (written only) as JSON values.
#include "zelto/codec/value_codec.hpp"
#include "zelto/document/node.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/document/vector_network.hpp"

namespace zelto {

// `x`, `y`, `radius` always; `mirror`, `cap`, `join` only when set.
Json json_ser_vertex_e(const Vertex& v);
Json json_ser_segment_e(const Segment& s);
Json json_ser_region_e(const Region& r);
Json json_ser_vector_network_e(const VectorNetwork& n);
// Indices are read as they stand, unchecked against the lists: every user of a network bounds them.
[[nodiscard]] CodecResult<VectorNetwork> json_de_vector_network_e(const Json& v);
// A fill (`stroke` false) or an outlined stroke of a layer covering part of a shape-builder region.
Json json_ser_region_part_e(NodeId id, bool stroke);
// Tagged by `type`; `preferred` of an instance swap only when not empty, of a slot always.
Json json_ser_prop_def_e(const PropDef& p);
// Only the members that are set and not empty.
Json json_ser_annotation_e(const Annotation& a);
// `language`, `name`, `template`; `import_path` only when not empty.
Json json_ser_code_link_e(const CodeLink& c);

template <>
struct RecordTraits<Vertex> {
    static const RecordDef<Vertex>& def();
};
template <>
struct RecordTraits<Segment> {
    static const RecordDef<Segment>& def();
};
template <>
struct RecordTraits<Region> {
    static const RecordDef<Region>& def();
};
template <>
struct RecordTraits<VectorNetwork> {
    static const RecordDef<VectorNetwork>& def();
};
template <>
struct ValueCodec<Vertex> : RecordCodec<Vertex> {};
template <>
struct ValueCodec<Segment> : RecordCodec<Segment> {};
template <>
struct ValueCodec<Region> : RecordCodec<Region> {};
template <>
struct ValueCodec<VectorNetwork> : RecordCodec<VectorNetwork> {};

}  // namespace zelto
