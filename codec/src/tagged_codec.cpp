/*
 * Finds which variant an internally tagged value names, from an object's tag member or an array's
 * first element, and tells through TagSplit which of the two shapes it was.
 */
#include "zelto/codec/tagged_codec.hpp"

#include <cctype>

#include "zelto/codec/source_read.hpp"

namespace zelto {

// Raises the first byte alone: "solid" gives "Solid". The cast to unsigned char is needed because
// toupper is undefined for negative values.
std::string codec_variant_ident(std::string_view name) {
    std::string s(name);
    if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    return s;
}

CodecResult<TagSplit> codec_split_internal_tag(const Json& v, std::string_view key,
                                               std::span<const std::string_view> names, bool allow_index,
                                               std::string_view enum_text) {
    if (v.is_object()) {
        auto it = v.find(std::string(key));
        if (it == v.end()) return std::unexpected(codec_missing_field(key).within(key));
        auto tag = codec_read_variant_id(*it, names, allow_index);
        if (!tag) return std::unexpected(std::move(tag.error()).within(key));
        return TagSplit{*tag, false};
    }
    if (v.is_array()) {
        // An empty array counts as a missing tag, not as a wrong length.
        if (v.empty()) return std::unexpected(codec_missing_field(key).within(key));
        auto tag = codec_read_variant_id(v[0], names, allow_index);
        if (!tag) return std::unexpected(std::move(tag.error()).at_index(0));
        return TagSplit{*tag, true};
    }
    return std::unexpected(codec_invalid_type(v, enum_text));
}

}  // namespace zelto
