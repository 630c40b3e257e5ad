/*
 * Makes text keys that sort by plain byte comparison, so an item can be placed between two others
 * without changing their keys. A key is an integer part, whose first letter fixes its length, and
 * an optional base-62 fraction. Bounds are validated first; then a neighbouring integer is
 * preferred, and the fraction is lengthened where no integer fits. Runs of keys are made by
 * stepping away from a single bound or by halving the gap between two.
 */
#include "zelto/collab/position_key.hpp"

#include <algorithm>

namespace zelto {

namespace {

// In ASCII order, so comparing keys as bytes gives the same result as comparing their digits;
// reordering this would break the sorting.
constexpr std::string_view kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int kBase = 62;
// The smallest integer part: no key sorts before it, so it never stands alone.
constexpr std::string_view kSmallest = "A00000000000000000000000000";
constexpr int kMidpointSteps = 260;
constexpr int kSplitLevels = 64;
constexpr std::size_t kMaxKeyBytes = 128;
constexpr std::size_t kShownChars = 40;

using KeyResult = std::expected<std::string, PositionKeyError>;

int digit_value(char c) {
    const auto i = kDigits.find(c);
    return i == std::string_view::npos ? -1 : static_cast<int>(i);
}
char digit(int v) { return kDigits[static_cast<std::size_t>(v)]; }

bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }

// Head plus digits: 'a' gives 2 characters, 'z' 27; 'Z' gives 2, 'A' 27.
std::size_t integer_length(char head) {
    // Capitals sort before small letters, so the order runs on through the change of case: "Yzz",
    // "Z0", "Zz", "a0", "az", "b00".
    if (is_lower(head)) return static_cast<std::size_t>(head - 'a') + 2;
    return static_cast<std::size_t>('Z' - head) + 2;
}

// The first 40 characters (Unicode scalar values where the text is UTF-8, else bytes).
std::string shown(std::string_view key) {
    std::size_t chars = 0, i = 0;
    while (i < key.size() && chars < kShownChars) {
        ++i;
        while (i < key.size() && (static_cast<unsigned char>(key[i]) & 0xC0) == 0x80) ++i;
        ++chars;
    }
    return std::string(key.substr(0, i));
}

// Adds one with carry, keeping the head in step with the length: "a9" gives "aA", "az" gives "b00"
// and "Yzz" gives "Z0". Empty when every digit of a 'z' integer is already 'z'.
std::optional<std::string> increment(std::string_view part) {
    std::string s(part);
    for (std::size_t i = s.size(); i-- > 1;) {
        if (s[i] != 'z') {
            s[i] = digit(digit_value(s[i]) + 1);
            return s;
        }
        s[i] = '0';
    }
    const char head = s[0];
    if (head == 'Z') return std::string("a0");
    if (head == 'z') return std::nullopt;
    s[0] = static_cast<char>(head + 1);
    if (s[0] > 'a')
        s.push_back('0');
    else
        s.pop_back();
    return s;
}

// The reverse of increment, borrowing through zeros: "b00" gives "az", "a0" gives "Zz" and "Z0"
// gives "Yzz". Empty below the smallest integer.
std::optional<std::string> decrement(std::string_view part) {
    std::string s(part);
    for (std::size_t i = s.size(); i-- > 1;) {
        if (s[i] != '0') {
            s[i] = digit(digit_value(s[i]) - 1);
            return s;
        }
        s[i] = 'z';
    }
    const char head = s[0];
    if (head == 'a') return std::string("Zz");
    if (head == 'A') return std::nullopt;
    s[0] = static_cast<char>(head - 1);
    if (s[0] < 'Z')
        s.push_back('z');
    else
        s.pop_back();
    return s;
}

// The digits strictly between fraction `a` and fraction `b` (none: the open end).
KeyResult midpoint(std::string a, std::optional<std::string> b) {
    std::string out;
    for (int step = 0; step < kMidpointSteps; ++step) {
        if (b && !b->empty()) {
            // Moves the shared prefix to the result, reading a missing digit of `a` as '0'. With
            // `a` empty and `b` "01", the '0' is copied and the search goes on below "1".
            std::size_t n = 0;
            while (n < b->size() && (n < a.size() ? a[n] : '0') == (*b)[n]) ++n;
            if (n > 0) {
                out += b->substr(0, n);
                a = n < a.size() ? a.substr(n) : std::string();
                *b = b->substr(n);
                continue;
            }
        }
        const int da = a.empty() ? 0 : digit_value(a[0]);
        // An open end counts as a digit just above 'z', so an empty `a` with no `b` gives (0 + 62
        // + 1) / 2 = 31, which is 'V'.
        const int db = b ? (b->empty() ? 0 : digit_value((*b)[0])) : kBase;
        // If `b` was used up as a prefix, it isn't above `a`.
        if ((b && b->empty()) || da >= db) return std::unexpected(PositionKeyOutOfOrder{});
        if (db - da > 1) {
            // Rounding up keeps the digit above zero, so a fraction never ends in '0', which
            // validation refuses.
            out += digit((da + db + 1) / 2);
            return out;
        }
        if (b && b->size() >= 2) {
            // The first digit of `b` alone is above `a` and, being shorter, below `b`: between "1"
            // and "25" comes "2".
            out += (*b)[0];
            return out;
        }
        // Neighbouring digits with nothing after the upper one: keep the lower digit, after which
        // anything sorts below `b`. Between "1" and "2" this gives "1V".
        out += digit(da);
        if (!a.empty()) a.erase(0, 1);
        b.reset();
    }
    return std::unexpected(PositionKeyNoFit{});
}

KeyResult between(std::optional<std::string_view> a, std::optional<std::string_view> b) {
    // Must come first: the code below reads the first character and cuts off the integer part
    // without checking the length.
    for (auto bound : {a, b})
        if (bound)
            if (auto v = position_key_validate(*bound); !v) return std::unexpected(v.error());
    if (!a && !b) return std::string(kFirstPositionKey);
    if (!a) {
        const auto ib = b->substr(0, integer_length((*b)[0]));
        const auto fb = b->substr(ib.size());
        if (ib == kSmallest) {
            // No integer is lower, so the new key goes under the fraction, which a valid key with
            // this integer part must have.
            auto m = midpoint("", std::string(fb));
            if (!m) return m;
            return std::string(ib) + *m;
        }
        // The bare integer sorts before itself with a fraction: "a5" comes before "a5V".
        if (!fb.empty()) return std::string(ib);
        auto d = decrement(ib);
        if (!d) return std::unexpected(PositionKeyNoFit{});
        // The smallest integer isn't valid alone; the 'z' makes it a key and leaves room below.
        if (*d == kSmallest) d->push_back('z');
        return *d;
    }
    const auto ia = a->substr(0, integer_length((*a)[0]));
    const auto fa = a->substr(ia.size());
    if (!b) {
        // Dropping the fraction keeps keys short: after "a1V" comes "a2". Only the largest integer
        // has to grow a fraction.
        if (auto i = increment(ia)) return *i;
        auto m = midpoint(std::string(fa), std::nullopt);
        if (!m) return m;
        return std::string(ia) + *m;
    }
    if (!(*a < *b)) return std::unexpected(PositionKeyOutOfOrder{});
    const auto ib = b->substr(0, integer_length((*b)[0]));
    if (ia == ib) {
        auto m = midpoint(std::string(fa), std::string(b->substr(ib.size())));
        if (!m) return m;
        return std::string(ia) + *m;
    }
    // From "a1" to "a3" the next integer, "a2", fits. From "a1" to "a2" it doesn't, so the key
    // becomes "a1V"; any fraction on the lower integer stays below the higher one, hence the open
    // end.
    if (auto i = increment(ia); i && std::string_view(*i) < *b) return *i;
    auto m = midpoint(std::string(fa), std::nullopt);
    if (!m) return m;
    return std::string(ia) + *m;
}

// Both bounds present: the middle key, then each half the same way, at most 64 levels deep.
std::expected<void, PositionKeyError> split(std::string_view a, std::string_view b, std::size_t n, int level,
                                            std::vector<std::string>& out) {
    if (n == 0) return {};
    if (level >= kSplitLevels) return std::unexpected(PositionKeyNoFit{});
    auto m = between(a, b);
    if (!m) return std::unexpected(m.error());
    // Halving keeps the depth near log2 of the count: 1000 keys need ten levels. Left half,
    // middle, right half is also the order in which `out` must be filled.
    const std::size_t left = n / 2;
    if (auto e = split(a, *m, left, level + 1, out); !e) return e;
    out.push_back(*m);
    // A copy, since the next call appends to `out` and a view of a string in there could be left
    // dangling when it reallocates.
    const std::string mid = out.back();
    return split(mid, b, n - left - 1, level + 1, out);
}

}  // namespace

std::string position_key_error_text(const PositionKeyError& e) {
    if (const auto* bad = std::get_if<PositionKeyInvalid>(&e)) return "invalid position key " + bad->key;
    if (std::holds_alternative<PositionKeyOutOfOrder>(e)) return "position keys out of order";
    return "no position key fits";
}

std::expected<void, PositionKeyError> position_key_validate(std::string_view key) {
    const auto invalid = [&] { return std::unexpected(PositionKeyError(PositionKeyInvalid{shown(key)})); };
    if (key.empty() || key.size() > kMaxKeyBytes) return invalid();
    if (std::any_of(key.begin(), key.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) return invalid();
    if (!is_lower(key[0]) && !is_upper(key[0])) return invalid();
    const std::size_t ilen = integer_length(key[0]);
    if (key.size() < ilen) return invalid();
    if (std::any_of(key.begin() + 1, key.end(), [](char c) { return digit_value(c) < 0; })) return invalid();
    // With a trailing zero allowed, nothing would fit between "a0" and "a00". The zero of "a0"
    // itself belongs to the integer part and is fine.
    if (key.size() > ilen && key.back() == '0') return invalid();
    if (key == kSmallest) return invalid();
    return {};
}

std::expected<std::string, PositionKeyError> position_key_between(std::optional<std::string_view> a,
                                                                  std::optional<std::string_view> b) {
    return between(a, b);
}

std::expected<std::vector<std::string>, PositionKeyError> position_keys_between(std::optional<std::string_view> a,
                                                                                std::optional<std::string_view> b,
                                                                                std::size_t n) {
    std::vector<std::string> out;
    // Returns before the bounds are looked at, so asking for no keys succeeds even with invalid
    // ones.
    if (n == 0) return out;
    if (a && b) {
        if (auto e = split(*a, *b, n, 0, out); !e) return std::unexpected(e.error());
        return out;
    }
    out.reserve(n);
    if (!b) {
        // Each key becomes the lower bound of the next: three keys after "a5" are "a6", "a7" and
        // "a8".
        std::optional<std::string> prev = a ? std::optional<std::string>(std::string(*a)) : std::nullopt;
        for (std::size_t i = 0; i < n; ++i) {
            auto k = between(prev ? std::optional<std::string_view>(*prev) : std::nullopt, std::nullopt);
            if (!k) return std::unexpected(k.error());
            out.push_back(*k);
            prev = std::move(*k);
        }
        return out;
    }
    std::string next(*b);
    for (std::size_t i = 0; i < n; ++i) {
        auto k = between(std::nullopt, next);
        if (!k) return std::unexpected(k.error());
        out.push_back(*k);
        next = std::move(*k);
    }
    // Made from the upper bound downwards, "a4", "a3", "a2" for "a5", but callers get them in
    // ascending order.
    std::reverse(out.begin(), out.end());
    return out;
}

}  // namespace zelto
