#pragma once
// The live-session wire form of a change list, byte for byte: unsigned LEB128 integers, texts and
// lists with their lengths in front, one-byte option markers and variant indexes, and JSON values
// as their compact text. `collab.diff` encodes a list only to count its bytes.
#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "zelto/codec/change_codec.hpp"
#include "zelto/codec/codec_error.hpp"
#include "zelto/codec/json_sink.hpp"

namespace zelto {

using WireBytes = std::vector<std::uint8_t>;
// Where a list's value failed ("[2].value") and why, in the codec's terms.
using WireError = CodecError;

// The variant indices of the wire's enumerations, written out rather than taken from the order of
// the C++ alternatives.
inline constexpr std::uint32_t kWireChangeCreate = 0, kWireChangeSet = 1, kWireChangeDelete = 2,
                               kWireChangeSetDoc = 3, kWireChangePut = 4, kWireChangeRemove = 5;
inline constexpr std::uint32_t kWireEntryStyle = 0, kWireEntryComment = 1, kWireEntryCollection = 2,
                               kWireEntryVariable = 3, kWireEntryDevSnapshot = 4, kWireEntryImage = 5;
inline constexpr std::uint32_t kWireNodePropCount = 44, kWireDocKeyCount = 15;


void wire_write_varint_e(WireBytes& out, std::uint64_t v);
void wire_write_text_e(WireBytes& out, std::string_view text);
void wire_write_node_prop_e(WireBytes& out, NodeProp p);
void wire_write_doc_key_e(WireBytes& out, DocKey k);
void wire_write_entry_e(WireBytes& out, const Entry& e);
// The value's compact JSON text, as a text. Fails only for a value that has no JSON text.
[[nodiscard]] std::expected<void, WireError> wire_write_json_value_e(WireBytes& out, const Json& v);
// The same, the text made in `scratch` first: a writer of many values passes one, so the texts
// don't each take their own allocation.
[[nodiscard]] std::expected<void, WireError> wire_write_json_value_e(WireBytes& out, const Json& v, std::string& scratch);
[[nodiscard]] std::expected<void, WireError> wire_write_change_op_e(WireBytes& out, const ChangeOp& c);
[[nodiscard]] std::expected<void, WireError> wire_write_change_op_e(WireBytes& out, const ChangeOp& c, std::string& scratch);
[[nodiscard]] std::expected<void, WireError> wire_encode_change_list_e(WireBytes& out, const std::vector<ChangeOp>& list);

// The `bytes` of `collab.diff`: the encoded list plus the message's version byte.
[[nodiscard]] std::expected<std::uint64_t, WireError> wire_change_list_size(const std::vector<ChangeOp>& list);

// Compact JSON text of the wire: no whitespace, keys in the object's order, integers in decimal,
// floats in their shortest round-trip form with a point or an exponent (2.0, 0.1, 1e-7, 1e16),
// control characters escaped, everything else as its UTF-8 bytes.
[[nodiscard]] std::expected<void, WireError> wire_json_compact_text(std::string& out, const Json& v);
std::string wire_float_text(double v);
// The form in which a record's typed writers give the text `wire_json_compact_text` gives for the
// record's value tree: 32-bit floats widened first, as the tree holds them.
[[nodiscard]] JsonTextForm wire_tree_text_form();
// A string literal: the quotation mark and backslash escaped, \b \f \n \r \t, other control
// characters as \u00xx in lower-case hexadecimal.
void wire_json_string(std::string& out, std::string_view s);

}  // namespace zelto
