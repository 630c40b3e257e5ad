// The layer kinds' names and writers. The kinds' tables are built in node_kind_tables.cpp and their
// readers are split by road; see node_kind_tables.hpp.
#include "zelto/codec/union_read.hpp"
#include "zelto/codec/node_kind_codec.hpp"

#include "node_kind_tables.hpp"
#include "zelto/base/json.hpp"

namespace zelto {

using namespace node_codec;

// Writes a kind as its `type` tag followed by its payload's members, into an object the caller has
// already opened, so they stand flat beside a layer's own fields. The ValueCodec writers open an
// object themselves for a kind on its own. The tag is the name at the variant's index, so the
// names and the variant's alternatives must keep one order.
std::span<const std::string_view> node_kind_names() { return kKindNames; }

void json_text_node_kind_fields(JsonFrame& obj, const NodeKind& k) {
    obj.plain_key("type").string(kKindNames[k.index()]);
    doc_kind_visit([&]<class P>(const P& p) { codec_write_fields_text(kind_def<P>(), p, obj); }, k);
}

void json_put_node_kind_fields(Json& obj, const NodeKind& k) {
    codec_put(obj, "type", std::string(kKindNames[k.index()]));
    doc_kind_visit([&]<class P>(const P& p) { codec_write_fields(kind_def<P>(), p, obj); }, k);
}

void node_codec::node_page_takes_guides(Node& n) {
    // Without this return, a page whose kind already holds guides would have them replaced by the
    // layer's empty list.
    if (n.guides().empty()) return;
    if (auto* page = n.as_mut<PageKind>()) {
        page->guides = std::move(n.guides_mut());
        // A moved-from list has no promised content, so it is cleared to leave the guides in one
        // place only.
        n.guides_mut().clear();
    }
}

Json ValueCodec<NodeKind>::write(const NodeKind& k) {
    Json o = Json::object();
    json_put_node_kind_fields(o, k);
    return o;
}
void ValueCodec<NodeKind>::write_text(JsonSink& s, const NodeKind& k) {
    auto o = JsonFrame::object(s);
    json_text_node_kind_fields(o, k);
    o.close();
}

}  // namespace zelto
