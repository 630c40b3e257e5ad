/*
 * Reads and writes variable values and expressions in three source forms: Json trees, buffered
 * Content and streamed text. A VariableValue becomes an object with `type` and `value`, and an
 * Expr becomes an object whose single key names its variant. The position of a name in the tag
 * tables is also the index of the std::variant alternative, and the switches on both the read and
 * the write side depend on that. Tree and text writers are separate code and must produce the same
 * shape.
 */
#include "zelto/codec/expr_codec.hpp"

#include "zelto/codec/enum_codec.hpp"
#include "zelto/codec/tagged_codec.hpp"
#include "zelto/codec/union_read.hpp"

namespace zelto {

namespace {

// The order is that of the alternatives in VariableValue: the writers index this table with
// v.index(), and the readers switch on the position found here. "string" and "alias" both carry a
// JSON string, so swapping them would raise no type error and silently change the meaning.
constexpr std::string_view kValueTags[] = {"color", "number", "string", "boolean", "alias"};
// Indexed by the active alternative of Expr::v when writing, so it must follow the order of that
// variant.
constexpr std::string_view kExprVariants[] = {"value", "op", "mode", "inMode"};
// The writers below spell the keys `type` and `value` themselves, so a change here has to be made
// there as well.
const AdjacentForm kValueForm{"type", "value", "VariableValue", kValueTags};

// Content reader for Json trees; value_content_by does the same for the other two sources. `tag`
// is a position in kValueTags, and the default case is 4, the alias.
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
            // The alternative is named by index, so no implicit conversion between double, bool
            // and string can pick another one.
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

// The content by tag from any source: Read<Codec>() reads one value with that codec.
template <class Read>
[[nodiscard]] CodecResult<VariableValue> value_content_by(std::size_t tag, Read read) {
    // Joins the two halves of each case: an error passes through unchanged, and a value goes to
    // `make`, which builds the right alternative. The codec type travels as a std::type_identity
    // argument so that the generic `read` lambda can deduce it.
    auto wrap = [](auto r, auto make) -> CodecResult<VariableValue> {
        if (!r) return std::unexpected(std::move(r.error()));
        return make(std::move(*r));
    };
    switch (tag) {
        case 0: return wrap(read(std::type_identity<ValueCodec<Color>>{}), [](Color c) { return VariableValue(c); });
        case 1:
            return wrap(read(std::type_identity<ValueCodec<double>>{}),
                        [](double d) { return VariableValue(std::in_place_index<1>, d); });
        case 2:
            return wrap(read(std::type_identity<ValueCodec<std::string>>{}),
                        [](std::string x) { return VariableValue(std::in_place_index<2>, std::move(x)); });
        case 3:
            return wrap(read(std::type_identity<ValueCodec<bool>>{}),
                        [](bool b) { return VariableValue(std::in_place_index<3>, b); });
        default:
            return wrap(read(std::type_identity<ValueCodec<std::string>>{}),
                        [](std::string x) { return VariableValue(VariableAlias{std::move(x)}); });
    }
}

}  // namespace

// The literal of an expression holds one variable value.
template <>
struct NewtypeVariant<ExprValue> {
    // The body under the "value" key is the variable value itself, with no record around it:
    // {"value":{"type":"number","value":1.5}}.
    static constexpr auto member = &ExprValue::value;
    using Codec = ValueCodec<VariableValue>;
};

// Both readers and writers of this variant work from this one definition, so a renamed or added
// field changes both directions together. It is a function-local static, built on first use rather
// than at program start.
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

// A boolean true gives {"type":"boolean","value":true}. An alias writes only its id, so the `type`
// member alone tells it from a plain string.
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

// Streams the same shape as json_ser_variable_value_e, with `type` ahead of `value`. Each case
// writes exactly one value after the key, and close() comes last to end the object.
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

// Reads a tag on its own. Both "number" and the index 1 give 1, while index 5 is refused because
// there are five tags.
CodecResult<std::size_t> json_de_variable_value_tag_c_e(const Json& tag) {
    return codec_read_variant_id(tag, kValueTags, true);
}

// The content is read without `ctx`, which reaches only the tagged reader around it; the Content
// and text paths pass it on to the value codecs.
CodecResult<VariableValue> ValueCodec<VariableValue>::read(const Json& v, const ReadCtx& ctx) {
    return codec_read_adjacently_tagged<VariableValue>(v, ctx, kValueForm,
                                                       [](std::size_t tag, const Json& c) { return value_content(tag, c); });
}

CodecResult<VariableValue> ValueCodec<VariableValue>::read_content(const Content& c, const ReadCtx& ctx) {
    return codec_read_adjacently_tagged_content<VariableValue>(c, kValueForm, [&](std::size_t tag, const Content& x) {
        return value_content_by(tag, [&]<class C>(std::type_identity<C>) { return codec_content_read<C>(x, ctx); });
    });
}

// The first callback reads the content straight from the text. The second takes content already
// buffered, the form needed when `value` stands before `type` and its type isn't known yet.
CodecResult<VariableValue> ValueCodec<VariableValue>::read_text(JsonReader& r, const ReadCtx& ctx) {
    return codec_read_adjacently_tagged_text<VariableValue>(
        r, kValueForm,
        [&](std::size_t tag, JsonReader& in) {
            return value_content_by(tag, [&]<class C>(std::type_identity<C>) { return codec_text_read<C>(in, ctx); });
        },
        [&](std::size_t tag, const Content& x) {
            return value_content_by(tag, [&]<class C>(std::type_identity<C>) { return codec_content_read<C>(x, ctx); });
        });
}

CodecResult<VariableValue> json_de_variable_value_e(const Json& v) { return ValueCodec<VariableValue>::read(v, {}); }
// Same read as above, but with a buffered context, which can admit forms a direct read refuses.
CodecResult<VariableValue> json_de_variable_value_c_e(const Json& v) {
    return ValueCodec<VariableValue>::read(v, ReadCtx{}.as_buffered());
}

Json json_ser_expr_op_e(ExprOp op) { return json_ser_enum_e(op); }

// The body is built first and then moved under the one key that names the variant. The index picks
// both the key and the switch case, with 3, inMode, as the default.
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

// Text counterpart of json_ser_expr_e: the key is written first, then the body goes to the sink
// that o.key() returns. A new alternative needs a case in both functions, as the default would
// treat it as inMode.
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

// The tagged reader yields the bare variant, which is wrapped in Expr only on success; the two
// readers below do likewise for their sources. "Expr" is the type name handed to the reader.
CodecResult<Expr> ValueCodec<Expr>::read(const Json& v, const ReadCtx& ctx) {
    auto r = codec_read_externally_tagged<Expr::Variant>(v, ctx, "Expr");
    if (!r) return std::unexpected(std::move(r.error()));
    return Expr(std::move(*r));
}
CodecResult<Expr> ValueCodec<Expr>::read_content(const Content& c, const ReadCtx& ctx) {
    auto r = codec_read_externally_tagged_content<Expr::Variant>(c, ctx, "Expr");
    if (!r) return std::unexpected(std::move(r.error()));
    return Expr(std::move(*r));
}
CodecResult<Expr> ValueCodec<Expr>::read_text(JsonReader& r, const ReadCtx& ctx) {
    auto v = codec_read_externally_tagged_text<Expr::Variant>(r, ctx, "Expr");
    if (!v) return std::unexpected(std::move(v.error()));
    return Expr(std::move(*v));
}

CodecResult<Expr> json_de_expr_e(const Json& v) { return ValueCodec<Expr>::read(v, {}); }
CodecResult<Expr> json_de_expr_c_e(const Json& v) { return ValueCodec<Expr>::read(v, ReadCtx{}.as_buffered()); }
CodecResult<ExprOp> json_de_expr_op_e(const Json& v) { return EnumCodec<ExprOp>::read(v, {}); }

}  // namespace zelto
