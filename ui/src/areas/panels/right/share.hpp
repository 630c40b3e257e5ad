#pragma once
// The Share popup: a title and a status line telling where the active file stands in live
// collaboration, the one section of controls that fits, and "Export…".
#include <cstdint>
#include <optional>
#include <string>

#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto {
struct LiveSession;
}

namespace zelto::shell {

struct WindowFrame;

enum class LiveStatus : std::uint8_t { off, connecting, live, reconnecting, failed };

// The live-session record of the active file as the popup reads it.
struct ShareRecord {
    LiveStatus status = LiveStatus::off;
    std::uint32_t attempt = 0;  // reconnecting
    bool store_away = false;    // reconnecting while the server's storage is away, the server up
    std::string reason;         // failed
    struct Connection {
        bool host = false;
        std::string file;  // the file's name as the session knows it
    };
    std::optional<Connection> connection;
    bool published = false;
    struct Share {
        bool online = true;               // else on the local network
        std::optional<std::string> code;  // none: nobody else can get in now
    };
    std::optional<Share> share;
    std::uint32_t others = 0;  // people, not their tabs
    bool links_out = false;    // the server lists links of the file, which let whoever has one in
    bool publishing = false;
    bool host_quiet = false;  // live, but the host hasn't been heard from for a while
};

enum class ShareSection : std::uint8_t { start, unshared, share_codes, host, joined };
enum class ShareTone : std::uint8_t { secondary, success, danger };

struct ShareView {
    std::string title;                 // translated
    std::optional<std::string> line;   // the status line, translated and filled; none when empty
    ShareTone tone = ShareTone::secondary;
    ShareSection section = ShareSection::start;
};

// Title, status line and section for a record (first matching rule wins).
ShareView share_popup_view(const ShareRecord& record);
// "nobody else here yet", else "{n} person joined" / "{n} people joined".
std::string live_people_text(std::uint32_t others);
// The engine's text for a status ("Not in a live session", "Joining…", "Live", the reconnecting
// message, or the failure reason).
std::string live_status_text(const ShareRecord& record);

// The popup's view of a session record (failure reasons and names cleaned for display).
ShareRecord share_record_of(const zelto::LiveSession& session);

// Popup contents: title, status line, section, a separator and "Export…" (a toolkit frame must be open).
void share_menu(WindowFrame wf, UiContext& ctx);

}  // namespace zelto::shell
