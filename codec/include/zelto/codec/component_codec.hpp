#pragma once
// Component property definitions (tagged by `type`) and the boolean operation of a group.
#include "zelto/codec/enum_codec.hpp"
#include "zelto/codec/value_codec.hpp"
#include "zelto/document/node.hpp"

namespace zelto {

// Read from members an enclosing record set aside: the tag may also be a variant index.
template <>
struct ValueCodec<PropDef> {
    [[nodiscard]] static CodecResult<PropDef> read(const Json& v, const ReadCtx& ctx);
    [[nodiscard]] static CodecResult<PropDef> read_text(JsonReader& r, const ReadCtx& ctx);
    [[nodiscard]] static CodecResult<PropDef> read_content(const Content& c, const ReadCtx& ctx);
    static Json write(const PropDef& p);
    static void write_text(JsonSink& s, const PropDef& p);
};

[[nodiscard]] CodecResult<PropDef> json_de_prop_def_c_e(const Json& v);
[[nodiscard]] CodecResult<BoolOp> json_de_bool_op_e(const Json& v);

}  // namespace zelto
