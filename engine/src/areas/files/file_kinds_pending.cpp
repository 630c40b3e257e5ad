// Whether bytes hold a `.fig` file, bare or in its zip container, before anything reads them.
#include <cstring>
#include <memory>

#include "file_kinds.hpp"
#include "zelto/base/json.hpp"
#include "zelto/format/zip_sniff.hpp"
#include "zelto/format/zip_writer.hpp"

namespace zelto {

bool file_sniff_fig(std::span<const std::uint8_t> bytes) {
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "fig-", 4) == 0) return true;
    if (bytes.size() < 2 || bytes[0] != 'P' || bytes[1] != 'K') return false;
    // Looked up in the central directory where the bytes lie: the file is neither copied nor inflated.
    return zip_bytes_have_member(bytes, "canvas.fig");
}

}  // namespace zelto
