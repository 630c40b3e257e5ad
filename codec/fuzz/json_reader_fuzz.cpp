// Random text through the one text reader in each of its ways: the value tree, buffered content,
// the skip (held to the nesting limit or not) and a table walk. They must agree on what is JSON
// and, where they read it, on the value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "zelto/codec/json_reader.hpp"
#include "zelto/codec/json_text.hpp"
#include "zelto/codec/library_codec.hpp"
#include "zelto/codec/paint_codec.hpp"

using namespace zelto;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto tree = codec_parse_json(text);

    JsonReader b(text);
    auto content = b.buffer();
    const bool buffered = content && b.finish();
    if (buffered != tree.has_value()) std::abort();
    if (buffered && !json_strict_eq(content_to_json(*content), *tree)) std::abort();

    JsonReader s(text);
    const bool checked = s.skip(true) && s.finish();
    if (checked != tree.has_value()) std::abort();
    if (!codec_check_json(text, [](std::string_view, std::string_view) {}) != !tree) std::abort();
    // The unlimited skip accepts everything the others do, however deep.
    JsonReader u(text);
    const bool skipped = u.skip() && u.finish();
    if (tree && !skipped) std::abort();

    (void)json_de_library_manifest_e(text);
    JsonReader f(text);
    (void)json_de_image_filters_f(f);
    return 0;
}
