#pragma once
// A compact JSON text as its value tree would be written: each object's members in byte order of
// their (unescaped) keys. The record writers give members in their table's order.
#include <string>
#include <string_view>

namespace zelto {

// Appends `text` (compact JSON as this program's writer makes it) to `out` with every object's
// members sorted. False, `out` then unfit, for a text it can't vouch for: an escape it doesn't
// know, two equal keys, or anything that isn't such a text.
[[nodiscard]] bool collab_key_sorted_text(std::string_view text, std::string& out);

}  // namespace zelto
