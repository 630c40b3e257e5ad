#pragma once
// How long ago a moment was, in words of the current language: "Just now", "5 minutes ago", … "2 years ago".
#include <cstdint>
#include <string>

namespace zelto {

// Empty for 0, for a moment after `now` and for a clock before 1970 (`now` 0).
std::string canvas_time_ago_at(std::uint64_t now, std::uint64_t t);
// The same against the system clock.
std::string canvas_time_ago(std::uint64_t t);

}  // namespace zelto
