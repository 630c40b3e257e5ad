#pragma once
// The in-memory JSON value of a record that the `.fig` export embeds: the value that the record's
// text form reads back as, so it has exactly its members, skip rules, names and numbers (a 32-bit
// float is the double of its shortest text: 0.1f gives 0.1); its objects keep their members in byte
// order of keys.
#include "zelto/codec/json_reader.hpp"
#include "zelto/codec/json_tree_build.hpp"
#include "zelto/codec/text_write.hpp"

namespace zelto {

// The value that what `write` writes into a sink reads back as, by writing the text and reading it.
template <class Write>
[[nodiscard]] CodecResult<Json> codec_fig_tree_by_text(Write&& write) {
    std::string text;
    {
        JsonSink s(text);
        write(s);
    }
    JsonReader r(text);
    return r.value_tree();
}

// The same built by the writers straight into a tree; where the tree can't stand for the text, the
// text is read for the reader's own error. Fails only where the value nests deeper than a read may go.
template <class Write>
[[nodiscard]] CodecResult<Json> codec_fig_tree(Write&& write) {
    {
        JsonTreeLease tree;
        JsonSink s(tree.get());
        write(s);
        if (s.ok())
            if (auto v = tree.get().take()) return std::move(*v);
    }
    return codec_fig_tree_by_text(write);
}

// Gives a large value back to the memory pool: the members of its top object or array are freed
// on the thread pool, as freeing millions of values on the caller's thread costs more than building them.
void codec_fig_tree_drop(Json&& v);

template <class Codec, class V>
[[nodiscard]] CodecResult<Json> codec_fig_value(const V& v) {
    return codec_fig_tree([&](JsonSink& s) { codec_write_text<Codec>(s, v); });
}

}  // namespace zelto
