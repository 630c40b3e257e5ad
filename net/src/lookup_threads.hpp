#pragma once
// The threads name lookups run on. The system's lookup can't be cut short, so a connect that gives up
// on one leaves it to end in its own time: its thread is joined by a later lookup once it has ended,
// or as the process ends.
#include <expected>
#include <functional>
#include <string>

namespace zelto::net {

// Runs `body` on a lookup thread of its own; the system's text when no thread could be made.
[[nodiscard]] std::expected<void, std::string> lookup_thread_start(std::function<void()> body);

}  // namespace zelto::net
