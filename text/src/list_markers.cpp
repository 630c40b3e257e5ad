/*
 * Turns each paragraph's list kind and level into marker text, one string per paragraph in order.
 * A single pass keeps a running count per level, and numbered items pass that count to the
 * decimal, letter or roman formatter.
 */
#include "zelto/text/list_markers.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace zelto {

std::string text_marker_letters(std::uint64_t n) {
    std::string out;
    // Base 26 without a zero digit, hence the n - 1, built last letter first: 26 gives "z", 28
    // gives "b" then "a", reversed to "ab". Zero gives an empty string.
    while (n > 0) {
        out.push_back(static_cast<char>('a' + (n - 1) % 26));
        n = (n - 1) / 26;
    }
    std::reverse(out.begin(), out.end());
    return out;
}

std::string text_marker_roman(std::uint64_t n) {
    if (n < 1 || n > 3999) return std::to_string(n);
    struct Entry {
        std::uint64_t value;
        std::size_t at, len;
    };
    static constexpr std::string_view kLetters = "mcmdcdcxclxlxixvivi";
    static constexpr std::array<Entry, 13> kTable{{{1000, 0, 1}, {900, 1, 2}, {500, 3, 1}, {400, 4, 2},
                                                   {100, 6, 1},  {90, 7, 2},  {50, 9, 1},  {40, 10, 2},
                                                   {10, 12, 1},  {9, 13, 2},  {5, 15, 1},  {4, 16, 2}, {1, 18, 1}}};
    std::string out;
    // Needs the table in descending order with the subtractive pairs in it: 14 takes "x", then
    // "iv".
    for (const auto& e : kTable)
        while (n >= e.value) {
            out += kLetters.substr(e.at, e.len);
            n -= e.value;
        }
    return out;
}

std::vector<std::string> text_list_markers(const std::vector<std::pair<ListKind, std::uint8_t>>& paragraphs) {
    struct Slot {
        ListKind kind = ListKind::none;
        std::uint64_t count = 0;
    };
    std::array<Slot, 9> slots{};
    std::vector<std::string> out;
    out.reserve(paragraphs.size());
    for (auto [kind, level] : paragraphs) {
        if (kind == ListKind::none) {
            // A paragraph outside any list ends all counts, and its empty marker keeps the output
            // aligned with the input.
            slots.fill(Slot{});
            out.emplace_back();
            continue;
        }
        std::size_t l = std::min<std::size_t>(level, 8);
        // Deeper counts restart under each new item, while shallower ones carry on after a nested
        // list.
        for (std::size_t k = l + 1; k < slots.size(); ++k) slots[k] = Slot{};
        std::uint64_t count = slots[l].kind == kind ? slots[l].count + 1 : 1;
        slots[l] = {kind, count};
        if (kind == ListKind::bulleted) {
            static constexpr std::array<const char*, 3> kBullets{"\u2022", "\u25E6", "\u25AA"};
            out.emplace_back(kBullets[l % 3]);
        } else {
            std::string num = l % 3 == 0 ? std::to_string(count)
                              : l % 3 == 1 ? text_marker_letters(count)
                                           : text_marker_roman(count);
            out.push_back(num + ".");
        }
    }
    return out;
}

}  // namespace zelto
