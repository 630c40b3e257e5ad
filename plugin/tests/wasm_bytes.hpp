#pragma once
// Writes WebAssembly binaries byte by byte for tests: sections, vectors, LEB128 numbers and small bodies.
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace zelto::test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes uleb(std::uint64_t v) {
    Bytes out;
    do {
        std::uint8_t b = v & 0x7F;
        v >>= 7;
        if (v != 0) b |= 0x80;
        out.push_back(b);
    } while (v != 0);
    return out;
}

inline Bytes sleb(std::int64_t v) {
    Bytes out;
    for (;;) {
        const std::uint8_t b = static_cast<std::uint8_t>(v & 0x7F);
        v >>= 7;
        const bool done = (v == 0 && (b & 0x40) == 0) || (v == -1 && (b & 0x40) != 0);
        out.push_back(done ? b : static_cast<std::uint8_t>(b | 0x80));
        if (done) return out;
    }
}

inline Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline Bytes str(std::string_view s) {
    Bytes out = uleb(s.size());
    out.insert(out.end(), s.begin(), s.end());
    return out;
}

// A vector: the count, then the entries as given.
inline Bytes vec(std::initializer_list<Bytes> items) {
    Bytes out = uleb(items.size());
    for (const Bytes& i : items) out.insert(out.end(), i.begin(), i.end());
    return out;
}

inline Bytes section(std::uint8_t id, const Bytes& content) { return cat({{id}, uleb(content.size()), content}); }

inline Bytes module(std::initializer_list<Bytes> sections) {
    Bytes out = {0x00, 0x61, 0x73, 0x6D, 0x01, 0x00, 0x00, 0x00};
    for (const Bytes& s : sections) out.insert(out.end(), s.begin(), s.end());
    return out;
}

constexpr std::uint8_t kI32 = 0x7F, kI64 = 0x7E, kF32 = 0x7D, kF64 = 0x7C, kFuncref = 0x70, kExternref = 0x6F;

inline Bytes func_type(Bytes params, Bytes results) {
    return cat({{0x60}, uleb(params.size()), params, uleb(results.size()), results});
}

// A code entry: local runs as (count, type) pairs already encoded, then the instructions (the final `end`
// included by the caller).
inline Bytes body(const Bytes& locals, const Bytes& code) {
    const Bytes inner = cat({locals, code});
    return cat({uleb(inner.size()), inner});
}

// A module of one type, one function of that type with the given body, and a memory of one page.
inline Bytes one_function(const Bytes& type, const Bytes& code, bool with_memory = true) {
    return module({section(1, vec({type})), section(3, vec({{0x00}})),
                   with_memory ? section(5, vec({{0x00, 0x01}})) : Bytes{},
                   section(10, vec({body({0x00}, code)}))});
}

}  // namespace zelto::test
