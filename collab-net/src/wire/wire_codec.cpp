/*
 * Turns client and server messages into bytes and back. A payload is the version byte followed by
 * the message, which the walkers Put and Take write and read field by field. A snapshot's change
 * list can be encoded once with wire_snapshot_form and then copied into messages by
 * wire_encode_server_msg_sharing. Client messages are decoded under a budget for the memory their
 * lists take, server messages with that budget left at its maximum.
 */
#include "zelto/collab_net/wire/wire_codec.hpp"

#include <fmt/format.h>

#include "wire/wire_fields.hpp"

namespace zelto {

namespace {

template <class M>
std::expected<WireBytes, CollabError> encode(const M& m, const WireSnapshotForm* form = nullptr) {
    WireBytes out;
    out.push_back(kWireVersion);
    wire_detail::Put put{out};
    put.form = form;
    put.one(m);
    // After a failure Put skips the remaining values, so one check at the end is enough, and the
    // partial bytes are dropped.
    if (put.failed) return std::unexpected(CollabError{CollabEncode{std::string(kWireSerializeFailure)}});
    return out;
}

std::unexpected<CollabError> decode_error(std::string text) {
    return std::unexpected(CollabError{CollabDecode{std::move(text)}});
}

// The frame's checks in their order: the limit, an empty payload, the version, the message, and
// nothing after it.
template <class M>
std::expected<M, CollabError> decode(std::span<const std::uint8_t> payload, std::uint64_t limit,
                                     std::uint64_t list_budget = ~std::uint64_t{0}, std::uint64_t* list_bytes = nullptr) {
    // The limit counts the version byte too.
    if (payload.size() > limit)
        return decode_error(fmt::format("message of {} bytes is over the {}-byte limit", payload.size(), limit));
    if (payload.empty()) return decode_error("empty message");
    if (payload[0] != kWireVersion) return decode_error(fmt::format("wire version {}, expected {}", payload[0], kWireVersion));
    WireReader r{payload.subspan(1)};
    wire_detail::Take take{r, std::nullopt, list_budget};
    M m;
    // A false return comes with take.error set, which is why it can be read without a check.
    if (!take.one(m)) return decode_error(std::string(wire_error_text(*take.error)));
    if (list_bytes) *list_bytes = take.list_bytes;
    if (r.left() > 0) return decode_error(fmt::format("{} bytes after the message", r.left()));
    return m;
}

}  // namespace

std::expected<WireBytes, CollabError> wire_encode_client_msg(const ClientMessage& m) { return encode(m); }
std::expected<WireBytes, CollabError> wire_encode_server_msg(const ServerMessage& m) { return encode(m); }

std::expected<WireBytes, CollabError> wire_encode_server_msg_sharing(const ServerMessage& m, const WireSnapshotForm& form) {
    return encode(m, &form);
}

std::expected<WireSnapshotForm, CollabError> wire_snapshot_form(std::shared_ptr<const std::vector<ChangeOp>> changes) {
    WireSnapshotForm form{std::move(changes), {}};
    wire_detail::Put put{form.bytes};
    // No version byte goes in, since these bytes land in the middle of a message. Put copies them
    // only where a message holds this same pointer; an equal list held elsewhere is encoded anew.
    put.one(form.changes);
    if (put.failed) return std::unexpected(CollabError{CollabEncode{std::string(kWireSerializeFailure)}});
    return form;
}

std::expected<ClientMessage, CollabError> wire_decode(std::span<const std::uint8_t> payload, std::uint64_t limit) {
    return decode<ClientMessage>(payload, limit, kWireClientListBytes);
}

std::expected<WireDecodedClient, CollabError> wire_decode_counted(std::span<const std::uint8_t> payload,
                                                                  std::uint64_t limit, std::uint64_t list_budget) {
    WireDecodedClient out;
    // On success list_bytes tells how much of list_budget the message used.
    auto m = decode<ClientMessage>(payload, limit, list_budget, &out.list_bytes);
    if (!m) return std::unexpected(std::move(m.error()));
    out.message = std::move(*m);
    return out;
}

std::expected<ServerMessage, CollabError> wire_decode_server_msg(std::span<const std::uint8_t> payload,
                                                                 std::uint64_t limit) {
    return decode<ServerMessage>(payload, limit);
}

}  // namespace zelto
