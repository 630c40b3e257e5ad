/*
 * Rewrites a JSON text so that the members of its objects stand in byte order of their keys,
 * without building a tree. It works on spans of the input: value_end finds where a value stops,
 * copy picks the way to write it, and copy_object and copy_array call copy again for what they
 * hold. Keys and plain values keep their written bytes; only the order of members changes. A false
 * result at any depth ends the whole run.
 */
#include "sorted_text.hpp"

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

namespace zelto {

namespace {

// Bounds the recursion of copy, and so the stack, on deeply nested input. The outermost value is
// at depth 0.
constexpr int kMaxDepth = 512;

// The end of the string whose opening quote is at `i`.
std::optional<std::size_t> string_end(std::string_view t, std::size_t i) {
    // A backslash takes the next character with it, so an escaped quote doesn't end the string:
    // for "a\"b" starting at 0, the quote at 3 is skipped and the result is 6, one past the
    // closing quote.
    for (std::size_t k = i + 1; k < t.size(); ++k) {
        if (t[k] == '\\') {
            ++k;
            continue;
        }
        if (t[k] == '"') return k + 1;
    }
    return std::nullopt;
}

// The end of the value at `i`: brackets matched outside strings.
std::optional<std::size_t> value_end(std::string_view t, std::size_t i) {
    if (i >= t.size()) return std::nullopt;
    if (t[i] == '"') return string_end(t, i);
    if (t[i] != '{' && t[i] != '[') {
        // A number or a word runs up to the next comma or closing bracket, or to the end of the
        // text. An empty one, as after the colon in {"a":}, is refused.
        std::size_t k = i;
        while (k < t.size() && t[k] != ',' && t[k] != '}' && t[k] != ']') ++k;
        return k == i ? std::nullopt : std::optional<std::size_t>(k);
    }
    int depth = 0;
    for (std::size_t k = i; k < t.size(); ++k) {
        const char c = t[k];
        if (c == '"') {
            auto e = string_end(t, k);
            if (!e) return std::nullopt;
            // The loop's own ++k then lands just past the closing quote, so brackets inside the
            // string are never counted.
            k = *e - 1;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (--depth == 0) return k + 1;
        }
    }
    return std::nullopt;
}

// A quoted key's bytes as the tree holds them; none for an escape the writer doesn't make.
std::optional<std::string> unescaped(std::string_view quoted) {
    std::string out;
    const std::string_view s = quoted.substr(1, quoted.size() - 2);
    for (std::size_t k = 0; k < s.size(); ++k) {
        if (s[k] != '\\') {
            out.push_back(s[k]);
            continue;
        }
        if (++k == s.size()) return std::nullopt;
        switch (s[k]) {
        case '"': out.push_back('"'); break;
        case '\\': out.push_back('\\'); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'u': {
            // Only the control characters are written as \u00xx.
            if (k + 4 >= s.size() || s.substr(k + 1, 2) != "00") return std::nullopt;
            unsigned v = 0;
            const char* end = s.data() + k + 5;
            const auto [at, ec] = std::from_chars(s.data() + k + 3, end, v, 16);
            if (ec != std::errc{} || at != end || v >= 0x80) return std::nullopt;
            out.push_back(static_cast<char>(v));
            k += 4;
            break;
        }
        default: return std::nullopt;
        }
    }
    return out;
}

// One member of an object as offsets into the input: its value spans [value, end). The key is a
// view, so the text must outlive it; only a key with an escape needs a string of its own for
// sorting.
struct Member {
    std::string_view key;  // quoted, as written
    std::string order;     // unescaped, where it differs from the written bytes
    bool escaped = false;
    std::size_t value = 0;
    std::size_t end = 0;
    std::string_view by() const { return escaped ? std::string_view(order) : key.substr(1, key.size() - 2); }
};

bool copy(std::string_view t, std::size_t i, std::size_t end, std::string& out, int depth);

// Collects all members before writing any, since the last one may sort first: {"b":1,"a":2} comes
// out as {"a":2,"b":1}. A space between members is refused, as a key must start right after the
// brace or comma.
bool copy_object(std::string_view t, std::size_t i, std::size_t end, std::string& out, int depth) {
    std::vector<Member> members;
    std::size_t k = i + 1;
    if (k < end && t[k] == '}') {
        out.append("{}");
        return k + 1 == end;
    }
    while (k < end) {
        if (t[k] != '"') return false;
        auto ke = string_end(t, k);
        if (!ke || *ke >= end || t[*ke] != ':') return false;
        Member m;
        m.key = t.substr(k, *ke - k);
        if (m.key.find('\\') != std::string_view::npos) {
            auto u = unescaped(m.key);
            if (!u) return false;
            m.order = std::move(*u);
            m.escaped = true;
        }
        m.value = *ke + 1;
        auto ve = value_end(t, m.value);
        if (!ve || *ve >= end) return false;
        m.end = *ve;
        members.push_back(std::move(m));
        if (t[*ve] == '}') {
            if (*ve + 1 != end) return false;
            break;
        }
        if (t[*ve] != ',') return false;
        k = *ve + 1;
    }
    std::stable_sort(members.begin(), members.end(), [](const Member& a, const Member& b) { return a.by() < b.by(); });
    for (std::size_t m = 1; m < members.size(); ++m)
        if (members[m - 1].by() == members[m].by()) return false;
    out.push_back('{');
    for (std::size_t m = 0; m < members.size(); ++m) {
        if (m > 0) out.push_back(',');
        out.append(members[m].key);
        out.push_back(':');
        if (!copy(t, members[m].value, members[m].end, out, depth + 1)) return false;
    }
    out.push_back('}');
    return true;
}

// Elements keep their order; they are walked one by one only because an object somewhere inside
// may need sorting.
bool copy_array(std::string_view t, std::size_t i, std::size_t end, std::string& out, int depth) {
    out.push_back('[');
    std::size_t k = i + 1;
    if (k < end && t[k] == ']') {
        out.push_back(']');
        return k + 1 == end;
    }
    while (k < end) {
        auto ve = value_end(t, k);
        if (!ve || *ve >= end) return false;
        if (!copy(t, k, *ve, out, depth + 1)) return false;
        if (t[*ve] == ']') {
            out.push_back(']');
            return *ve + 1 == end;
        }
        if (t[*ve] != ',') return false;
        out.push_back(',');
        k = *ve + 1;
    }
    return false;
}

// The value spanning [i, end).
bool copy(std::string_view t, std::size_t i, std::size_t end, std::string& out, int depth) {
    if (depth > kMaxDepth || i >= end) return false;
    const std::string_view v = t.substr(i, end - i);
    // A value with no object in it is copied whole (a string's braces only make it take the long way).
    if (v.find('{') == std::string_view::npos) {
        out.append(v);
        return true;
    }
    if (t[i] == '{') return copy_object(t, i, end, out, depth);
    if (t[i] == '[') return copy_array(t, i, end, out, depth);
    out.append(v);
    return true;
}

}  // namespace

// Appends to out and doesn't clear it. On false, out may already hold part of the result, so the
// caller can't use what was added.
bool collab_key_sorted_text(std::string_view text, std::string& out) {
    auto e = value_end(text, 0);
    // The value must fill the text: {}x ends at 2 of 3 and is refused.
    if (!e || *e != text.size()) return false;
    return copy(text, 0, text.size(), out, 0);
}

}  // namespace zelto
