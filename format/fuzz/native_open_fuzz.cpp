// Random bytes as a native file: a hostile archive must never crash, read past its caps or turn a
// member name into a path. Archives built from the input's pieces reach the members' readers too.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "zelto/format/native_file.hpp"

using namespace zelto;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)file_open_native(std::vector<std::uint8_t>(data, data + size));

    // The input split at 0xFF bytes: member names and contents in turn, stored in a real archive.
    std::vector<std::string_view> parts;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (std::size_t start = 0; start <= text.size() && parts.size() < 16;) {
        const auto end = std::min(text.find('\xFF', start), text.size());
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    ZipWriter zip;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
        if (!write_zip_member(zip, parts[i], kJsonMemberSettings, parts[i + 1])) return 0;
    auto bytes = zip.finish();
    if (bytes) (void)file_open_native(std::move(*bytes));
    return 0;
}
