// The easing from value trees, and its writers. Each of its thirteen kinds is a record of its own,
// which makes each road's reader a large instantiation: the text and buffered-content readers are
// in proto_easing_codec_text.cpp and proto_easing_codec_content.cpp.
#include "proto_records.hpp"

namespace zelto {

CodecResult<Easing> ValueCodec<Easing>::read(const Json& v, const ReadCtx& ctx) {
    return codec_read_externally_tagged<Easing>(v, ctx, "Easing");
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
