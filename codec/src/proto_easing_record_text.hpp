#pragma once
// The record readers from the text of seven of the easing's kinds, instantiated once in
// proto_easing_record_text.cpp: with all thirteen kinds' readers, the easing's text road
// (proto_easing_codec_text.cpp) was the slowest of the prototype files to compile.
#include "proto_records.hpp"
#include "record_instances.hpp"

// M(X) for each of those kinds.
#define ZELTO_EASING_TEXT_RECORDS(M)                                                                               \
    M(EasingEaseInBack) M(EasingEaseOutBack) M(EasingEaseInOutBack) M(EasingGentle) M(EasingQuick) M(EasingBouncy) \
    M(EasingSlow)

namespace zelto {

#define ZELTO_EXTERN_TEXT_READER(X) extern ZELTO_RECORD_TEXT_READER(X);
ZELTO_EASING_TEXT_RECORDS(ZELTO_EXTERN_TEXT_READER)
#undef ZELTO_EXTERN_TEXT_READER

}  // namespace zelto
