#pragma once
// Variable values and expressions as JSON values.
#include "zelto/codec/paint_codec.hpp"
#include "zelto/document/expr.hpp"
#include "zelto/document/variables.hpp"

namespace zelto {

// {"type": name, "value": payload}; a colour as {r, g, b, a}, a non-finite number as null.
Json json_ser_variable_value_e(const VariableValue& v);
// Adjacently tagged by `type` and `value`: an object, or [type, value].
[[nodiscard]] CodecResult<VariableValue> json_de_variable_value_e(const Json& v);
// The same inside a tagged record (an action): tags may be indexes, surplus reads "in sequence".
[[nodiscard]] CodecResult<VariableValue> json_de_variable_value_c_e(const Json& v);
// The buffered-identifier step of the tag: a name, or an index below 5.
[[nodiscard]] CodecResult<std::size_t> json_de_variable_value_tag_c_e(const Json& tag);

// One-key objects: {"value": VariableValue}, {"op": {op, args}}, {"mode": {collection}},
// {"inMode": {variable, mode}}.
Json json_ser_expr_e(const Expr& e);
Json json_ser_expr_op_e(ExprOp op);
[[nodiscard]] CodecResult<Expr> json_de_expr_e(const Json& v);
// Inside an action: bodies may also be arrays of their fields and `op` may carry {}.
[[nodiscard]] CodecResult<Expr> json_de_expr_c_e(const Json& v);
[[nodiscard]] CodecResult<ExprOp> json_de_expr_op_e(const Json& v);

template <>
struct ValueCodec<VariableValue> {
    [[nodiscard]] static CodecResult<VariableValue> read(const Json& v, const ReadCtx& ctx);
    [[nodiscard]] static CodecResult<VariableValue> read_text(JsonReader& r, const ReadCtx& ctx);
    [[nodiscard]] static CodecResult<VariableValue> read_content(const Content& c, const ReadCtx& ctx);
    static Json write(const VariableValue& v) { return json_ser_variable_value_e(v); }
    static void write_text(JsonSink& s, const VariableValue& v);
};
template <>
struct ValueCodec<Expr> {
    [[nodiscard]] static CodecResult<Expr> read(const Json& v, const ReadCtx& ctx);
    [[nodiscard]] static CodecResult<Expr> read_text(JsonReader& r, const ReadCtx& ctx);
    [[nodiscard]] static CodecResult<Expr> read_content(const Content& c, const ReadCtx& ctx);
    static Json write(const Expr& e) { return json_ser_expr_e(e); }
    static void write_text(JsonSink& s, const Expr& e);
};

}  // namespace zelto
