#pragma once
// The working state of one REST tree import, lent to every reader. While the layers are read, the
// values it points at belong to the import's tree or to the layer being read; for a file read from
// text, the members the finishing pass reads are copied into `kept` once each layer is made.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "zelto/format/flat_value.hpp"
#include "zelto/format/mapped_geometry.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/variables.hpp"
#include "zelto/format/rest/import_warnings.hpp"
#include "zelto/format/rest/rest_paint_record.hpp"
#include "zelto/format/rest/rest_import.hpp"
#include "zelto/format/rest/rest_node_ids.hpp"

namespace zelto {

inline constexpr std::uint64_t kRestMaxLayers = 200000;
inline constexpr std::uint64_t kRestMaxDepth = 256;

struct RestPendingFlow {
    std::string name;
    NodeId page = 0;
    std::string start;
};

struct RestSwapDefault {
    std::string name;
    NodeId owner = 0;
    std::string component;  // REST id of the default component
};

struct RestPieceShare;

struct RestImport {
    Document document;
    ImportWarnings warnings;
    std::uint64_t layer_count = 0;
    // Past this many layers the rest are skipped; lower only in tests.
    std::uint64_t max_layers = kRestMaxLayers;
    // A page with at least this many layers has its top-level layers imported side by side.
    std::uint64_t side_by_side_layers = kRestSideBySideLayers;
    RestNodeIds node_ids;
    std::vector<std::pair<NodeId, FlatValue>> pending_instances;
    std::vector<std::pair<NodeId, FlatValue>> pending_reactions;
    std::vector<RestPendingFlow> pending_flows;
    std::vector<RestSwapDefault> swap_defaults;
    // Property definitions of component sets, for their variants.
    std::map<NodeId, std::map<std::string, PropDef>> set_property_defs;
    std::map<std::string, FlatValue, std::less<>> component_meta;
    std::map<std::string, FlatValue, std::less<>> component_set_meta;
    std::map<std::string, FlatValue, std::less<>> file_styles;
    // Layers with overlay settings, by REST id (the first layer with an id keeps it).
    std::map<std::string, FlatValue, std::less<>> overlay_nodes;
    RestImageLookup image_source;
    std::map<std::string, std::string, std::less<>> image_keys;
    std::uint64_t missing_images = 0;
    // Collections (mode ids, default first) and variables (types) imported so far.
    std::map<std::string, std::vector<std::string>, std::less<>> collection_modes;
    std::map<std::string, VariableType, std::less<>> variable_types;
    // What the finishing pass reads of the pending layers, once their JSON is gone; the lists
    // above before these marks point here already.
    FlatJson kept;
    std::size_t kept_instances = 0;
    std::size_t kept_reactions = 0;
    std::vector<FlatValue*> overlays_to_keep;
    // Element texts of the `children` arrays of a file read from text (views of the file's bytes).
    std::vector<std::string_view> text_parts;
    // The trees those texts are read into, one per level of `children`: the walk goes depth first,
    // so a level's next child is read only once the layers of its last one are made (and what the
    // finishing pass needs of them copied to `kept`).
    std::vector<std::unique_ptr<FlatJson>> text_trees;
    // Networks an exchange file's mapping read in the document's form; a layer's "vectorNetwork"
    // names one by its place. A REST file has none.
    std::vector<VectorNetwork> networks;
    // Outlines the mapping read as paths; a layer's "fillGeometry" or "strokeGeometry" names one by its place.
    std::vector<MappedGeometry> geometries;
    // Paint lists the mapping read as records; a layer's "fills" or "strokes" names one by its place.
    RestMappedRecords records;
    // A piece of a page imported beside others: the import it belongs to, whose tables above its layers
    // read (unchanged while the pieces run), and what the pieces share (the images, the layers made).
    const RestImport* tables = nullptr;
    RestPieceShare* share = nullptr;
    // A piece's layers already told to the share.
    std::uint64_t layers_told = 0;
};

// The import whose tables a layer reads: its own, or the one its piece belongs to.
inline const RestImport& rest_tables(const RestImport& im) { return im.tables ? *im.tables : im; }

// Adds a warning to the import's list: a repeat is counted, not listed again.
inline void rest_import_warn(RestImport& im, std::string text) { im.warnings.add(std::move(text)); }

// The document an import starts from: the name, next id 1, one page "Page 1", current.
Document rest_new_document(std::string name);

}  // namespace zelto
