#pragma once
// The layer's own field table, built once (node_table.cpp): building it compiles its fields' readers
// for every road, so it stands apart from the layer's readers and writers (node_codec.cpp).
#include "zelto/codec/value_codec.hpp"
#include "zelto/document/node.hpp"

namespace zelto::node_codec {

const RecordDef<Node>& node_def();

}  // namespace zelto::node_codec
