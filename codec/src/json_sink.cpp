/*
 * Writes JSON through one set of calls into one of three targets: a caller's string, a fixed
 * buffer drained through an output callback, or a tree builder. The calls for keys and numbers
 * first try to write straight into the stream's buffer when it has room, and otherwise go through
 * the tree builder or the raw byte path. The first error sticks: it clears the buffer pointers, so
 * later calls fall through to the paths that test ok() and do nothing. A stream needs finish() at
 * the end, since bytes still in the buffer reach the callback only on a flush.
 */
#include "zelto/codec/json_sink.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "zelto/codec/codec_error.hpp"
#include "zelto/codec/json_tree_build.hpp"

namespace zelto {

namespace {

constexpr char kHex[] = "0123456789abcdef";

}  // namespace

// Two digits per byte, high half first: the byte 0x0a becomes "0a". Empty input gives an empty
// string.
std::string json_hex_text(std::span<const std::uint8_t> bytes) {
    std::string out(bytes.size() * 2, '0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out[2 * i] = kHex[bytes[i] >> 4];
        out[2 * i + 1] = kHex[bytes[i] & 15];
    }
    return out;
}

// Only the address of the string is kept, so it must outlive the sink. Text is appended after
// whatever it already holds.
JsonSink::JsonSink(std::string& buffer, JsonTextForm form) : form_(form), buf_(&buffer) {}

// cur_ and end_ are computed from own_, so own_ must stay declared before them in the class:
// members are initialised in declaration order.
JsonSink::JsonSink(JsonOutput output, JsonTextForm form)
    : form_(form), own_(new char[kJsonStreamBuffer]), cur_(own_.get()), end_(own_.get() + kJsonStreamBuffer),
      output_(std::move(output)) {}

JsonSink::JsonSink(JsonTreeBuilder& tree, JsonTextForm form) : form_(form), tree_(&tree) {}

// The first error wins and later ones are dropped. An empty message is replaced so that a failure
// still carries text.
void JsonSink::fail(std::string error) {
    if (!ok()) return;
    error_ = error.empty() ? std::string("write failed") : std::move(error);
    cur_ = end_ = nullptr;
}

void JsonSink::raw_slow(std::string_view bytes) {
    if (!ok()) return;
    if (tree_) return tree_raw(bytes);
    if (buf_) {
        buf_->append(bytes);
        return;
    }
    // The stream: fill the buffer, hand it over, go on with the rest.
    while (!bytes.empty() && ok()) {
        // If the buffer is already full, room is 0, nothing is copied and the flush makes space.
        // If that flush fails, ok() ends the loop and the remaining bytes are dropped.
        auto room = static_cast<std::size_t>(end_ - cur_);
        auto n = std::min(room, bytes.size());
        std::memcpy(cur_, bytes.data(), n);
        cur_ += n;
        bytes.remove_prefix(n);
        if (cur_ == end_) flush();
    }
}

// What reaches the raw road of a tree: the brackets and separators of the frames and the literals.
void JsonSink::tree_raw(std::string_view bytes) {
    // Commas are dropped because the tree needs no separators, and both closing brackets map to
    // the same close().
    if (bytes.size() == 1) {
        switch (bytes[0]) {
            case '{': return tree_->open(true);
            case '[': return tree_->open(false);
            case '}':
            case ']': return tree_->close();
            case ',': return;
            default: return tree_->refuse();
        }
    }
    if (bytes == "null") return tree_->value(Json(nullptr));
    if (bytes == "true") return tree_->value(Json(true));
    if (bytes == "false") return tree_->value(Json(false));
    // Several brackets can arrive in one piece, such as "[]", which becomes open(false) and then
    // close(). Brackets ahead of a refused byte have already been passed on.
    for (char c : bytes) {
        switch (c) {
            case '{': tree_->open(true); break;
            case '[': tree_->open(false); break;
            case '}':
            case ']': tree_->close(); break;
            case ',': break;
            // Text that isn't a value's: the tree can't stand for it.
            default: return tree_->refuse();
        }
    }
}

void JsonSink::flush() {
    if (!output_ || !ok() || cur_ == own_.get()) return;
    auto r = output_(std::string_view(own_.get(), static_cast<std::size_t>(cur_ - own_.get())));
    // Rewound before the result is checked: fail() sets cur_ to null, and a rewind after it would
    // switch the direct buffer writes back on.
    cur_ = own_.get();
    if (!r) fail(std::move(r.error()));
}

std::expected<void, std::string> JsonSink::finish() {
    flush();
    if (!ok()) return std::unexpected(error_);
    return {};
}

namespace {

// Whether any byte of `w` is a control byte, a quote or a backslash.
bool word_needs_escape(std::uint64_t w) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
    auto zero_byte = [](std::uint64_t x) { return (x - kOnes) & ~x & kHigh; };
    // Subtracting 0x20 from a byte below it sets its high bit (0x1f gives 0xff), while "& ~w"
    // leaves out bytes from 0x80 up, so UTF-8 passes. The XORs turn a quote or backslash into a
    // zero byte. A borrow can mark a neighbouring byte wrongly, but only when a lower byte is a
    // real hit, so the answer for the whole word is exact.
    return (((w - kOnes * 0x20) & ~w & kHigh) | zero_byte(w ^ (kOnes * '"')) | zero_byte(w ^ (kOnes * '\\'))) != 0;
}

// Whether a key needs the string rule: a word at a time, the last word overlapping the one before.
bool key_needs_escape(std::string_view k) {
    const char* p = k.data();
    const std::size_t n = k.size();
    // Shorter keys can't fill an 8-byte load, so they are checked byte by byte.
    if (n < 8) {
        bool bad = false;
        for (char ch : k) {
            auto c = static_cast<unsigned char>(ch);
            bad |= c < 0x20 || c == '"' || c == '\\';
        }
        return bad;
    }
    std::uint64_t w;
    bool bad = false;
    // Stops before the last full word, which the load below covers: 13 bytes are read at offsets 0
    // and 5, 8 bytes only at 0.
    for (std::size_t i = 0; i + 8 < n; i += 8) {
        std::memcpy(&w, p + i, 8);
        bad |= word_needs_escape(w);
    }
    std::memcpy(&w, p + n - 8, 8);
    return bad || word_needs_escape(w);
}

}  // namespace

bool json_key_plain(std::string_view k) { return !key_needs_escape(k); }

// The 4 bytes of room beyond the key are for the comma, two quotes and colon.
void JsonSink::key(std::string_view k, bool comma) {
    // Keys come from the tables and need no escape: checked, then copied whole straight into the
    // stream's buffer; the rare other key is written by the string rule.
    if (cur_ && static_cast<std::size_t>(end_ - cur_) >= k.size() + 4 && !key_needs_escape(k)) return put_key(k, comma);
    if (tree_) {
        if (ok()) tree_->key(k);
        return;
    }
    if (comma) raw(',');
    string(k);
    raw(':');
}

void JsonSink::id_key(std::uint64_t id, bool comma) {
    if (cur_ && static_cast<std::size_t>(end_ - cur_) >= kJsonNumberPlaces + 4) {
        // The comma is stored either way; without one, o stays put and the opening quote
        // overwrites it.
        char* o = cur_;
        *o = ',';
        o += comma ? 1 : 0;
        *o++ = '"';
        o += json_format_u64(o, id);
        *o++ = '"';
        *o++ = ':';
        cur_ = o;
        return;
    }
    char b[kJsonNumberPlaces + 4];
    b[0] = ',';
    b[1] = '"';
    const std::size_t n = json_format_u64(b + 2, id);
    if (tree_) {
        if (ok()) tree_->key(std::string_view(b + 2, n));
        return;
    }
    b[n + 2] = '"';
    b[n + 3] = ':';
    // The comma is skipped by starting one byte later: id 42 gives 6 bytes with it and 5 without.
    raw(std::string_view(b + (comma ? 0 : 1), n + (comma ? 4 : 3)));
}

// Numbers are formatted straight into the stream's buffer while it has room for the longest; a tree
// takes the value the text would read back as.
template <class Format, class Tree>
void JsonSink::number(Format format, Tree tree) {
    if (cur_ && static_cast<std::size_t>(end_ - cur_) >= kJsonNumberPlaces) {
        cur_ += format(cur_);
        return;
    }
    if (tree_) {
        if (ok()) tree_->value(tree());
        return;
    }
    // Reached for a string target, a nearly full stream or a failed sink. The number is formatted
    // aside so that raw() can split it across a flush.
    char b[kJsonNumberPlaces];
    raw(std::string_view(b, format(b)));
}

void JsonSink::u64_slow(std::uint64_t v) {
    number([v](char* o) { return json_format_u64(o, v); }, [v] { return Json(v); });
}
void JsonSink::i64(std::int64_t v) {
    // The text of a whole number reads back unsigned unless it has a sign.
    number([v](char* o) { return json_format_i64(o, v); }, [v] { return json_int(v); });
}
void JsonSink::f64_slow(double v) {
    if (form_.refuse_non_finite && !std::isfinite(v)) return fail(std::string(kJsonNonFinite));
    number([v, plus = form_.exponent_plus](char* o) { return json_format_f64(o, v, plus); },
           [v] { return std::isfinite(v) ? Json(v) : Json(nullptr); });
}
void JsonSink::f32_slow(float v) {
    if (form_.refuse_non_finite && !std::isfinite(v)) return fail(std::string(kJsonNonFinite));
    // Widening first gives the digits of the double: 0.1f becomes about 0.100000001490116.
    if (!form_.f32_shortest) return f64(static_cast<double>(v));
    number([v, plus = form_.exponent_plus](char* o) { return json_format_f32(o, v, plus); },
           [v] { return std::isfinite(v) ? Json(json_f32_text_value(v)) : Json(nullptr); });
}

void JsonSink::string(std::string_view s) {
    if (tree_) {
        if (ok()) tree_->string(s);
        return;
    }
    raw('"');
    // Start of the bytes not yet written. Plain stretches go out whole: for a"b the loop writes a
    // and the escaped quote, and the call after it writes b.
    std::size_t run = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        raw(s.substr(run, i - run));
        run = i + 1;
        switch (c) {
            case '"': raw("\\\""); break;
            case '\\': raw("\\\\"); break;
            case '\b': raw("\\b"); break;
            case '\t': raw("\\t"); break;
            case '\n': raw("\\n"); break;
            case '\f': raw("\\f"); break;
            case '\r': raw("\\r"); break;
            default: {
                const char esc[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
                raw(std::string_view(esc, sizeof esc));
            }
        }
    }
    raw(s.substr(run));
    raw('"');
}

void JsonSink::value(const Json& v) { value_at(v, 0); }

void JsonSink::value_at(const Json& v, int depth) {
    if (!ok()) return;
    // The root is depth 0 and scalars count too: with a limit of 2, [[1]] passes and [[[1]]] fails
    // at the 1. A limit of 0 or less turns the check off.
    if (form_.max_depth > 0 && depth > form_.max_depth) {
        too_deep_ = true;
        return fail(std::string(kCodecRecursionLimit));
    }
    switch (v.type()) {
        case Json::value_t::null: return null();
        case Json::value_t::boolean: return boolean(v.get<bool>());
        case Json::value_t::number_unsigned: return u64(v.get<std::uint64_t>());
        case Json::value_t::number_integer: return i64(v.get<std::int64_t>());
        case Json::value_t::number_float: return f64(v.get<double>());
        case Json::value_t::string: return string(v.get_ref<const std::string&>());
        case Json::value_t::array: {
            auto a = JsonFrame::array(*this, v.empty());
            // After a failure the loop still visits the remaining elements, but each nested call
            // returns at once.
            for (const auto& e : v) a.element().value_at(e, depth + 1);
            return a.close();
        }
        case Json::value_t::object: {
            // The value's objects are ordered maps: iteration is already in byte order of the keys.
            auto o = JsonFrame::object(*this, v.empty());
            for (auto it = v.begin(); it != v.end(); ++it) o.key(it.key()).value_at(it.value(), depth + 1);
            return o.close();
        }
        case Json::value_t::binary:
        case Json::value_t::discarded:
            // These kinds become null unless the form asks for an error.
            if (form_.refuse_unwritable) return fail("the value has no JSON text");
            return null();
    }
}

}  // namespace zelto
