// Half of the easing's record readers from the text; see proto_easing_record_text.hpp.
#include "proto_easing_record_text.hpp"

namespace zelto {

#define ZELTO_TEXT_READER(X) ZELTO_RECORD_TEXT_READER(X);
ZELTO_EASING_TEXT_RECORDS(ZELTO_TEXT_READER)
#undef ZELTO_TEXT_READER

}  // namespace zelto
