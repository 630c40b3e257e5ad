// The easing from buffered content, apart from its other readers for the same reason as
// proto_easing_codec_text.cpp.
#include "proto_records.hpp"

namespace zelto {

CodecResult<Easing> ValueCodec<Easing>::read_content(const Content& c, const ReadCtx& ctx) {
    return codec_read_externally_tagged_content<Easing>(c, ctx, "Easing");
}

}  // namespace zelto
