// The easing's every road in one file: each of its thirteen kinds is a record of its own, and its
// readers made the other prototype readers' file the codec's slowest to compile.
#include "proto_records.hpp"

namespace zelto {

CodecResult<Easing> ValueCodec<Easing>::read(const Json& v, const ReadCtx& ctx) {
    return codec_read_externally_tagged<Easing>(v, ctx, "Easing");
}
CodecResult<Easing> ValueCodec<Easing>::read_text(JsonReader& r, const ReadCtx& ctx) {
    return codec_read_externally_tagged_text<Easing>(r, ctx, "Easing");
}
CodecResult<Easing> ValueCodec<Easing>::read_content(const Content& c, const ReadCtx& ctx) {
    return codec_read_externally_tagged_content<Easing>(c, ctx, "Easing");
}

CodecResult<Easing> json_de_easing_e(const Json& v) { return ValueCodec<Easing>::read(v, {}); }

Json json_ser_easing_e(const Easing& e) {
    if (e.index() < 11) return Json(std::string(codec_variant_names<Easing>()[e.index()]));
    Json o = Json::object();
    if (auto* b = std::get_if<EasingCustomBezier>(&e))
        o["customBezier"] = codec_write_record(RecordTraits<EasingCustomBezier>::def(), *b);
    else
        o["customSpring"] = codec_write_record(RecordTraits<EasingCustomSpring>::def(), std::get<EasingCustomSpring>(e));
    return o;
}

void ValueCodec<Easing>::write_text(JsonSink& s, const Easing& e) {
    if (e.index() < 11) return s.string(codec_variant_names<Easing>()[e.index()]);
    auto o = JsonFrame::object(s);
    if (auto* b = std::get_if<EasingCustomBezier>(&e))
        codec_write_record_text(o.key("customBezier"), RecordTraits<EasingCustomBezier>::def(), *b);
    else
        codec_write_record_text(o.key("customSpring"), RecordTraits<EasingCustomSpring>::def(),
                                std::get<EasingCustomSpring>(e));
    o.close();
}

}  // namespace zelto
