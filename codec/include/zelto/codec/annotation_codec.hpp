/*
 * Gives four document types their JSON codec by specialization: def() supplies a type's record
 * definition, and its ValueCodec inherits all its behaviour from RecordCodec.
 */
#pragma once
// A layer's developer records: annotations, the document's annotation categories, code links
// and developer resources.
#include "zelto/codec/paint_codec.hpp"
#include "zelto/codec/value_codec.hpp"
#include "zelto/document/node.hpp"

namespace zelto {

template <>
struct RecordTraits<Annotation> {
    // Handed out by reference, so the definition has to outlive the call.
    static const RecordDef<Annotation>& def();
};
template <>
struct RecordTraits<AnnotationCategory> {
    static const RecordDef<AnnotationCategory>& def();
};
template <>
struct RecordTraits<CodeLink> {
    static const RecordDef<CodeLink>& def();
};
template <>
struct RecordTraits<DevResource> {
    static const RecordDef<DevResource>& def();
};
// Must be declared before any use that would instantiate the primary ValueCodec for this type, or
// the program is ill-formed.
template <>
struct ValueCodec<Annotation> : RecordCodec<Annotation> {};
template <>
struct ValueCodec<AnnotationCategory> : RecordCodec<AnnotationCategory> {};
template <>
struct ValueCodec<CodeLink> : RecordCodec<CodeLink> {};
template <>
struct ValueCodec<DevResource> : RecordCodec<DevResource> {};

}  // namespace zelto
