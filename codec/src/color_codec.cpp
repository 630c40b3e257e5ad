#include "zelto/codec/color_codec.hpp"

#include <cmath>
#include <fmt/format.h>

#include "zelto/codec/content.hpp"
#include "zelto/codec/json_reader.hpp"

namespace zelto {

namespace {

constexpr std::string_view kColorRepr = "ColorRepr";
constexpr std::string_view kColorKeys[] = {"r", "g", "b", "a"};

// The same walk over a value tree and over buffered content; a tree never repeats a key.
template <class F>
void each_entry(const Json& v, F&& f) {
    for (auto it = v.begin(); it != v.end(); ++it) f(std::string_view(it.key()), *it);
}
template <class F>
void each_entry(const Content& c, F&& f) {
    for (const auto& [k, v] : c.entries) f(std::string_view(k), v);
}
template <class F>
void each_item(const Json& v, F&& f) {
    for (const auto& e : v) f(e);
}
template <class F>
void each_item(const Content& c, F&& f) {
    for (const auto& e : c.items) f(e);
}
std::size_t item_count(const Json& v) { return v.size(); }
std::size_t item_count(const Content& c) { return c.items.size(); }

// A component from any JSON number, beyond the 32-bit range infinite; nothing for another kind.
std::optional<float> component(const FoundValue& f) {
    using K = FoundValue::Kind;
    if (f.kind != K::u64 && f.kind != K::i64 && f.kind != K::f64) return std::nullopt;
    auto r = codec_read_f32(f, F32Range::widen);
    return r ? *r : 0.0f;
}

float normalise(float v) {
    if (!std::isfinite(v)) return 0;
    return v < 0 ? 0.0f : (v > 1 ? 1.0f : v);
}

Color normalised(const float (&c)[4]) { return Color{normalise(c[0]), normalise(c[1]), normalise(c[2]), normalise(c[3])}; }

// The object form: r, g, b numbers, a optional; a repeated or non-number component, or a missing
// r, g or b, does not fit. Other members are ignored.
template <class V>
std::optional<Color> object_form(const V& v) {
    float c[4] = {0, 0, 0, 1};
    bool seen[4] = {false, false, false, false};
    bool fits = true;
    each_entry(v, [&](std::string_view k, const auto& e) {
        for (std::size_t i = 0; i < 4; ++i) {
            if (k != kColorKeys[i]) continue;
            auto n = component(codec_found(e));
            if (seen[i] || !n) fits = false;
            else c[i] = *n;
            seen[i] = true;
        }
    });
    if (!fits || !seen[0] || !seen[1] || !seen[2]) return std::nullopt;
    return normalised(c);
}

template <class V>
CodecResult<Color> read_color(const V& v) {
    const FoundValue f = codec_found(v);
    switch (f.kind) {
        case FoundValue::Kind::map:
            if (auto c = object_form(v)) return *c;
            break;
        case FoundValue::Kind::sequence: {
            float c[4] = {0, 0, 0, 1};
            std::size_t n = 0;
            bool numbers = true;
            each_item(v, [&](const auto& e) {
                auto x = component(codec_found(e));
                if (!x) numbers = false;
                else if (n < 4) c[n] = *x;
                ++n;
            });
            if (!numbers) break;
            if (item_count(v) != 3 && item_count(v) != 4)
                return std::unexpected(CodecError(CodecErrorKind::wrong_length, "colour arrays have 3 or 4 components"));
            return normalised(c);
        }
        case FoundValue::Kind::string: {
            if (auto c = doc_parse_color(f.s)) return *c;
            return std::unexpected(CodecError(CodecErrorKind::bad_value, fmt::format("not a colour: {}", f.s)));
        }
        default: break;
    }
    return std::unexpected(codec_untagged(kColorRepr));
}

// The object as a writer gives it: the four components as numbers with no blanks, keys in byte
// order (a, b, g, r) as compact text with sorted keys has them, or r, g, b, a as this program writes
// them. Each key is matched as its bytes stand and each number read where it is, not through the
// general walk's key lookups and tokens. Nothing, perhaps part taken, for anything else.
std::optional<Color> written_form(JsonReader& r) {
    static constexpr std::string_view kSorted[] = {"\"a\":", ",\"b\":", ",\"g\":", ",\"r\":"};
    static constexpr std::size_t kSortedSlot[] = {3, 2, 1, 0};
    static constexpr std::string_view kWritten[] = {"\"r\":", ",\"g\":", ",\"b\":", ",\"a\":"};
    static constexpr std::size_t kWrittenSlot[] = {0, 1, 2, 3};
    const std::string_view t = r.text().substr(r.offset());
    if (t.size() < 3 || (t[2] != 'a' && t[2] != 'r') || !r.take_object_open()) return std::nullopt;
    const bool sorted = t[2] == 'a';
    const auto& keys = sorted ? kSorted : kWritten;
    const auto& slots = sorted ? kSortedSlot : kWrittenSlot;
    float c[4];
    for (std::size_t k = 0; k < 4; ++k) {
        FoundValue n;
        if (!r.take_literal(keys[k]) || !r.take_number(n)) return std::nullopt;
        auto x = component(n);
        if (!x) return std::nullopt;
        c[slots[k]] = *x;
    }
    if (!r.take_object_close()) return std::nullopt;
    return normalised(c);
}

// The object and array forms read in one pass, numbers only; anything else, or any fault, gives
// nothing and the caller takes the value whole by the general rule.
std::optional<Color> quick_text(JsonReader& r) {
    float c[4] = {0, 0, 0, 1};
    auto number = [&](float& out) {
        auto tok = r.token();
        if (!tok) return false;
        auto n = component(*tok);
        if (!n) return false;
        out = *n;
        return true;
    };
    bool first = true;
    const int open = r.peek();
    if (open == '{') {
        const auto start = r.mark();
        if (auto w = written_form(r)) return w;
        r.rewind(start);
        if (!r.begin_object()) return std::nullopt;
        bool seen[4] = {false, false, false, false};
        std::string_view key;
        for (;;) {
            auto more = r.next_key(first, key);
            if (!more) return std::nullopt;
            if (!*more) break;
            std::size_t i = 0;
            while (i < 4 && key != kColorKeys[i]) ++i;
            if (!r.colon()) return std::nullopt;
            if (i == 4) {
                if (!r.skip(true)) return std::nullopt;
                continue;
            }
            if (seen[i] || !number(c[i])) return std::nullopt;
            seen[i] = true;
        }
        if (!seen[0] || !seen[1] || !seen[2]) return std::nullopt;
        return normalised(c);
    }
    if (open == '[') {
        if (!r.begin_array()) return std::nullopt;
        std::size_t n = 0;
        for (;; ++n) {
            auto more = r.next_element(first);
            if (!more) return std::nullopt;
            if (!*more) break;
            if (n == 4 || !number(c[n])) return std::nullopt;
        }
        if (n != 3 && n != 4) return std::nullopt;
        return normalised(c);
    }
    return std::nullopt;
}

}  // namespace

CodecResult<Color> json_de_color_e(const Json& v) { return read_color(v); }
CodecResult<Color> json_de_color_c_e(const Json& v) { return read_color(v); }
CodecResult<Color> json_de_color_content(const Content& c) { return read_color(c); }

CodecResult<Color> json_de_color_f(JsonReader& r) {
    const auto start = r.mark();
    if (auto c = quick_text(r)) return *c;
    r.rewind(start);
    auto content = r.buffer();
    if (!content) return std::unexpected(std::move(content.error()));
    auto c = read_color(*content);
    if (!c) return std::unexpected(r.error_taken(c.error()));
    return c;
}

CodecResult<Color> json_de_color_obj_c_e(const Json& v) {
    if (!v.is_object()) return std::unexpected(codec_invalid_type(v, "struct Obj"));
    float c[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < 4; ++i) {
        auto it = v.find(std::string(kColorKeys[i]));
        if (it == v.end()) {
            if (i < 3) return std::unexpected(codec_missing_field(kColorKeys[i]).within(kColorKeys[i]));
            continue;
        }
        auto n = component(codec_found(*it));
        if (!n) return std::unexpected(codec_invalid_type(*it, "f32"));
        c[i] = *n;
    }
    return Color{c[0], c[1], c[2], c[3]};
}

Json json_ser_color_e(const Color& c) {
    Json o = Json::object();
    codec_put(o, "a", json_f32(c.a));
    codec_put(o, "b", json_f32(c.b));
    codec_put(o, "g", json_f32(c.g));
    codec_put(o, "r", json_f32(c.r));
    return o;
}

void json_text_color(JsonSink& s, const Color& c) {
    auto o = JsonFrame::object(s);
    o.plain_key("r").f32(c.r);
    o.plain_key("g").f32(c.g);
    o.plain_key("b").f32(c.b);
    o.plain_key("a").f32(c.a);
    o.close();
}

}  // namespace zelto
