// A layer and its kind read from a value tree member by member.
#include "zelto/codec/union_read.hpp"

#include "node_kind_tables.hpp"
#include "zelto/base/json.hpp"
#include "zelto/codec/tree_read.hpp"

namespace zelto {

using namespace node_codec;

std::optional<Node> node_codec::node_tree_quick(const RecordDef<Node>& own, const Json& v, const ReadCtx& ctx) {
    // The general rule converts the whole tree first and refuses it past the depth left.
    if (!v.is_object() || !codec_tree_within(v, ctx)) return std::nullopt;
    auto inner = codec_enter(ctx);
    if (!inner) return std::nullopt;
    TreeLeftover rest;
    auto n = codec_read_record_tree_object(own, v, inner->as_buffered(), &rest);
    if (!n) return std::nullopt;
    const Json* tag = nullptr;
    for (const auto& e : rest)
        if (e.key == "type") tag = e.value;
    if (!tag) return std::nullopt;
    auto index = codec_content_variant_id(content_from_json(*tag), kKindNames, true);
    if (!index) return std::nullopt;
    const ReadCtx body = ctx.as_buffered();
    auto kind =
        make_kind(*index, [&](const auto& d, std::string_view) { return codec_read_record_tree_entries(d, rest, body, "type"); });
    if (!kind) return std::nullopt;
    n->kind = std::move(*kind);
    node_page_takes_guides(*n);
    return std::move(*n);
}

}  // namespace zelto
