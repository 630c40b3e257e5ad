#pragma once
// The in-memory JSON value of a record that the `.fig` export embeds: made from the record's text
// form, so it has exactly its members, skip rules, names and numbers (a 32-bit float is the double
// of its shortest text: 0.1f gives 0.1); its objects keep their members in byte order of keys.
#include "zelto/codec/json_reader.hpp"
#include "zelto/codec/text_write.hpp"

namespace zelto {

// Fails only where the record nests deeper than a read may go.
template <class Codec, class V>
[[nodiscard]] CodecResult<Json> codec_fig_value(const V& v) {
    const std::string text = codec_text_of<Codec>(v);
    JsonReader r(text);
    return r.value_tree();
}

}  // namespace zelto
