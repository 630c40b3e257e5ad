#pragma once
// The top-level frame a comment thread belongs to.
#include <optional>

#include "zelto/document/document.hpp"

namespace zelto {

// The page child that holds the thread's anchor, when it is frame-like; for a thread without a
// usable anchor, the front-most visible frame-like page child whose box holds the pin.
std::optional<NodeId> proto_comment_frame(const Document& doc, const Comment& thread);

}  // namespace zelto
