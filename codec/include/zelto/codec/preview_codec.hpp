#pragma once
// What the recent-files preview reads of a document's `nodes` without opening it: each layer's
// `background`, every other key skipped.
#include <map>
#include <optional>
#include <string>

#include "zelto/codec/source_read.hpp"

namespace zelto {

struct PreviewNode {
    std::optional<Json> background;  // any value as parsed; null is none

    friend bool operator==(const PreviewNode&, const PreviewNode&) = default;
};

template <>
struct RecordTraits<PreviewNode> {
    static const RecordDef<PreviewNode>& def() {
        // Named as the layer record it stands for in refusals ("struct Node").
        static const RecordDef<PreviewNode> d{"Node", {field<PreviewNode, &PreviewNode::background>("background")}, {}};
        return d;
    }
};
template <>
struct ValueCodec<PreviewNode> : RecordCodec<PreviewNode> {};

// The `nodes` object: keys as texts (a later key replaces an earlier one), values as above.
[[nodiscard]] inline CodecResult<std::map<std::string, PreviewNode>> json_de_preview_nodes_f(JsonReader& r) {
    return codec_text_read<ValueCodec<std::map<std::string, PreviewNode>>>(r, ReadCtx{});
}

}  // namespace zelto
