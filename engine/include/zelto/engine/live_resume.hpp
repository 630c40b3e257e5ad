#pragma once
// A hosted session outliving its host: what the recovery copy of a hosted file keeps of the session,
// and the tab recovered from it taking the session up again when it is shared.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "zelto/base/json.hpp"
#include "zelto/collab_net/net_event.hpp"

namespace zelto {

class Engine;
struct LiveSession;
struct TokenProtector;

// The session the tab hosts as far as the tab's document holds it: its identity, the last change and
// each member's last batch in that document. None for a tab that hosts nothing.
std::optional<HostResume> live_hosted_recovery_note(const Engine& e, std::uint64_t tab);
// A name the hub gave `client` in a session this app hosts; one held by two members (one person's
// two tabs) belongs to the first of them.
void live_note_member_name(LiveSession& s, const std::string& name, std::uint32_t client);
// Before a session this app just started hosting gives out its link: steps the sessions until each such
// session has its own welcome (its note can be written; at most 10 s), then `keep` writes the copy and
// note. A host killed once its link is out comes back as the same session. False when none was waiting.
bool live_keep_before_link(Engine& e, const std::function<void()>& keep);
// The tab came from such a copy: sharing it next takes the session up.
void live_tab_keep_host_resume(Engine& e, std::uint64_t tab, HostResume resume);
// The note's stored form (the token as the caller protects it), and back; none when unreadable.
Json live_host_resume_json(const HostResume& r);
std::optional<HostResume> live_host_resume_from_json(const Json& j);
// The note as text beside the copy, its token and rejoin key in protected form; none when they can't be
// protected (nothing is kept then) or the text doesn't read.
std::optional<std::string> recovery_hosted_text(const HostResume& r, const TokenProtector& tp);
std::optional<HostResume> recovery_hosted_parse(std::string_view text, const TokenProtector& tp);

}  // namespace zelto
