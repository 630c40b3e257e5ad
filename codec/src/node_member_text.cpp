// The layer's member records read from the text; see node_member_readers.hpp.
#include "node_member_readers.hpp"


namespace zelto {

#define ZELTO_TEXT_READERS(X) ZELTO_RECORD_TEXT_READER(X);
ZELTO_NODE_MEMBER_RECORDS(ZELTO_TEXT_READERS)
#undef ZELTO_TEXT_READERS

}  // namespace zelto
