// The easing from the text, apart from its value-tree and buffered-content readers
// (proto_easing_codec.cpp, proto_easing_codec_content.cpp): with its thirteen kinds, each road is a
// large instantiation of its own. Seven of its kinds' record readers are instantiated in
// proto_easing_record_text.cpp.
#include "proto_easing_record_text.hpp"

namespace zelto {

CodecResult<Easing> ValueCodec<Easing>::read_text(JsonReader& r, const ReadCtx& ctx) {
    return codec_read_externally_tagged_text<Easing>(r, ctx, "Easing");
}

}  // namespace zelto
