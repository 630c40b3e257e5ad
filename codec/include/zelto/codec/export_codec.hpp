#pragma once
// The size of an export setting: tagged by `by` ("scale", "width", "height"), each with `value`.
#include "zelto/codec/value_codec.hpp"
#include "zelto/document/export_setting.hpp"

namespace zelto {

Json json_ser_export_size_e(const ExportSize& s);
// An object (`by` anywhere, a name only) or [tag, value].
[[nodiscard]] CodecResult<ExportSize> json_de_export_size_e(const Json& v);

template <>
struct ValueCodec<ExportSize> {
    [[nodiscard]] static CodecResult<ExportSize> read(const Json& v, const ReadCtx& ctx);
    [[nodiscard]] static CodecResult<ExportSize> read_text(JsonReader& r, const ReadCtx& ctx);
    [[nodiscard]] static CodecResult<ExportSize> read_content(const Content& c, const ReadCtx& ctx);
    static Json write(const ExportSize& s) { return json_ser_export_size_e(s); }
    static void write_text(JsonSink& s, const ExportSize& v);
};

}  // namespace zelto
