#pragma once
// What changed in a ready-for-dev frame or section since it was marked: the layer's subtree against
// the developer snapshot stored with the mark, as a bounded list of added, removed and changed layers.
#include "zelto/base/json_fwd.hpp"
#include "zelto/codec/compare_codec.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

// The comparison of the layer with its snapshot; nothing is compared unless the layer is ready for
// dev and flagged as changed and a snapshot rooted at it exists. At most 2000 changes. The rows are the
// inspector's of the engine whose services are given.
CompareResult dev_compare_changes(const Document& doc, NodeId id, const EngineServices& services);
Json json_ser_dev_compare(const CompareResult& r);

}  // namespace zelto
