// A hosted session's identity into the host's recovery copy and out of it again.
#include "zelto/engine/live_resume.hpp"

#include <chrono>
#include <limits>
#include <memory>
#include <thread>

#include "zelto/collab/replica.hpp"
#include "zelto/collab_net/hub/host_journal.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/live_wiring.hpp"
#include "zelto/engine/live.hpp"
#include "zelto/engine/live_state.hpp"
#include "zelto/engine/token_protect.hpp"

namespace zelto {

namespace {

// Carries a hosted session's identity into a recovery copy and back. live_hosted_recovery_note
// gathers it from the running session, or from the resume live_tab_keep_host_resume stored for the
// tab. recovery_hosted_text protects the token and rejoin key and writes JSON;
// recovery_hosted_parse undoes both steps. Reading is all or nothing: a bad required field gives
// no record, not a partly filled one. live_keep_before_link lets sessions flagged link_unkept get
// their replica and participant, within a time limit, before the caller's keep runs.
std::optional<std::uint64_t> resume_whole(const Json& j, const char* key, std::uint64_t max) {
    const auto it = j.find(key);
    // A negative or fractional number is not an unsigned one, so -1 and 2.5 count as missing and
    // aren't converted.
    if (it == j.end() || !it->is_number_unsigned()) return std::nullopt;
    const auto v = it->get<std::uint64_t>();
    if (v > max) return std::nullopt;
    return v;
}

std::optional<std::string> resume_text(const Json& j, const char* key) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

}  // namespace

std::optional<HostResume> live_hosted_recovery_note(const Engine& e, std::uint64_t tab) {
    for (const auto& [id, s] : e.live_state().sessions) {
        // The replica supplies the sequence number and the participant tells a guest from the
        // host, so a session without either is passed over.
        if (s.tab != tab || !s.hosted || !s.replica || !s.participant || s.participant->guest) continue;
        if (!live_status_active(s.status)) continue;
        // The stored record supplies what the lines below don't replace, such as file, token and
        // port. Sequence, members, names and keys come from the session as it is now.
        HostResume r = *s.hosted;
        r.seq = s.replica->seq;
        r.members = s.member_batches;
        r.names = s.member_names;
        r.keys = s.member_keys;
        const auto& ls = e.live_state();
        // A tab with its own entry uses that journal, and the common one serves tabs without an
        // entry. Where both have a key, the journal's client replaces the session's.
        const auto own = ls.host_journals.find(tab);
        if (const auto& journal = own != ls.host_journals.end() ? own->second : ls.host_journal)
            for (auto& [key, client] : journal->keys()) r.keys.insert_or_assign(key, client);
        // The next id lies above the host's and those of the recorded members: host 1 with members
        // 2 and 5 gives 6. At the top of the 32-bit range it stays there, as adding one would wrap
        // to 0.
        std::uint32_t top = r.host_client;
        for (const auto& [client, last] : r.members) top = std::max(top, client);
        r.next_client = top == std::numeric_limits<std::uint32_t>::max() ? top : top + 1;
        return r;
    }
    // Recovered and not shared again yet: the next copy keeps what the last one had.
    if (const auto it = e.live_state().host_resumes.find(tab); it != e.live_state().host_resumes.end() && it->second)
        return *it->second;
    return std::nullopt;
}

bool live_keep_before_link(Engine& e, const std::function<void()>& keep) {
    // With for_welcome, a flagged session holds things up until it has both replica and
    // participant; without it, the flag alone is enough.
    const auto waiting = [&](bool for_welcome) {
        for (const auto& [id, s] : e.live_state().sessions)
            if (s.link_unkept && (!for_welcome || !s.replica || !s.participant)) return true;
        return false;
    };
    // With no flagged session, keep isn't called and the answer is false.
    if (!waiting(false)) return false;
    // The hub is in this process: its welcome takes moments, even on a loaded machine.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The loop steps the background work itself and sleeps 2 ms when a step returns false. After
    // ten seconds it gives up, and keep runs all the same.
    while (waiting(true) && std::chrono::steady_clock::now() < deadline) {
        if (!live_background_step(e)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        live_sync_now(e);
    }
    if (keep) keep();
    // The flags fall after keep has returned, so code that reads them during keep still finds them
    // set.
    for (auto& [id, s] : engine_live(e).sessions) s.link_unkept = false;
    return true;
}

void live_note_member_name(LiveSession& s, const std::string& name, std::uint32_t client) {
    if (!s.hosted || name.empty()) return;
    // A name seen with several clients keeps the lowest id: 7 and then 4 stores 4, and a later 9
    // changes nothing.
    const auto [it, fresh] = s.member_names.try_emplace(name, client);
    if (!fresh) it->second = std::min(it->second, client);
}

void live_tab_keep_host_resume(Engine& e, std::uint64_t tab, HostResume resume) {
    // A newer resume takes the place of the tab's older one. The record is const behind a shared
    // pointer, so whoever still holds the old one sees no change.
    engine_live(e).host_resumes[tab] = std::make_shared<const HostResume>(std::move(resume));
}

Json live_host_resume_json(const HostResume& r) {
    Json members = Json::array();
    // Pairs are written as two-element arrays because JSON object keys must be strings and client
    // ids are numbers.
    for (const auto& [client, last] : r.members) members.push_back(Json::array({client, last}));
    Json names = Json::array();
    for (const auto& [name, client] : r.names) names.push_back(Json::array({name, client}));
    Json keys = Json::array();
    for (const auto& [key, client] : r.keys) keys.push_back(Json::array({key, client}));
    Json out{{"file", r.file},
             {"token", r.token},
             {"session", r.session},
             {"seq", r.seq},
             {"host", r.host_client},
             {"next", r.next_client},
             {"members", std::move(members)},
             {"names", std::move(names)},
             {"keys", std::move(keys)},
             {"port", r.port},
             {"local", r.local_share},
             {"network", r.network}};
    // An empty rejoin key is left out, and the reader accepts a record without one.
    if (!r.rejoin_key.empty()) out["key"] = r.rejoin_key;
    return out;
}

std::optional<HostResume> live_host_resume_from_json(const Json& j) {
    if (!j.is_object()) return std::nullopt;
    constexpr std::uint64_t u32 = std::numeric_limits<std::uint32_t>::max();
    constexpr std::uint64_t u64 = std::numeric_limits<std::uint64_t>::max();
    auto file = resume_text(j, "file");
    auto token = resume_text(j, "token");
    auto session = resume_whole(j, "session", u64);
    auto seq = resume_whole(j, "seq", u64);
    auto host = resume_whole(j, "host", u32);
    auto next = resume_whole(j, "next", u32);
    // These limits match the narrower fields filled below, so the casts lose nothing: port 65536
    // is refused and doesn't become 0.
    auto port = resume_whole(j, "port", 65535);
    const auto local = j.find("local");
    const auto network = j.find("network");
    const auto members = j.find("members");
    if (!file || !token || !session || !seq || !host || !next || !port || local == j.end() || !local->is_boolean() ||
        network == j.end() || !network->is_boolean() || members == j.end() || !members->is_array())
        return std::nullopt;
    if (file->empty() || token->empty()) return std::nullopt;
    HostResume r;
    r.file = std::move(*file);
    r.token = std::move(*token);
    // Copies from before rejoin keys have none: the resumed hub makes a new one.
    if (auto key = resume_text(j, "key")) r.rejoin_key = std::move(*key);
    r.session = *session;
    r.seq = *seq;
    r.host_client = static_cast<std::uint32_t>(*host);
    r.next_client = static_cast<std::uint32_t>(*next);
    r.port = static_cast<std::uint16_t>(*port);
    r.local_share = local->get<bool>();
    r.network = network->get<bool>();
    for (const Json& m : *members) {
        // One malformed pair refuses the whole record, so a member isn't dropped unnoticed.
        if (!m.is_array() || m.size() != 2 || !m[0].is_number_unsigned() || !m[1].is_number_unsigned()) return std::nullopt;
        const auto client = m[0].get<std::uint64_t>();
        if (client > u32) return std::nullopt;
        // If a client is listed twice, the last entry counts.
        r.members[static_cast<std::uint32_t>(client)] = m[1].get<std::uint64_t>();
    }
    // Copies from before names were kept have none: their members are named afresh.
    if (const auto names = j.find("names"); names != j.end() && names->is_array()) {
        // A "names" value that isn't an array is treated like a missing one, but a bad entry
        // inside an array refuses the record.
        for (const Json& n : *names) {
            if (!n.is_array() || n.size() != 2 || !n[0].is_string() || !n[1].is_number_unsigned() ||
                n[1].get<std::uint64_t>() > u32)
                return std::nullopt;
            // Here the first of two entries with the same name stays, unlike the members above.
            r.names.emplace(n[0].get<std::string>(), static_cast<std::uint32_t>(n[1].get<std::uint64_t>()));
        }
    }
    // Copies from before keys were kept have none: a member back with a new id is then told apart afresh.
    if (const auto keys = j.find("keys"); keys != j.end() && keys->is_array()) {
        for (const Json& k : *keys) {
            if (!k.is_array() || k.size() != 2 || !k[0].is_string() || !k[1].is_number_unsigned() ||
                k[1].get<std::uint64_t>() > u32)
                return std::nullopt;
            r.keys.emplace(k[0].get<std::string>(), static_cast<std::uint32_t>(k[1].get<std::uint64_t>()));
        }
    }
    return r;
}

std::optional<std::string> recovery_hosted_text(const HostResume& r, const TokenProtector& tp) {
    // The session's token lets anyone in: it is kept only in its protected form.
    if (!tp.protect) return std::nullopt;
    auto sealed = tp.protect(r.token);
    if (!sealed) return std::nullopt;
    // The protected texts go into a copy, so the caller's record keeps its usable token.
    HostResume kept = r;
    kept.token = std::move(*sealed);
    if (!r.rejoin_key.empty()) {
        // The rejoin key follows the same rule as the token: if it can't be protected, no text is
        // made at all.
        auto key = tp.protect(r.rejoin_key);
        if (!key) return std::nullopt;
        kept.rejoin_key = std::move(*key);
    }
    return live_host_resume_json(kept).dump();
}

std::optional<HostResume> recovery_hosted_parse(std::string_view text, const TokenProtector& tp) {
    const Json j = json_parse_or_discarded(text);
    if (j.is_discarded()) return std::nullopt;
    auto r = live_host_resume_from_json(j);
    // Without an unprotect function the protected token can't be used, so there is no record to
    // give back.
    if (!r || !tp.unprotect) return std::nullopt;
    auto token = tp.unprotect(r->token);
    // The JSON reader's check for an empty token saw the protected form, so the opened one is
    // checked again.
    if (!token || token->empty()) return std::nullopt;
    r->token = std::move(*token);
    // A missing rejoin key is accepted, but one that is present and can't be opened refuses the
    // record.
    if (!r->rejoin_key.empty()) {
        auto key = tp.unprotect(r->rejoin_key);
        if (!key || key->empty()) return std::nullopt;
        r->rejoin_key = std::move(*key);
    }
    return r;
}

}  // namespace zelto
