// Half of the easing's record readers from the text; see proto_easing_record_text.hpp.
#include "proto_easing_record_text.hpp"

namespace zelto {

template CodecResult<EasingEaseInBack> codec_read_record_text(const RecordDef<EasingEaseInBack>&, JsonReader&,
                                                              const ReadCtx&, Leftover*);
template CodecResult<EasingEaseOutBack> codec_read_record_text(const RecordDef<EasingEaseOutBack>&, JsonReader&,
                                                               const ReadCtx&, Leftover*);
template CodecResult<EasingEaseInOutBack> codec_read_record_text(const RecordDef<EasingEaseInOutBack>&, JsonReader&,
                                                                 const ReadCtx&, Leftover*);
template CodecResult<EasingGentle> codec_read_record_text(const RecordDef<EasingGentle>&, JsonReader&, const ReadCtx&,
                                                          Leftover*);
template CodecResult<EasingQuick> codec_read_record_text(const RecordDef<EasingQuick>&, JsonReader&, const ReadCtx&,
                                                         Leftover*);
template CodecResult<EasingBouncy> codec_read_record_text(const RecordDef<EasingBouncy>&, JsonReader&, const ReadCtx&,
                                                          Leftover*);
template CodecResult<EasingSlow> codec_read_record_text(const RecordDef<EasingSlow>&, JsonReader&, const ReadCtx&,
                                                        Leftover*);

}  // namespace zelto
