#include "zelto/codec/expr_codec.hpp"

#include "zelto/codec/enum_codec.hpp"
#include "zelto/codec/tagged_codec.hpp"

namespace zelto {

namespace {

constexpr std::string_view kValueTags[] = {"color", "number", "string", "boolean", "alias"};
constexpr std::string_view kExprVariants[] = {"value", "op", "mode", "inMode"};
constexpr std::string_view kValueText = "adjacently tagged enum VariableValue";

[[nodiscard]] CodecResult<VariableValue> value_content(std::size_t tag, const Json& v) {
    switch (tag) {
        case 0: {
            auto c = json_de_color_e(v);
            if (!c) return std::unexpected(std::move(c.error()));
            return VariableValue(*c);
        }
        case 1: {
            auto d = codec_read_f64(v);
            if (!d) return std::unexpected(d.error());
            return VariableValue(std::in_place_index<1>, *d);
        }
        case 2: {
            auto s = codec_read_string(v);
            if (!s) return std::unexpected(s.error());
            return VariableValue(std::in_place_index<2>, std::move(*s));
        }
        case 3: {
            auto b = codec_read_bool(v);
            if (!b) return std::unexpected(b.error());
            return VariableValue(std::in_place_index<3>, *b);
        }
        default: {
            auto s = codec_read_string(v);
            if (!s) return std::unexpected(s.error());
            return VariableValue(VariableAlias{std::move(*s)});
        }
    }
}

}  // namespace

template <>
struct RecordTraits<ExprOpNode> {
    static const RecordDef<ExprOpNode>& def() {
        static const RecordDef<ExprOpNode> d{"Op",
                                             {field<ExprOpNode, &ExprOpNode::op>("op", Absent::required),
                                              field<ExprOpNode, &ExprOpNode::args>("args", Absent::required)},
                                             {}};
        return d;
    }
};
template <>
struct RecordTraits<ExprMode> {
    static const RecordDef<ExprMode>& def() {
        static const RecordDef<ExprMode> d{"Mode", {field<ExprMode, &ExprMode::collection>("collection", Absent::required)}, {}};
        return d;
    }
};
template <>
struct RecordTraits<ExprInMode> {
    static const RecordDef<ExprInMode>& def() {
        static const RecordDef<ExprInMode> d{"InMode",
                                             {field<ExprInMode, &ExprInMode::variable>("variable", Absent::required),
                                              field<ExprInMode, &ExprInMode::mode>("mode", Absent::required)},
                                             {}};
        return d;
    }
};

Json json_ser_variable_value_e(const VariableValue& v) {
    Json o = Json::object();
    o["type"] = std::string(kValueTags[v.index()]);
    switch (v.index()) {
        case 0: o["value"] = json_ser_color_e(std::get<0>(v)); break;
        case 1: o["value"] = json_f64(std::get<1>(v)); break;
        case 2: o["value"] = std::get<2>(v); break;
        case 3: o["value"] = std::get<3>(v); break;
        default: o["value"] = std::get<4>(v).id; break;
    }
    return o;
}

void ValueCodec<VariableValue>::write_text(JsonSink& s, const VariableValue& v) {
    auto o = JsonFrame::object(s);
    o.key("type").string(kValueTags[v.index()]);
    JsonSink& value = o.key("value");
    switch (v.index()) {
        case 0: json_text_color(value, std::get<0>(v)); break;
        case 1: value.f64(std::get<1>(v)); break;
        case 2: value.string(std::get<2>(v)); break;
        case 3: value.boolean(std::get<3>(v)); break;
        default: value.string(std::get<4>(v).id); break;
    }
    o.close();
}

CodecResult<std::size_t> json_de_variable_value_tag_c_e(const Json& tag) {
    return codec_read_variant_id(tag, kValueTags, true);
}

CodecResult<VariableValue> ValueCodec<VariableValue>::read(const Json& v, const ReadCtx& ctx) {
    if (v.is_object()) {
        auto t = v.find("type");
        if (t == v.end()) return std::unexpected(codec_missing_field("type"));
        // In buffered content the tag may also be an index.
        auto tag = ctx.buffered && t->is_number() ? codec_read_variant_id(*t, kValueTags, true)
                                                  : codec_read_unit_variant(*t, kValueTags, ctx);
        if (!tag) return std::unexpected(std::move(tag.error()));
        auto val = v.find("value");
        if (val == v.end()) return std::unexpected(codec_missing_field("value"));
        return value_content(*tag, *val);
    }
    if (v.is_array()) {
        if (v.empty()) return std::unexpected(codec_invalid_length(0, kValueText));
        auto tag = codec_read_variant_id(v[0], kValueTags, ctx.buffered);
        if (!tag) return std::unexpected(std::move(tag.error()));
        if (v.size() < 2) return std::unexpected(codec_invalid_length(1, kValueText));
        auto r = value_content(*tag, v[1]);
        if (!r) return r;
        if (v.size() > 2) return std::unexpected(codec_surplus(v.size(), 2, ctx));
        return r;
    }
    return std::unexpected(codec_invalid_type(v, kValueText));
}

CodecResult<VariableValue> json_de_variable_value_e(const Json& v) { return ValueCodec<VariableValue>::read(v, {}); }
CodecResult<VariableValue> json_de_variable_value_c_e(const Json& v) {
    return ValueCodec<VariableValue>::read(v, ReadCtx{}.as_buffered());
}

Json json_ser_expr_op_e(ExprOp op) { return json_ser_enum_e(op); }

Json json_ser_expr_e(const Expr& e) {
    Json body;
    switch (e.v.index()) {
        case 0: body = json_ser_variable_value_e(std::get<0>(e.v).value); break;
        case 1: body = codec_write_record(RecordTraits<ExprOpNode>::def(), std::get<1>(e.v)); break;
        case 2: body = codec_write_record(RecordTraits<ExprMode>::def(), std::get<2>(e.v)); break;
        default: body = codec_write_record(RecordTraits<ExprInMode>::def(), std::get<3>(e.v)); break;
    }
    Json o = Json::object();
    o[std::string(kExprVariants[e.v.index()])] = std::move(body);
    return o;
}

void ValueCodec<Expr>::write_text(JsonSink& s, const Expr& e) {
    auto o = JsonFrame::object(s);
    JsonSink& body = o.key(kExprVariants[e.v.index()]);
    switch (e.v.index()) {
        case 0: ValueCodec<VariableValue>::write_text(body, std::get<0>(e.v).value); break;
        case 1: codec_write_record_text(body, RecordTraits<ExprOpNode>::def(), std::get<1>(e.v)); break;
        case 2: codec_write_record_text(body, RecordTraits<ExprMode>::def(), std::get<2>(e.v)); break;
        default: codec_write_record_text(body, RecordTraits<ExprInMode>::def(), std::get<3>(e.v)); break;
    }
    o.close();
}

namespace {

template <class K>
[[nodiscard]] CodecResult<Expr> struct_variant(const Json& payload, const ReadCtx& ctx) {
    const auto& d = RecordTraits<K>::def();
    CodecResult<K> r = std::unexpected(CodecError{});
    if (payload.is_object())
        r = codec_read_record_object(d, payload, ctx);
    else if (payload.is_array() && ctx.buffered)
        r = codec_read_record_array(d, payload, 0, ctx,
                                    codec_struct_len_text("struct variant Expr::" + std::string(d.name), d.fields.size()));
    else
        return std::unexpected(codec_invalid_type(payload, "struct variant"));
    if (!r) return std::unexpected(std::move(r.error()));
    return Expr(std::move(*r));
}

}  // namespace

CodecResult<Expr> ValueCodec<Expr>::read(const Json& v, const ReadCtx& ctx) {
    auto inner = codec_enter(ctx);
    if (!inner) return std::unexpected(inner.error());
    auto nv = codec_read_named_variant(v, kExprVariants);
    if (!nv) return std::unexpected(std::move(nv.error()));
    if (!nv->payload)
        return std::unexpected(codec_invalid_type_text("unit variant", nv->index == 0 ? "newtype variant" : "struct variant"));
    const Json& p = *nv->payload;
    switch (nv->index) {
        case 0: {
            auto r = ValueCodec<VariableValue>::read(p, *inner);
            if (!r) return std::unexpected(std::move(r.error()));
            return Expr(ExprValue{std::move(*r)});
        }
        case 1: return struct_variant<ExprOpNode>(p, *inner);
        case 2: return struct_variant<ExprMode>(p, *inner);
        default: return struct_variant<ExprInMode>(p, *inner);
    }
}

CodecResult<Expr> json_de_expr_e(const Json& v) { return ValueCodec<Expr>::read(v, {}); }
CodecResult<Expr> json_de_expr_c_e(const Json& v) { return ValueCodec<Expr>::read(v, ReadCtx{}.as_buffered()); }
CodecResult<ExprOp> json_de_expr_op_e(const Json& v) { return EnumCodec<ExprOp>::read(v, {}); }

}  // namespace zelto
