#pragma once
// One wire message: the version byte, then one client or server message in the compact binary
// encoding. Pure functions: nothing is logged or kept, so every thread may call them at once.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/codec/change_wire.hpp"
#include "zelto/collab/collab_error.hpp"
#include "zelto/collab/messages.hpp"

namespace zelto {

inline constexpr std::uint8_t kWireVersion = 1;
inline constexpr std::uint32_t kWireProtocol = 2;

// The encoder's one failure: a JSON value inside the message that has no text.
inline constexpr std::string_view kWireSerializeFailure = "The message holds a value that can't be written";

// A client message's lists may decode to at most this many bytes of elements (a batch the store
// takes, 500,000 changes, fits with room); past it the message fails with kWireListsTooLarge.
inline constexpr std::uint64_t kWireClientListBytes = std::uint64_t{128} << 20;
inline constexpr std::string_view kWireListsTooLarge = "The message's lists hold more than one message may";

struct WireDecodedClient {
    ClientMessage message;
    // The memory the message's list elements take, for budgets that count what is held.
    std::uint64_t list_bytes = 0;
};

[[nodiscard]] std::expected<WireBytes, CollabError> wire_encode_client_msg(const ClientMessage& m);
[[nodiscard]] std::expected<WireBytes, CollabError> wire_encode_server_msg(const ServerMessage& m);
// A list of changes as the wire has it (its count, then each change). Long lists are written in
// pieces of `piece` changes side by side and joined in order, the same bytes as one after another.
// False when a change can't be written.
inline constexpr std::size_t kWireChangesPiece = 2048;
[[nodiscard]] bool wire_write_change_list_e(WireBytes& out, const std::vector<ChangeOp>& changes, std::string& scratch,
                                            std::size_t piece = kWireChangesPiece);
// A snapshot's changes as a welcome writes them, written once for all the welcomes that share them.
struct WireSnapshotForm {
    std::shared_ptr<const std::vector<ChangeOp>> changes;
    WireBytes bytes;
};
[[nodiscard]] std::expected<WireSnapshotForm, CollabError> wire_snapshot_form(std::shared_ptr<const std::vector<ChangeOp>> changes);
// As wire_encode_server_msg; a welcome carrying `form`'s changes takes their written form from it,
// any other message is written in full.
[[nodiscard]] std::expected<WireBytes, CollabError> wire_encode_server_msg_sharing(const ServerMessage& m, const WireSnapshotForm& form);
// `limit` counts the whole payload, the version byte included; the caller chooses it.
[[nodiscard]] std::expected<ClientMessage, CollabError> wire_decode(std::span<const std::uint8_t> payload,
                                                                    std::uint64_t limit);
// As wire_decode, with the list budget the caller chooses and what the lists took.
[[nodiscard]] std::expected<WireDecodedClient, CollabError> wire_decode_counted(std::span<const std::uint8_t> payload,
                                                                              std::uint64_t limit,
                                                                              std::uint64_t list_budget);
[[nodiscard]] std::expected<ServerMessage, CollabError> wire_decode_server_msg(std::span<const std::uint8_t> payload,
                                                                               std::uint64_t limit);

}  // namespace zelto
