/*
 * Reads and writes ExportSize as a tagged object whose `by` member names the variant, handing the
 * work to the shared internally tagged codec. The scale, width and height variants are each
 * described by a record with one required `value` field. The tree, text and buffered readers use
 * the same tag key and type name, so those must stay in step.
 */
#include "zelto/codec/export_codec.hpp"

#include "zelto/codec/source_read.hpp"
#include "zelto/codec/tagged_codec.hpp"

namespace zelto {

namespace {

constexpr std::string_view kBy = "by";
constexpr std::string_view kExportSize = "ExportSize";

// One definition exists per K, built on the first call and then shared, so the returned reference
// stays valid. K has to supply `kName` and a `value` member.
template <class K>
const RecordDef<K>& size_def() {
    static const RecordDef<K> d{K::kName, {field<K, &K::value>("value", Absent::required)}, {}};
    return d;
}

}  // namespace

template <>
struct RecordTraits<ExportScale> {
    static const RecordDef<ExportScale>& def() { return size_def<ExportScale>(); }
};
template <>
struct RecordTraits<ExportWidth> {
    static const RecordDef<ExportWidth>& def() { return size_def<ExportWidth>(); }
};
template <>
struct RecordTraits<ExportHeight> {
    static const RecordDef<ExportHeight>& def() { return size_def<ExportHeight>(); }
};

// `by` never takes a variant index, not even inside set-aside members.
CodecResult<ExportSize> ValueCodec<ExportSize>::read(const Json& v, const ReadCtx& ctx) {
    return codec_read_internally_tagged<ExportSize>(v, ctx, kBy, kExportSize, false);
}
CodecResult<ExportSize> ValueCodec<ExportSize>::read_text(JsonReader& r, const ReadCtx& ctx) {
    return codec_read_internally_tagged_text<ExportSize>(r, ctx, kBy, kExportSize);
}
CodecResult<ExportSize> ValueCodec<ExportSize>::read_content(const Content& c, const ReadCtx& ctx) {
    return codec_read_internally_tagged_content<ExportSize>(c, ctx, kBy, kExportSize, false);
}
void ValueCodec<ExportSize>::write_text(JsonSink& s, const ExportSize& v) { codec_write_internally_tagged_text(s, v, kBy); }

Json json_ser_export_size_e(const ExportSize& s) { return codec_write_internally_tagged(s, kBy); }
CodecResult<ExportSize> json_de_export_size_e(const Json& v) { return ValueCodec<ExportSize>::read(v, {}); }

}  // namespace zelto
