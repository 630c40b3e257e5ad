#pragma once
// The record readers from the text of seven of the easing's kinds, instantiated once in
// proto_easing_record_text.cpp: with all thirteen kinds' readers, the easing's text road
// (proto_easing_codec_text.cpp) was the slowest of the prototype files to compile.
#include "proto_records.hpp"

namespace zelto {

extern template CodecResult<EasingEaseInBack> codec_read_record_text(const RecordDef<EasingEaseInBack>&, JsonReader&,
                                                                     const ReadCtx&, Leftover*);
extern template CodecResult<EasingEaseOutBack> codec_read_record_text(const RecordDef<EasingEaseOutBack>&, JsonReader&,
                                                                      const ReadCtx&, Leftover*);
extern template CodecResult<EasingEaseInOutBack> codec_read_record_text(const RecordDef<EasingEaseInOutBack>&,
                                                                        JsonReader&, const ReadCtx&, Leftover*);
extern template CodecResult<EasingGentle> codec_read_record_text(const RecordDef<EasingGentle>&, JsonReader&,
                                                                 const ReadCtx&, Leftover*);
extern template CodecResult<EasingQuick> codec_read_record_text(const RecordDef<EasingQuick>&, JsonReader&,
                                                                const ReadCtx&, Leftover*);
extern template CodecResult<EasingBouncy> codec_read_record_text(const RecordDef<EasingBouncy>&, JsonReader&,
                                                                 const ReadCtx&, Leftover*);
extern template CodecResult<EasingSlow> codec_read_record_text(const RecordDef<EasingSlow>&, JsonReader&,
                                                               const ReadCtx&, Leftover*);

}  // namespace zelto
