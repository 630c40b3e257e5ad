#pragma once
// A broken internal invariant. Only the command guard and the frame guard catch it.
#include <source_location>
#include <stdexcept>
#include <string>

namespace zelto {

class InternalError : public std::runtime_error {
public:
    explicit InternalError(const std::string& what) : std::runtime_error(what) {}
};

// Throws InternalError when `cond` is false; never compiled out.
inline void zelto_assert(bool cond, const char* what,
                         std::source_location loc = std::source_location::current()) {
    if (!cond)
        throw InternalError(std::string(what) + " (" + loc.file_name() + ":" + std::to_string(loc.line()) + ")");
}

}  // namespace zelto
