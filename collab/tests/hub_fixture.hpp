#pragma once
// A hub over a small document with a fixed session id, and the hellos and batches of its clients.
#include "store_fixture.hpp"

#include "zelto/base/json.hpp"
#include "zelto/codec/json_text.hpp"
#include "zelto/collab/hub.hpp"

namespace zelto::test {

inline constexpr std::uint64_t kSession = 0x5E55'1011;

inline Hello hello(std::string name, std::string version = "0.5.1 signals hosting") {
    Hello h;
    h.name = std::move(name);
    h.color = "#0D99FF";
    h.version = std::move(version);
    return h;
}
inline Hello rejoin_hello(std::uint32_t client, std::uint64_t seq, std::uint64_t session = kSession) {
    Hello h = hello("Back");
    h.rejoin = HelloRejoin{session, seq, client};
    return h;
}

inline HubDoc hub_of(Document doc, HubLimits limits = {}) {
    return collab_hub_new(std::move(doc), limits, [] { return kSession; });
}

// The id the hub gave, or 0 when refused.
inline std::uint32_t join(HubDoc& hub, Hello h, Access access = Access::edit, bool vouched = false) {
    Admission a = collab_hub_admit(hub, h, access, vouched);
    const auto* ok = std::get_if<Admitted>(&a);
    return ok ? ok->client_id : 0;
}

inline std::string refusal(const Admission& a) {
    const auto* r = std::get_if<Refused>(&a);
    return r ? r->reason : "admitted";
}

inline Json json(std::string_view text) { return *codec_parse_json(text); }

inline ChangeCreate rect_create(NodeId id, NodeId parent, std::string key) {
    return ChangeCreate{id, json(R"({"type":"rectangle"})"), parent, std::move(key), {}};
}

inline ClientMessage batch(std::vector<ChangeOp> changes, std::uint64_t batch_id, std::uint64_t base_seq = 0) {
    return ClientChanges{std::move(changes), base_seq, batch_id};
}

template <class T>
const T& only_message(const std::vector<OutgoingMessage>& out) {
    EXPECT_EQ(out.size(), 1U);
    return std::get<T>(out.at(0).message);
}

}  // namespace zelto::test
