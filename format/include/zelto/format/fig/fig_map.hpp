#pragma once
// The import mapping of an exchange file: its decoded message becomes the REST-shaped file JSON that
// the REST tree import reads, with warnings for what was left out. It never fails.
#include <string>
#include <string_view>
#include <vector>

#include "zelto/document/vector_network.hpp"
#include "zelto/format/mapped_geometry.hpp"
#include "zelto/format/flat_json.hpp"
#include "zelto/format/fig/kiwi_value.hpp"
#include "zelto/format/rest/rest_paint_record.hpp"

namespace zelto {

struct FigMapped {
    // The tree owns every node of the file; `root` is the file object.
    FlatJson file;
    FlatRef root = kFlatNone;
    std::vector<std::string> warnings;
    // The vector layers' networks, read from their blobs straight into the document's form: a
    // layer's "vectorNetwork" holds its place in this list.
    std::vector<VectorNetwork> networks;
    // The layers' outlines read from their blobs: a layer's "fillGeometry" or "strokeGeometry" holds
    // its place in this list.
    std::vector<MappedGeometry> geometries;
    // The layers' paint lists: a layer's "fills" or "strokes" holds its place in `records.paint_lists`.
    RestMappedRecords records;
};

// The message root and the document's name: pages with their layers and flows, style definitions
// and the style, component and component set entries the layers recorded, and the variables under
// "meta".
[[nodiscard]] FigMapped map_fig_message(const KiwiValue& message, std::string_view name);

}  // namespace zelto
