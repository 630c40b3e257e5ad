#pragma once
// REST API file JSON (a file, or the selected nodes of one) into a new document with the warnings
// of what was left out. The exchange-file reader maps its message to the same JSON shape and calls
// import_rest_tree itself.
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/format/flat_value.hpp"
#include "zelto/format/mapped_geometry.hpp"
#include "zelto/format/rest/rest_paint_record.hpp"
#include "zelto/document/document.hpp"

namespace zelto {

// The bytes of an image by its reference, or none.
using RestImageLookup = std::function<std::optional<std::vector<std::uint8_t>>(const std::string&)>;

struct RestImported {
    Document document;
    std::vector<std::string> warnings;
};

// Pages of fewer layers are imported one layer after another: side by side wouldn't pay.
inline constexpr std::uint64_t kRestSideBySideLayers = 2048;

// Deeper JSON than this is refused before anything is built from it.
inline constexpr int kRestJsonMaxNesting = 512;

// None when the bytes are not REST file JSON (the caller tries its next reader); an error
// "REST API file JSON: {}" when they look like it but can't be read.
[[nodiscard]] std::expected<std::optional<RestImported>, std::string> import_rest_file(
    std::span<const std::uint8_t> bytes, const Json* variables, const RestImageLookup& images);

// The node-tree import of the value `root` of a tree, with an optional separate variables JSON. The
// import owns the tree and frees it once the document is made: move it in. `networks` are vector
// networks already in the document's form and `geometries` outlines already read as paths, which
// layers of the tree name by their place, as they name the paint lists of `records`. Pages of at
// least `side_by_side_layers` layers are imported side by side, with the same result.
[[nodiscard]] std::expected<RestImported, std::string> import_rest_tree(FlatJson tree, FlatRef root,
                                                                        const RestImageLookup& images,
                                                                        const Json* variables = nullptr,
                                                                        std::vector<VectorNetwork> networks = {},
                                                                        std::vector<MappedGeometry> geometries = {},
                                                                        RestMappedRecords records = {},
                                                                        std::uint64_t side_by_side_layers = kRestSideBySideLayers);

// A `"document"` object of type "DOCUMENT", or a `nodes` object with at least one document entry.
bool rest_is_file_json(FlatValue value);
// An object whose `"document"` is an object with a text `type`.
bool rest_is_document_entry(FlatValue value);

}  // namespace zelto
