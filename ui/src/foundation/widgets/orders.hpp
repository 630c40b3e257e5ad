#pragma once
// Orders of command palette results and asset rows; both are meant for a stable sort.
#include <cstdint>
#include <string_view>

namespace zelto {

// `query` is the palette's search text in lower case. Results starting with it come first, then the
// shorter text (UTF-8 bytes); equal lengths keep their order.
bool palette_result_order(std::string_view query, std::string_view a, std::string_view b);

// The parts of an asset row that order it: its grouping text, its second text and its number.
struct AssetRowKey {
    std::string_view first;
    std::string_view second;
    std::uint64_t number = 0;
};
// Lower-cased first texts (a prefix first), then lower-cased second texts, then the smaller number.
bool asset_row_order(const AssetRowKey& a, const AssetRowKey& b);

}  // namespace zelto
