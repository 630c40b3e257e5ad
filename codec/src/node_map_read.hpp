#pragma once
// A node map's entries read from the text, on the thread pool when the text is large. The map, the
// error (message, line and column) and the reader's place afterwards are those of reading the
// entries one by one.
#include "zelto/codec/json_reader.hpp"
#include "zelto/codec/node_map_pieces.hpp"
#include "zelto/document/document.hpp"

namespace zelto {

// The reader stands just inside the map's `{`; on success it stands just past the map's `}`.
[[nodiscard]] CodecResult<NodeMap> node_map_read_entries(JsonReader& r, const NodeMapPieces& sizes = {});

}  // namespace zelto
