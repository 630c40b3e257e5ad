// Random archives through the library package reader: what comes back must keep the reader's
// promises (a valid id, components the document holds, image keys of the allowed form).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "zelto/document/tree_query.hpp"
#include "zelto/format/library_package.hpp"
#include "zelto/format/native_ids.hpp"

using namespace zelto;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto r = read_library_package_bytes(std::vector<std::uint8_t>(data, data + size));
    if (r && r->has_value()) {
        const LibraryPackage& p = **r;
        if (!native_id_valid(p.manifest.id)) std::abort();
        for (const auto& c : p.manifest.components)
            if (!doc_node(p.document, c.id)) std::abort();
        for (const auto& [key, image] : *p.document.image_index)
            if (!library_image_key_valid(key) || !image.data) std::abort();
    }
    return 0;
}
