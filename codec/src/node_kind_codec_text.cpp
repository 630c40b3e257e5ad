// A layer and its kind read in one pass straight from the text.
#include "zelto/codec/union_read.hpp"

#include "zelto/codec/flat_union.hpp"

#include "node_kind_tables.hpp"
#include "zelto/base/json.hpp"

namespace zelto {

using namespace node_codec;

std::optional<Node> node_codec::node_text_quick(const RecordDef<Node>& own, JsonReader& r, const ReadCtx& ctx) {
    auto n = codec_detail::flat_text_one_pass(own, &Node::kind, kKindNames, r, ctx, [](std::size_t index, auto body) {
        return make_kind(index, [&](const auto& d, std::string_view) { return body(d); });
    });
    if (n) node_page_takes_guides(*n);
    return n;
}

}  // namespace zelto
