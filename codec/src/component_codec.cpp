/*
 * Reads and writes component property definitions, where a "type" key in the object itself selects
 * the variant and the remaining keys are that variant's fields. Each RecordTraits specialization
 * supplies the field table of one variant, and the PropDef codec hands the object to the shared
 * tagged-union functions. There is one reader for each source: a parsed tree, a text reader and
 * buffered Content.
 */
#include "zelto/codec/component_codec.hpp"

#include "zelto/codec/source_read.hpp"
#include "zelto/codec/tagged_codec.hpp"

namespace zelto {

namespace {

constexpr std::string_view kPropDef = "PropDef";

}  // namespace

// The variant tables stand above the PropDef codec because a specialization must be declared
// before the first use that would instantiate the template.
template <>
struct RecordTraits<PropBoolean> {
    static const RecordDef<PropBoolean>& def() {
        using P = PropBoolean;
        // The table is a function-local static: it is built on the first call and the same
        // reference is returned from then on.
        static const RecordDef<P> d{"Boolean", {field<P, &P::default_value>("default", Absent::required)}, {}};
        return d;
    }
};
template <>
struct RecordTraits<PropText> {
    static const RecordDef<PropText>& def() {
        using P = PropText;
        static const RecordDef<P> d{"Text", {field<P, &P::default_value>("default", Absent::required)}, {}};
        return d;
    }
};
template <>
struct RecordTraits<PropInstanceSwap> {
    static const RecordDef<PropInstanceSwap>& def() {
        using P = PropInstanceSwap;
        // The two fields differ when absent: default must be given, while preferred falls back to
        // its default value. The lambda leaves an empty preferred list out on writing, which that
        // fallback then covers on reading.
        static const RecordDef<P> d{"InstanceSwap",
                                    {field<P, &P::default_value>("default", Absent::required),
                                     field<P, &P::preferred>("preferred", Absent::defaulted, {},
                                                             +[](const P& p) { return p.preferred.empty(); })},
                                    {}};
        return d;
    }
};
template <>
struct RecordTraits<PropVariant> {
    static const RecordDef<PropVariant>& def() {
        using P = PropVariant;
        static const RecordDef<P> d{"Variant",
                                    {field<P, &P::options>("options", Absent::required),
                                     field<P, &P::default_value>("default", Absent::required)},
                                    {}};
        return d;
    }
};
template <>
struct RecordTraits<PropSlot> {
    static const RecordDef<PropSlot>& def() {
        using P = PropSlot;
        // Unlike the InstanceSwap table, this one passes no test for leaving preferred out.
        static const RecordDef<P> d{"Slot", {field<P, &P::preferred>("preferred")}, {}};
        return d;
    }
};

// Whether the value counts as buffered is the caller's choice here, taken from ctx.
CodecResult<PropDef> ValueCodec<PropDef>::read(const Json& v, const ReadCtx& ctx) {
    return codec_read_internally_tagged<PropDef>(v, ctx, "type", kPropDef, ctx.buffered);
}
CodecResult<PropDef> ValueCodec<PropDef>::read_text(JsonReader& r, const ReadCtx& ctx) {
    return codec_read_internally_tagged_text<PropDef>(r, ctx, "type", kPropDef);
}
// Content is itself a buffered form, so the flag is fixed to true whatever ctx says.
CodecResult<PropDef> ValueCodec<PropDef>::read_content(const Content& c, const ReadCtx& ctx) {
    return codec_read_internally_tagged_content<PropDef>(c, ctx, "type", kPropDef, true);
}
Json ValueCodec<PropDef>::write(const PropDef& p) { return codec_write_internally_tagged(p, "type"); }
void ValueCodec<PropDef>::write_text(JsonSink& s, const PropDef& p) { codec_write_internally_tagged_text(s, p, "type"); }

// The context is marked as buffered before reading, whereas json_de_bool_op_e reads with a default
// one.
CodecResult<PropDef> json_de_prop_def_c_e(const Json& v) { return ValueCodec<PropDef>::read(v, ReadCtx{}.as_buffered()); }
CodecResult<BoolOp> json_de_bool_op_e(const Json& v) { return EnumCodec<BoolOp>::read(v, {}); }

}  // namespace zelto
