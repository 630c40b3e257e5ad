#pragma once
// A record's reader on one road as an explicit instantiation: written `extern` where the readers are
// used and plain in the one file that compiles them, so a slow record reader compiles once.
#include "zelto/codec/source_read.hpp"
#include "zelto/codec/tree_read.hpp"

#define ZELTO_RECORD_TEXT_READER(X) \
    template CodecResult<X> codec_read_record_text(const RecordDef<X>&, JsonReader&, const ReadCtx&, Leftover*)
#define ZELTO_RECORD_VALUE_READER(X) \
    template CodecResult<X> codec_read_record(const RecordDef<X>&, const Json&, const ReadCtx&)
#define ZELTO_RECORD_CONTENT_READER(X) \
    template CodecResult<X> codec_read_record_content(const RecordDef<X>&, const Content&, const ReadCtx&, Leftover*)
#define ZELTO_RECORD_TREE_READER(X) \
    template CodecResult<X> codec_read_record_tree(const RecordDef<X>&, const Json&, const ReadCtx&, TreeLeftover*)
