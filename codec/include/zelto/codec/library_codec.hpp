#pragma once
// The records of a library package's manifest.
#include <string_view>
#include <vector>

#include "zelto/codec/value_codec.hpp"
#include "zelto/doc/library.hpp"

namespace zelto {

[[nodiscard]] CodecResult<LibraryAsset> json_de_library_asset_e(const Json& v);
[[nodiscard]] CodecResult<LibraryStyle> json_de_library_style_e(const Json& v);
[[nodiscard]] CodecResult<LibraryVariable> json_de_library_variable_e(const Json& v);
[[nodiscard]] CodecResult<LibraryCollection> json_de_library_collection_e(const Json& v);
[[nodiscard]] CodecResult<std::vector<LibraryAsset>> json_de_vec_library_asset_e(const Json& v);
[[nodiscard]] CodecResult<std::vector<LibraryStyle>> json_de_vec_library_style_e(const Json& v);
[[nodiscard]] CodecResult<std::vector<LibraryVariable>> json_de_vec_library_variable_e(const Json& v);
[[nodiscard]] CodecResult<std::vector<LibraryCollection>> json_de_vec_library_collection_e(const Json& v);
[[nodiscard]] CodecResult<LibraryManifest> json_de_library_manifest_value_e(const Json& v);
// The text of "library/manifest.json"; a repeated key is refused. Syntax errors carry their line
// and column; errors of the records read from the parsed text do not.
[[nodiscard]] CodecResult<LibraryManifest> json_de_library_manifest_e(std::string_view text);
Json json_ser_library_manifest_e(const LibraryManifest& m);
void json_text_library_manifest(JsonSink& s, const LibraryManifest& m);

}  // namespace zelto
