// The layer's member records read from buffered content and from value trees, whole and member by
// member as their content reads; see node_member_readers.hpp.
#include "node_member_readers.hpp"


namespace zelto {

#define ZELTO_CONTENT_AND_TREE_READERS(X) \
    ZELTO_RECORD_CONTENT_READER(X);       \
    ZELTO_RECORD_VALUE_READER(X);         \
    ZELTO_RECORD_TREE_READER(X);
ZELTO_NODE_MEMBER_RECORDS(ZELTO_CONTENT_AND_TREE_READERS)
#undef ZELTO_CONTENT_AND_TREE_READERS

}  // namespace zelto
