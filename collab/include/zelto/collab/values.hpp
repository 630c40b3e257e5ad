#pragma once
// The value at every key of a store document, the change that brings a key to a value, and the
// store's test whether two records differ: by value first, then by their JSON values, so a NaN
// (written null) on both sides is no change that a session would send for ever.
#include <optional>

#include "zelto/base/json.hpp"
#include "zelto/codec/annotation_codec.hpp"
#include "zelto/codec/color_codec.hpp"
#include "zelto/codec/comment_codec.hpp"
#include "zelto/codec/library_codec.hpp"
#include "zelto/codec/node_codec.hpp"
#include "zelto/codec/paint_codec.hpp"
#include "zelto/codec/style_codec.hpp"
#include "zelto/codec/value_codec.hpp"
#include "zelto/collab/collab_doc.hpp"
#include "zelto/collab/entry_key.hpp"
#include "zelto/document/document.hpp"

namespace zelto {

// A model value as it travels in a change. The value writers don't fail.
template <class T>
[[nodiscard]] Json collab_encode_value(const T& v) {
    return ValueCodec<T>::write(v);
}

// Whether two records count as changed: unequal, and their JSON values unequal too.
template <class T>
[[nodiscard]] bool collab_records_differ(const T& a, const T& b) {
    if (a == b) return false;
    return !json_strict_eq(collab_encode_value(a), collab_encode_value(b));
}

// {"width", "height", "bytes"}: the bytes as padded standard Base64.
[[nodiscard]] Json collab_image_value(const ImageEntry& image);
// {"nodes": [...]}, the root first.
[[nodiscard]] Json collab_snapshot_value(const DevSnapshot& snapshot);

[[nodiscard]] Json collab_doc_key_value(const Document& doc, DocKey key);
// The first record with the entry's id; none when no record has it.
[[nodiscard]] std::optional<Json> collab_entry_value(const Document& doc, const Entry& entry);
// None for a layer that isn't there; a layer without a key reads Position "".
[[nodiscard]] std::optional<Json> collab_value_at(const CollabDoc& store, const EntryKey& key);
// Set, SetDoc or Put with a value; Remove without one for the six record forms, else none.
[[nodiscard]] std::optional<ChangeOp> collab_change_for_value(const EntryKey& key, std::optional<Json> value);

}  // namespace zelto
