#pragma once
// Reading the live-session wire form back: a cursor over received bytes and the readers of its
// value kinds, each failing with one fixed text. Nothing is reserved from a count before the bytes
// that count promises are there.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/codec/change_codec.hpp"
#include "zelto/codec/change_wire.hpp"

namespace zelto {

inline constexpr std::string_view kWireEndOfData = "Hit the end of buffer, expected more data";
inline constexpr std::string_view kWireBadVarint = "Found a varint that didn't terminate within its bytes";
inline constexpr std::string_view kWireBadBool = "Found a bool that wasn't 0 or 1";
inline constexpr std::string_view kWireBadText = "Tried to parse invalid utf-8";
inline constexpr std::string_view kWireBadOption = "Found an Option discriminant that wasn't 0 or 1";
inline constexpr std::string_view kWireRejected = "The bytes held a value that its type doesn't allow";

// Room reserved ahead for a list: never more than this many bytes of elements.
inline constexpr std::size_t kWireListReserveBytes = std::size_t{1} << 20;

// The one place a wire failure is made from its text, and read back.
WireError wire_error(std::string_view text);
std::string_view wire_error_text(const WireError& e);

template <class T>
using WireResult = std::expected<T, WireError>;

struct WireReader {
    std::span<const std::uint8_t> bytes;
    std::size_t pos = 0;
    // A created layer's kind and props are taken as their bytes came (valid UTF-8, no JSON check, no
    // compact form asked): for a snapshot whose one reader reads each of them by its type, which
    // refuses what the check would (collab_doc_from_snapshot), so the text is read once, not twice.
    bool creates_read_by_type = false;
    std::size_t left() const { return bytes.size() - pos; }
};

[[nodiscard]] WireResult<std::uint64_t> wire_take_varint_u64(WireReader& r);
[[nodiscard]] WireResult<std::uint32_t> wire_take_varint_u32(WireReader& r);
[[nodiscard]] WireResult<std::uint8_t> wire_take_byte(WireReader& r);
[[nodiscard]] WireResult<bool> wire_take_bool(WireReader& r);
// The option marker: true when a value follows.
[[nodiscard]] WireResult<bool> wire_take_option(WireReader& r);
[[nodiscard]] WireResult<double> wire_take_f64(WireReader& r);
[[nodiscard]] WireResult<std::string> wire_take_text(WireReader& r);
[[nodiscard]] WireResult<std::vector<std::uint8_t>> wire_take_bytes(WireReader& r);
// A JSON value from its compact text: one value, only blanks after it, nesting below 128 levels.
[[nodiscard]] WireResult<Json> wire_take_json(WireReader& r);
// The same checks, the value kept as its text with the blanks around it dropped.
[[nodiscard]] WireResult<CompactJson> wire_take_compact_json(WireReader& r);
[[nodiscard]] WireResult<NodeProp> wire_take_node_prop(WireReader& r);
[[nodiscard]] WireResult<DocKey> wire_take_doc_key(WireReader& r);
[[nodiscard]] WireResult<Entry> wire_take_entry(WireReader& r);
[[nodiscard]] WireResult<ChangeOp> wire_take_change_op(WireReader& r);
[[nodiscard]] WireResult<std::vector<ChangeOp>> wire_take_change_list(WireReader& r);

// How many elements of `elem_size` bytes to reserve for a list of `count`.
std::size_t wire_list_reserve(std::uint64_t count, const WireReader& r, std::size_t elem_size);

// A list: its count, then `count` elements read by `take`, reserving as above.
template <class T, class Take>
WireResult<std::vector<T>> wire_take_list(WireReader& r, Take&& take) {
    auto count = wire_take_varint_u64(r);
    if (!count) return std::unexpected(std::move(count.error()));
    std::vector<T> out;
    out.reserve(wire_list_reserve(*count, r, sizeof(T)));
    for (std::uint64_t i = 0; i < *count; ++i) {
        auto v = take(r);
        if (!v) return std::unexpected(std::move(v.error()));
        out.push_back(std::move(*v));
    }
    return out;
}

}  // namespace zelto
