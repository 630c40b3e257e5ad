#pragma once
// Whether bytes are a ZIP archive holding a member of a given name, read from the central directory
// in place: telling a file's kind never copies or inflates it.
#include <cstdint>
#include <span>
#include <string_view>

namespace zelto {

// The end record (or the large-file one) found and the directory walked within the bytes; false for
// anything that isn't such an archive or whose directory runs past the end.
bool zip_bytes_have_member(std::span<const std::uint8_t> bytes, std::string_view name);

}  // namespace zelto
