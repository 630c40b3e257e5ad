// Random bytes as comment links: reading never fails loudly, and an id that was read is read again
// the same from the canonical link and from a bare id.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "zelto/engine/comment_link.hpp"

using namespace zelto;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto id = cmd_comment_link_parse(text);
    if (!id) return 0;
    const std::string bare = std::to_string(*id);
    if (cmd_comment_link_parse(bare) != id) std::abort();
    if (cmd_comment_link_parse(std::string(kCommentLinkPrefix) + bare) != id) std::abort();
    return 0;
}
