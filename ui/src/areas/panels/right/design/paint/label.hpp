#pragma once
// The short text naming a paint, shown by the paint rows and the drag preview of the paint lists.
#include <string>

#include "zelto/document/paint.hpp"

namespace zelto::shell {

// The kind text of a paint ("Linear", "Image", …; translated), or its hex colour for a solid.
std::string paint_label(const Paint& p);

}  // namespace zelto::shell
