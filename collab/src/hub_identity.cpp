// A member's proof of its install's key, and the person that key makes it.
#include <utility>

#include "zelto/collab/hub.hpp"
#include "zelto/collab/identity.hpp"

namespace zelto {

namespace {

Refused identity_refused(std::string text) { return Refused{std::move(text), RefusalKind::identity}; }

}  // namespace

std::expected<std::optional<std::string>, Refused> collab_identity_check(std::string_view nonce, std::uint64_t session,
                                                                       std::uint32_t client, const Identify& proof,
                                                                       std::string_view file, const IdentityHere& here) {
    // A proof that names no place could have been made for any host that passed this one's nonce on. One
    // made over this very TLS connection was made for this host, by whatever name it was dialled.
    const bool this_channel = here.channel && !here.channel->empty() && proof.channel == here.channel;
    const auto named_here = [&](std::string_view host) {
        return collab_identity_host_is(here.hosts, host, here.port) ||
               (here.loopback && collab_identity_host_is({"localhost"}, host, here.port));
    };
    const auto elsewhere = [&](std::string text) -> std::expected<std::optional<std::string>, Refused> {
        // Where the hub can't tell its own names, or a forwarder on this machine passed the proof on, the
        // key is nobody's: the member goes on as one without.
        const bool forwarded_here = here.from_loopback && proof.host && collab_identity_host_loopback(*proof.host);
        if (!here.strict || forwarded_here) return std::optional<std::string>{};
        return std::unexpected(identity_refused(std::move(text)));
    };
    if (!proof.host || (!this_channel && !named_here(*proof.host))) return elsewhere("this identity proof was made for another host");
    const IdentityPlace place{*proof.host, proof.channel.value_or("")};
    if (here.channel && *here.channel != place.channel) return elsewhere("this identity proof was made over another connection");
    const std::string_view public_key = collab_bytes_text(proof.public_key);
    if (!collab_identity_verify(public_key, collab_bytes_text(proof.signature), collab_identity_payload(nonce, session, client, file, place)))
        return std::unexpected(identity_refused("this identity proof doesn't hold"));
    return collab_identity_fingerprint(public_key);
}

std::expected<std::vector<OutgoingMessage>, Refused> collab_hub_identify(HubDoc& hub, std::uint32_t client,
                                                                        const Identify& proof, std::string_view file,
                                                                        const IdentityHere& here) {
    const auto record = hub.clients.find(client);
    if (record == hub.clients.end() || !hub.joined.contains(client))
        return std::unexpected(identity_refused("no identity proof was asked of this connection"));
    // Used once: the same proof said again, or one copied from another connection, signs no nonce of this one.
    const std::string nonce = std::exchange(record->second.identity_nonce, {});
    if (nonce.empty()) return std::unexpected(identity_refused("no identity proof was asked of this connection"));
    auto key = collab_identity_check(nonce, hub.session, client, proof, file, here);
    if (!key) return std::unexpected(std::move(key.error()));
    if (!*key) return std::vector<OutgoingMessage>{};
    return collab_hub_take_key(hub, client, **key);
}

std::vector<OutgoingMessage> collab_hub_take_key(HubDoc& hub, std::uint32_t client, const std::string& fingerprint) {
    const auto record = hub.clients.find(client);
    if (record == hub.clients.end() || fingerprint.empty()) return {};
    record->second.key = fingerprint;
    const std::uint32_t was = collab_hub_person(hub, client);
    const auto known = hub.key_persons.find(fingerprint);
    if (known == hub.key_persons.end()) {
        hub.key_persons.emplace(fingerprint, was);
        return std::vector<OutgoingMessage>{};
    }
    const std::uint32_t person = collab_hub_person(hub, known->second);
    if (person == was) return std::vector<OutgoingMessage>{};
    // One that asked for no name is the guest that person was: the "Guest N" given it on this
    // connection, before the proof, is only the first one free.
    const std::string named = record->second.asked_name.empty()
                                  ? collab_hub_given_guest_name(hub, person).value_or("")
                                  : record->second.asked_name;
    // What it was given as itself (names, tabs proved by its secret) is the proved person's.
    if (person == client) hub.persons.erase(client);
    else hub.persons[client] = person;
    for (auto& [other, of] : hub.persons)
        if (of == was) of = person;
    for (auto& [name, of] : hub.names)
        if (of == was) of = person;
    for (auto& [key, of] : hub.key_persons)
        if (of == was) of = person;
    return collab_hub_rename(hub, client, named);
}

}  // namespace zelto
