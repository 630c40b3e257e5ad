#pragma once
// The record readers of the records a layer's members hold (its own fields and its kind's),
// instantiated once: built with the tables that read them, they were most of what those files
// compiled. By road: node_member_text.cpp (from the text) and node_member_content.cpp (from
// buffered content and from value trees).
#include "node_members.hpp"
#include "record_instances.hpp"

// M(X) for each of those records.
#define ZELTO_NODE_MEMBER_RECORDS(M)                                                                  \
    M(Constraints) M(AutoLayout) M(LayoutGrid) M(ChildLayout) M(Corners) M(Guide) M(ExportSetting)    \
    M(StrokeProps) M(StyleRefs) M(Annotation) M(CodeLink) M(DevResource) M(Flow) M(PrototypeSettings) \
    M(VectorNetwork)

namespace zelto {

#define ZELTO_EXTERN_READERS(X)            \
    extern ZELTO_RECORD_TEXT_READER(X);    \
    extern ZELTO_RECORD_VALUE_READER(X);   \
    extern ZELTO_RECORD_CONTENT_READER(X); \
    extern ZELTO_RECORD_TREE_READER(X);
ZELTO_NODE_MEMBER_RECORDS(ZELTO_EXTERN_READERS)
#undef ZELTO_EXTERN_READERS

}  // namespace zelto
