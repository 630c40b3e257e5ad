/*
 * Ranks colour usages and matches comment messages against a search text.
 */
#include "shared/sort_orders.hpp"

#include "zelto/base/ascii.hpp"

namespace zelto {

bool paint_color_usage_order(const ColorUsage& x, const ColorUsage& y) {
    if (x.count != y.count) return x.count > y.count;
    // Equal counts need this tie-break for a fixed order.
    return doc_color_hex6(x.color) < doc_color_hex6(y.color);
}

bool comment_message_matches(std::string_view query, const Message& message) {
    // An empty query is found at position 0, so every message matches.
    if (ascii_lower(message.text).find(query) != std::string::npos) return true;
    return ascii_lower(message.author).find(query) != std::string::npos;
}

}  // namespace zelto
