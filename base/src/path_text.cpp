#include "zelto/base/path_text.hpp"

#include "zelto/base/utf8.hpp"

namespace zelto {

std::expected<std::string, std::string> path_bytes_to_utf8(std::string_view bytes) {
    if (!utf8_valid(bytes)) return std::unexpected(std::string(kPathNotUtf8));
    return std::string(bytes);
}

std::expected<std::string, std::string> path_to_utf8(const std::filesystem::path& path) {
    // On this platform a path's native form is its bytes.
    return path_bytes_to_utf8(path.native());
}

}  // namespace zelto
