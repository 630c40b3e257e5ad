#pragma once
// The records of a library package's manifest.
#include <string_view>
#include <vector>

#include "zelto/codec/source_read.hpp"
#include "zelto/codec/value_codec.hpp"
#include "zelto/document/library.hpp"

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

// ---- the document's library records (no member required but an imported component's library,
// key and root; each also read from the array of its members)
template <>
struct RecordTraits<LibraryLink> {
    static const RecordDef<LibraryLink>& def();
};
template <>
struct ValueCodec<LibraryLink> : RecordCodec<LibraryLink> {};
// `ids`: library-side node id (quoted decimal key, ascending) to the local copy's id.
template <>
struct RecordTraits<ImportedComponent> {
    static const RecordDef<ImportedComponent>& def();
};
template <>
struct ValueCodec<ImportedComponent> : RecordCodec<ImportedComponent> {};
template <>
struct RecordTraits<ImportedRecord> {
    static const RecordDef<ImportedRecord>& def();
};
template <>
struct ValueCodec<ImportedRecord> : RecordCodec<ImportedRecord> {};
// `enabled`, `store` (null when none), `components`, `styles` always; `collections`, `variables`
// when not empty.
template <>
struct RecordTraits<Libraries> {
    static const RecordDef<Libraries>& def();
};
template <>
struct ValueCodec<Libraries> : RecordCodec<Libraries> {};

}  // namespace zelto
