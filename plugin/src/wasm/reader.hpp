#pragma once
// Reads the primitive encodings of a WebAssembly binary within a limit. Every read checks the limit first; the
// first failure is kept with its byte offset and later ones are ignored, so callers just return false.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "zelto/plugin/wasm/module.hpp"

namespace zelto::wasm {

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : data_(bytes.data()), end_(bytes.size()) {}

    const std::uint8_t* data() const { return data_; }
    std::size_t pos() const { return pos_; }
    std::size_t end() const { return end_; }
    std::size_t remaining() const { return end_ - pos_; }
    bool at_end() const { return pos_ == end_; }
    // Narrows the readable bytes to [pos, limit); returns the old limit for `set_end`.
    std::size_t limit_to(std::size_t limit) {
        const std::size_t old = end_;
        end_ = limit;
        return old;
    }
    void set_end(std::size_t end) { end_ = end; }
    // Back to a position already read (at most the limit).
    void seek(std::size_t pos) { pos_ = pos; }

    bool fail(std::string_view text) { return fail_at(pos_, text); }
    bool fail_at(std::size_t at, std::string_view text);
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    std::size_t error_at() const { return error_at_; }

    bool byte(std::uint8_t& out) {
        if (pos_ >= end_) return fail("unexpected end");
        out = data_[pos_++];
        return true;
    }
    bool peek(std::uint8_t& out) {
        if (pos_ >= end_) return fail("unexpected end");
        out = data_[pos_];
        return true;
    }
    bool skip(std::size_t n);
    // Most numbers in a body take one byte: those are read here, the rest by the full decoder.
    bool u32(std::uint32_t& out) {
        if (pos_ < end_ && data_[pos_] < 0x80) {
            out = data_[pos_++];
            return true;
        }
        return u32_long(out);
    }
    bool s32(std::int32_t& out) {
        if (pos_ < end_ && data_[pos_] < 0x80) {
            const std::uint8_t b = data_[pos_++];
            out = (b & 0x40) != 0 ? static_cast<std::int32_t>(b) - 0x80 : b;
            return true;
        }
        return s32_long(out);
    }
    bool s33(std::int64_t& out);
    bool s64(std::int64_t& out);
    bool fixed32(std::uint32_t& out);
    bool fixed64(std::uint64_t& out);
    // A vector length whose entries take at least `min_bytes` each: refused before anything is allocated when
    // the bytes that remain cannot hold them.
    bool count(std::uint32_t& out, std::size_t min_bytes = 1);
    // A name: a byte vector holding well-formed UTF-8.
    bool name(std::string& out);
    bool value_type(WasmType& out);
    bool ref_type(WasmType& out);

private:
    bool u32_long(std::uint32_t& out);
    bool s32_long(std::int32_t& out);
    bool leb(unsigned bits, bool is_signed, std::uint64_t& out);

    const std::uint8_t* data_;
    std::size_t pos_ = 0;
    std::size_t end_;
    std::string error_;
    std::size_t error_at_ = 0;
};

bool is_value_type_byte(std::uint8_t b);
bool is_num_type(WasmType t);
bool is_ref_type(WasmType t);

}  // namespace zelto::wasm
