#pragma once
// Two numberings of windows meet in the interface. The system numbers its windows, and the toolkit keys
// each window's input, frames and reader tree by that number; the interface numbers its own (0: the
// main window), and documents, server answers and the control channel name a window by that one.
#include <cstdint>

namespace zelto {

using SystemWindowId = std::uint32_t;
using ShellWindowId = std::uint64_t;

}  // namespace zelto
