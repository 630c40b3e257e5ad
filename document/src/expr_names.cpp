/*
 * Builds an open-addressed hash table of names and ids, and finds the longest one that starts at a
 * text position. The constructor decodes non-ASCII strings into a pool, sorts the entries longest
 * first and hashes them in that order, so the first of several equal entries takes the slot. A
 * lookup tests the leading character against bit masks, then tries the distinct lengths in turn.
 * Both sides hash through one sampling function, since a lookup compares full hashes before
 * characters.
 */
#include "expr_names.hpp"

#include <algorithm>
#include <bit>

#include "expr_chars.hpp"

namespace zelto::detail {
namespace {

// Length and a few characters: cheap for both the table and every lookup; names that share them
// only make probing longer.
template <class CharAt>
std::uint64_t sample_hash(size_t len, CharAt at) {
    // `len` must be at least 1: the first and last characters are read unchecked, and the
    // constructor passes over empty strings before hashing.
    std::uint64_t h = len * 0x9E3779B97F4A7C15ull;
    h ^= std::uint64_t{at(0)} * 0xC2B2AE3D27D4EB4Full;
    h ^= std::uint64_t{at(len - 1)} * 0x165667B19E3779F9ull;
    h ^= std::uint64_t{at(len / 2)} * 0x27D4EB2F165667C5ull;
    if (len > 1) h ^= std::uint64_t{at(len - 2)} * 0xFF51AFD7ED558CCDull;
    // Slots are chosen by the low bits, so the high ones are folded into them.
    return h ^ (h >> 31);
}

std::uint64_t hash_chars(std::u32string_view s) {
    return sample_hash(s.size(), [&](size_t i) { return s[i]; });
}

}  // namespace

bool ExprNameTable::equals(const Entry& e, std::u32string_view s) const {
    if (e.length != s.size()) return false;
    for (size_t i = 0; i < s.size(); ++i)
        if (char_at(e, i) != s[i]) return false;
    return true;
}

bool ExprNameTable::equals(const Entry& a, const Entry& b) const {
    if (a.length != b.length) return false;
    for (size_t i = 0; i < a.length; ++i)
        if (char_at(a, i) != char_at(b, i)) return false;
    return true;
}

ExprNameTable::ExprNameTable(const Variables& variables) : keys_(variables) {
    const std::vector<std::string>& names = keys_.names;
    const std::vector<std::string>& ids = keys_.ids;
    std::vector<Entry> in_store_order;
    in_store_order.reserve(variables.variables.size() * 2);
    std::uint32_t longest = 0;
    for (size_t k = 0; k < names.size(); ++k) {
        for (const std::string* text : {&names[k], &ids[k]}) {
            if (text->empty()) continue;
            unsigned char high = 0;
            for (char ch : *text) high |= static_cast<unsigned char>(ch);
            Entry e{text->data(), 0, static_cast<std::uint32_t>(text->size()), &ids[k], 0};
            if (high & 0x80) {
                // An offset rather than a pointer, because the pool can reallocate while later
                // names are appended.
                const size_t start = pool_.size();
                append_utf8_chars(pool_, *text);
                e = Entry{nullptr, static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(pool_.size() - start),
                          &ids[k], 0};
            }
            e.hash = sample_hash(e.length, [&](size_t i) { return char_at(e, i); });
            in_store_order.push_back(e);
            longest = std::max(longest, e.length);
        }
    }
    // Stable counting sort, longest first.
    std::vector<std::uint32_t> starts(size_t{longest} + 2, 0);
    // Counts land one place late so that the running sum turns them into start positions. Lengths
    // 5, 3, 5 give starts[1] = 2 and starts[3] = 1; summed, length 5 starts at 0 and length 3 at
    // starts[2] = 2.
    for (const Entry& e : in_store_order) ++starts[longest - e.length + 1];
    for (size_t i = 1; i < starts.size(); ++i) starts[i] += starts[i - 1];
    entries_.resize(in_store_order.size());
    for (const Entry& e : in_store_order) entries_[starts[longest - e.length]++] = e;

    // A power of two, so that `mask_` can wrap the probe, and more than twice the entries, so that
    // an empty slot ends it: 3 entries get 8 slots.
    slots_.assign(std::bit_ceil(entries_.size() * 2 + 2), -1);
    mask_ = slots_.size() - 1;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (lengths_.empty() || lengths_.back() != e.length) lengths_.push_back(e.length);
        const char32_t first = char_at(e, 0);
        if (first < 64) first_lo_ |= std::uint64_t{1} << first;
        else if (first < 128) first_hi_ |= std::uint64_t{1} << (first - 64);
        else first_other_ = true;
        for (size_t s = e.hash & mask_;; s = (s + 1) & mask_) {
            if (slots_[s] < 0) {
                slots_[s] = static_cast<std::int32_t>(i);
                break;
            }
            if (equals(entries_[static_cast<size_t>(slots_[s])], e)) break;  // an earlier entry wins
        }
    }
}

std::optional<ExprNameTable::Match> ExprNameTable::match(std::u32string_view text, size_t pos) const {
    if (pos >= text.size()) return std::nullopt;
    const char32_t first = text[pos];
    const bool maybe = first < 64    ? (first_lo_ >> first) & 1
                       : first < 128 ? (first_hi_ >> (first - 64)) & 1
                                     : first_other_;
    if (!maybe) return std::nullopt;
    const size_t rest = text.size() - pos;
    // A failed boundary test leaves only the current length. With names `a b` and `a`, the text `a
    // bc` rejects `a b` because `c` follows it, then still matches `a`.
    for (const std::uint32_t len : lengths_) {
        if (len > rest) continue;
        const std::u32string_view candidate = text.substr(pos, len);
        const std::uint64_t h = hash_chars(candidate);
        for (size_t s = h & mask_; slots_[s] >= 0; s = (s + 1) & mask_) {
            const Entry& e = entries_[static_cast<size_t>(slots_[s])];
            if (e.hash != h || !equals(e, candidate)) continue;
            // Entries with the same characters share the boundary test, so the first one decides.
            if (is_word_char(candidate.back()) && pos + len < text.size() && is_word_char(text[pos + len])) break;
            return Match{e.id, len};
        }
    }
    return std::nullopt;
}

}  // namespace zelto::detail
