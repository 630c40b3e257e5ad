/*
 * Comparison functions for sorting, both working on lower-cased copies made anew at each call.
 */
#include "zelto/document/unicode_text.hpp"
#include "widgets/orders.hpp"

namespace zelto {

bool palette_result_order(std::string_view query, std::string_view a, std::string_view b) {
    const bool sa = doc_unicode_lower(a).starts_with(query);
    const bool sb = doc_unicode_lower(b).starts_with(query);
    if (sa != sb) return sa;
    // An empty query is a prefix of both texts, so length alone decides then.
    return a.size() < b.size();
}

bool asset_row_order(const AssetRowKey& a, const AssetRowKey& b) {
    // std::string compares bytes as unsigned chars with a prefix first.
    const auto fa = doc_unicode_lower(a.first), fb = doc_unicode_lower(b.first);
    if (const int c = fa.compare(fb); c != 0) return c < 0;
    const auto sa = doc_unicode_lower(a.second), sb = doc_unicode_lower(b.second);
    // Texts that differ only in case tie, which leaves the order to the number.
    if (const int c = sa.compare(sb); c != 0) return c < 0;
    return a.number < b.number;
}

}  // namespace zelto
