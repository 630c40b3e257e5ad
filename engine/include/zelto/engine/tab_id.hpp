#pragma once
// The name a caller gives a tab: its `id`, which stays while the tab is open and is never handed out
// again once it closes (unlike its place in the list).
#include <cstdint>

namespace zelto {

using TabId = std::uint64_t;

}  // namespace zelto
