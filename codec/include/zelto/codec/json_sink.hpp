#pragma once
// Compact JSON text written straight into a byte sink: a growing in-memory buffer that never fails,
// or a 64 KiB buffered stream over an output whose first failure stops the write. Numbers and
// strings have one formatting for every writer; the few ways the writers differ are the form's flags.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "zelto/base/json_fwd.hpp"

namespace zelto {

class JsonTreeBuilder;

// How a sink spells what the writers leave open.
struct JsonTextForm {
    // 32-bit floats from their own value (0.3f: 0.3); off, widened to 64 bits first (0.30000001192092896)
    // as the engine's JSON values hold them.
    bool f32_shortest = true;
    // The exponent's sign always written (1e+16); off, only a minus (1e16).
    bool exponent_plus = true;
    // Binary and discarded values of a free JSON value fail the write instead of becoming null.
    bool refuse_unwritable = false;
    // Free JSON values nested deeper than this fail the write; 0: no limit.
    int max_depth = 0;
    // A number that is not finite fails the write (kJsonNonFinite) instead of becoming null, which
    // a reader would refuse.
    bool refuse_non_finite = false;
};

inline constexpr std::string_view kJsonNonFinite = "a number is not finite";

// The bytes of a buffered stream's output; an error text stops the write.
using JsonOutput = std::function<std::expected<void, std::string>(std::string_view)>;

inline constexpr std::size_t kJsonStreamBuffer = std::size_t{64} << 10;

// Text of numbers in a small fixed buffer: the length written. `out` needs kJsonNumberPlaces places
// (the text is shorter; the digits are copied in fixed-size blocks).
inline constexpr std::size_t kJsonNumberPlaces = 64;
std::size_t json_format_u64(char* out, std::uint64_t v);
std::size_t json_format_i64(char* out, std::int64_t v);
// Shortest digits that read back as the same value, nearest of several; plain from 1e-5 to below 1e16,
// `.0` on whole values, -0.0, non-finite as null.
std::size_t json_format_f64(char* out, double v, bool exponent_plus = true);
// The same from the 32-bit value, plain from 1e-6 to below 1e13.
std::size_t json_format_f32(char* out, float v, bool exponent_plus = true);
// The double that the 32-bit text of a finite `v` reads back as (0.1f: 0.1).
double json_f32_text_value(float v);

// Whether a key is written as it is: no control byte, quote or backslash in it.
bool json_key_plain(std::string_view k);

// Two lower-case hexadecimal digits per byte, in order.
std::string json_hex_text(std::span<const std::uint8_t> bytes);

class JsonSink {
public:
    // Appends to `buffer`, growing it; never fails.
    explicit JsonSink(std::string& buffer, JsonTextForm form = {});
    // Buffers up to 64 KiB and hands it to `output`; `finish` hands over the rest.
    explicit JsonSink(JsonOutput output, JsonTextForm form = {});
    // Builds the value tree that the text would read back as, with no text in between.
    explicit JsonSink(JsonTreeBuilder& tree, JsonTextForm form = {});
    JsonSink(const JsonSink&) = delete;
    JsonSink& operator=(const JsonSink&) = delete;

    const JsonTextForm& form() const { return form_; }
    bool ok() const { return error_.empty(); }
    // Stops the write with `error` unless it has already stopped.
    void fail(std::string error);
    // Hands what is buffered to the output; the first error of the whole write.
    [[nodiscard]] std::expected<void, std::string> finish();
    // Whether that error is a free value nested past the form's `max_depth`.
    bool too_deep() const { return too_deep_; }

    // Stored straight into the stream's buffer while it has room.
    void raw(std::string_view bytes) {
        if (cur_ && bytes.size() <= static_cast<std::size_t>(end_ - cur_)) {
            std::memcpy(cur_, bytes.data(), bytes.size());
            cur_ += bytes.size();
            return;
        }
        raw_slow(bytes);
    }
    void raw(char c) {
        if (cur_ != end_) {
            *cur_++ = c;
            return;
        }
        raw_slow(std::string_view(&c, 1));
    }

    void null() { raw("null"); }
    void boolean(bool v) { raw(v ? std::string_view("true") : std::string_view("false")); }
    void u64(std::uint64_t v) {
        if (!in_place([v](char* o) { return json_format_u64(o, v); })) u64_slow(v);
    }
    void i64(std::int64_t v);
    void f64(double v) {
        if (!std::isfinite(v) ||
            !in_place([v, plus = form_.exponent_plus](char* o) { return json_format_f64(o, v, plus); }))
            f64_slow(v);
    }
    void f32(float v) {
        if (!form_.f32_shortest || !std::isfinite(v) ||
            !in_place([v, plus = form_.exponent_plus](char* o) { return json_format_f32(o, v, plus); }))
            f32_slow(v);
    }
    // A string with the JSON escapes, runs without them copied whole; other bytes as they are.
    void string(std::string_view s);
    // A free JSON value: objects in byte order of keys, numbers in their own kind.
    void value(const Json& v);

    // A key that needs no escape and its colon, after the separator if any, in one append.
    void key(std::string_view k, bool comma);
    // The same for a key known to need no escape (json_key_plain), so not checked again.
    void plain_key(std::string_view k, bool comma) {
        if (cur_ && static_cast<std::size_t>(end_ - cur_) >= k.size() + 4) return put_key(k, comma);
        key(k, comma);
    }
    // A node id as a key: its digits in quotes and the colon, after the separator if any.
    void id_key(std::uint64_t id, bool comma);

private:
    // A number formatted straight into the stream's buffer while it has room for the longest.
    template <class Format>
    bool in_place(Format format) {
        if (!cur_ || static_cast<std::size_t>(end_ - cur_) < kJsonNumberPlaces) return false;
        cur_ += format(cur_);
        return true;
    }
    void put_key(std::string_view k, bool comma) {
        char* o = cur_;
        *o = ',';
        o += comma ? 1 : 0;
        *o++ = '"';
        std::memcpy(o, k.data(), k.size());
        o += k.size();
        *o++ = '"';
        *o++ = ':';
        cur_ = o;
    }
    void u64_slow(std::uint64_t v);
    void f64_slow(double v);
    void f32_slow(float v);
    void raw_slow(std::string_view bytes);
    void tree_raw(std::string_view bytes);
    template <class Format, class Tree>
    void number(Format format, Tree tree);
    void flush();
    void value_at(const Json& v, int depth);

    JsonTextForm form_;
    // The stream's buffer and the free room in it; both null for the in-memory buffer and once the
    // write has failed, so every append takes the slow road.
    std::unique_ptr<char[]> own_;
    char* cur_ = nullptr;
    char* end_ = nullptr;
    std::string* buf_ = nullptr;
    JsonOutput output_;
    std::string error_;
    bool too_deep_ = false;
    // Set for a tree: the text's fast roads are closed (no buffer), the slow ones hand over to it.
    JsonTreeBuilder* tree_ = nullptr;
};

// An open object or array: its separators and its end. Known empty at opening, it is closed at once.
class JsonFrame {
public:
    static JsonFrame object(JsonSink& s, bool known_empty = false) { return JsonFrame(s, '{', '}', known_empty); }
    static JsonFrame array(JsonSink& s, bool known_empty = false) { return JsonFrame(s, '[', ']', known_empty); }

    // The separator, the key and its colon: the sink is ready for the value.
    JsonSink& key(std::string_view k) {
        sink_.key(k, state_ == State::rest);
        state_ = State::rest;
        return sink_;
    }
    // A key known to be plain (json_key_plain).
    JsonSink& plain_key(std::string_view k) {
        sink_.plain_key(k, state_ == State::rest);
        state_ = State::rest;
        return sink_;
    }
    JsonSink& id_key(std::uint64_t id) {
        sink_.id_key(id, state_ == State::rest);
        state_ = State::rest;
        return sink_;
    }
    // The separator: the sink is ready for the element.
    JsonSink& element() {
        sep();
        return sink_;
    }
    void close() {
        if (state_ != State::empty) sink_.raw(end_);
        state_ = State::empty;
    }

private:
    enum class State : std::uint8_t { empty, first, rest };
    JsonFrame(JsonSink& s, char open, char end, bool known_empty) : sink_(s), end_(end) {
        sink_.raw(open);
        if (known_empty) {
            sink_.raw(end);
            state_ = State::empty;
        }
    }
    void sep() {
        if (state_ == State::rest) sink_.raw(',');
        state_ = State::rest;
    }

    JsonSink& sink_;
    char end_;
    State state_ = State::first;
};

}  // namespace zelto
