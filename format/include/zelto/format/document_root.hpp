#pragma once
// The document root: the one JSON object every stored document is written as (the main document,
// each version, a branch's base and head, a published library's document), and its reader.
#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/codec/json_sink.hpp"
#include "zelto/document/document.hpp"
#include "zelto/format/format_error.hpp"
#include "zelto/format/zip_writer.hpp"

namespace zelto {

// The root's seventeen keys in order, the optional ones left out by their rules; compact text.
void json_text_document_root(JsonSink& s, const Document& doc);

// The root straight into a deflated member through a 64 KiB buffer: never whole in memory.
[[nodiscard]] std::expected<void, FormatError> write_document_json(ZipWriter& zip, std::string_view member,
                                                                   const Document& doc);

// Why a layer can't be stored: "layer {id} "{name}": the field `{key}` is not a finite number" for
// the first number of its record that is not finite; none when every number is. `scratch` holds the
// record's text meanwhile: one buffer serves a caller's many layers.
std::optional<std::string> document_layer_non_finite(const Node& layer, std::string& scratch);

// How many levels below its page a layer may lie in a file that reads: above the 10,000 levels the
// program's own walks follow, far above any drawn design; a deeper file is refused at once.
inline constexpr std::size_t kDocTreeDepthLimit = 16'384;

struct DocumentRead {
    Document document;
    std::vector<std::string> problems;                    // what the tree check found (then repaired)
    std::optional<std::vector<std::string>> image_index;  // the `imageIndex` hashes, byte order, distinct
};

// Two passes: the root's `version` and `imageIndex` (every value checked), then the document's
// fourteen members. A `version` of 2 or more is `newer_version` (clamped to 32 bits); reader
// errors are `invalid` with their position. A tree the check finds faults in is repaired; one nested
// past `kDocTreeDepthLimit` is `invalid`.
[[nodiscard]] std::expected<DocumentRead, FormatError> json_de_document_f(std::string_view text);
// The same in two steps, so a caller can free the text before the tree check: the read, then
// `document_read_check`, which fills `problems` and repairs.
[[nodiscard]] std::expected<DocumentRead, FormatError> json_de_document_unchecked_f(std::string_view text);
void document_read_check(DocumentRead& read);

}  // namespace zelto
