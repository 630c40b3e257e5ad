/*
 * Declares how strokes, width profiles and their points are read and written, with one field table
 * a type that serves both the tree and the text roads. The functions at the end are thin entries
 * over those tables. Per-side weights have a codec of their own, which passes tree reads and
 * writes on to the ordinary one and differs only in reading from the text.
 */
#include "zelto/codec/stroke_codec.hpp"

#include "zelto/codec/source_read.hpp"

namespace zelto {

namespace {

using Sides = std::optional<std::array<double, 4>>;

// Per-side weights: null for none, else exactly four numbers ("an array of length 4"). From the text
// a fifth element is the reader's surplus element.
struct SidesCodec {
    static constexpr std::string_view kText = "an array of length 4";

    [[nodiscard]] static CodecResult<Sides> read(const Json& v, const ReadCtx& ctx) {
        return ValueCodec<Sides>::read(v, ctx);
    }
    [[nodiscard]] static CodecResult<Sides> read_text(JsonReader& r, const ReadCtx&) {
        // Anything but an array is taken as a single token, so that null can give no sides and
        // other kinds can be named in the error.
        const int c = r.peek();
        if (c != '[') {
            auto tok = r.token();
            if (!tok) return std::unexpected(std::move(tok.error()));
            if (tok->kind == FoundValue::Kind::null) return Sides{};
            // A map token has only been opened, so its error is placed with error_here; a scalar
            // has been taken whole and uses error_taken.
            const bool open = tok->kind == FoundValue::Kind::map;
            auto e = codec_invalid_type(*tok, kText);
            return std::unexpected(open ? r.error_here(e) : r.error_taken(e));
        }
        if (auto b = r.begin_array(); !b) return std::unexpected(std::move(b.error()));
        std::array<double, 4> out{};
        bool first = true;
        for (std::size_t i = 0; i < 4; ++i) {
            auto more = r.next_element(first);
            if (!more) return std::unexpected(std::move(more.error()));
            // `i` is the number of elements read so far: `[1,2]` fails here at i = 2 and is
            // reported as length 2.
            if (!*more) return std::unexpected(r.error_taken(codec_invalid_length(i, kText)));
            auto x = codec_text_read<ValueCodec<double>>(r, ReadCtx{});
            if (!x) return std::unexpected(std::move(x.error()));
            out[i] = *x;
        }
        if (auto e = r.close_array(); !e) return std::unexpected(std::move(e.error()));
        return Sides(out);
    }
    static Json write(const Sides& v) { return ValueCodec<Sides>::write(v); }
    static void write_text(JsonSink& s, const Sides& v) { ValueCodec<Sides>::write_text(s, v); }
};

// Skip tests for the tables below: true leaves the member out of the written form.
bool no_width_profile(const StrokeProps& s) { return !s.width_profile; }
bool no_brush(const StrokeProps& s) { return !s.brush; }
// -0 is zero too.
bool zero_bias(const WidthPoint& p) { return p.bias == 0; }

}  // namespace

const RecordDef<StrokeProps>& RecordTraits<StrokeProps>::def() {
    using S = StrokeProps;
    // The table is built once, on first use, and lives until the program ends, so the reference
    // may be kept. An unset `width_profile` or `brush` is left out in writing instead of standing
    // as null.
    static const RecordDef<S> d{"StrokeProps",
                                {field<S, &S::weight>("weight"), field<S, &S::align>("align"),
                                 field<S, &S::sides, SidesCodec>("sides"), field<S, &S::cap_start>("cap_start"),
                                 field<S, &S::cap_end>("cap_end"), field<S, &S::join>("join"),
                                 field<S, &S::miter_limit>("miter_limit"), field<S, &S::dashes>("dashes"),
                                 field<S, &S::width_profile>("width_profile", Absent::defaulted, {}, &no_width_profile),
                                 field<S, &S::brush>("brush", Absent::defaulted, {}, &no_brush)},
                                {}};
    return d;
}

const RecordDef<WidthProfile>& RecordTraits<WidthProfile>::def() {
    static const RecordDef<WidthProfile> d{"WidthProfile", {field<WidthProfile, &WidthProfile::points>("points")}, {}};
    return d;
}

const RecordDef<WidthPoint>& RecordTraits<WidthPoint>::def() {
    using P = WidthPoint;
    // `t` and `scale` must be present. `bias` may be absent and is not written when zero, so its
    // default has to stay zero for a point to come back as it was.
    static const RecordDef<P> d{"WidthPoint",
                                {field<P, &P::t>("t", Absent::required), field<P, &P::scale>("scale", Absent::required),
                                 field<P, &P::bias>("bias", Absent::defaulted, {}, &zero_bias)},
                                {}};
    return d;
}

Json json_ser_stroke_props_e(const StrokeProps& s) { return RecordCodec<StrokeProps>::write(s); }
void json_text_stroke_props(JsonSink& out, const StrokeProps& s) { RecordCodec<StrokeProps>::write_text(out, s); }
CodecResult<StrokeProps> json_de_stroke_props_e(const Json& v) { return RecordCodec<StrokeProps>::read(v, ReadCtx{}); }
// The `_f` readers take one value from where the reader stands and do not call finish, so what
// follows the value is the caller's to check.
CodecResult<StrokeProps> json_de_stroke_props_f(JsonReader& r) {
    return codec_read_record_text(RecordTraits<StrokeProps>::def(), r, ReadCtx{});
}
CodecResult<WidthProfile> json_de_width_profile_f(JsonReader& r) {
    return codec_read_record_text(RecordTraits<WidthProfile>::def(), r, ReadCtx{});
}
CodecResult<WidthPoint> json_de_width_point_f(JsonReader& r) {
    return codec_read_record_text(RecordTraits<WidthPoint>::def(), r, ReadCtx{});
}
CodecResult<Brush> json_de_brush_f(JsonReader& r) { return codec_read_record_text(RecordTraits<Brush>::def(), r, ReadCtx{}); }

}  // namespace zelto
