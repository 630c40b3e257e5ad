// zelto-run: answers newline-delimited JSON control requests from standard input with one engine
// holding one new empty document; one reply line per request on standard output, and nothing
// else there: the log goes to standard error. Between requests it runs the engine's live sessions.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "zelto/base/file_io.hpp"
#include "zelto/collab_net/link/net_link.hpp"
#include "zelto/engine/control_requests.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/live.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/render/image_decode.hpp"

namespace {

// Answers one line; false when the channel ends with it.
bool answer(zelto::Engine& engine, std::string_view line) {
    using namespace zelto;
    std::optional<std::string> token;
    // Read anew per request, as the program's server does.
    if (const char* t = std::getenv("ZELTO_CONTROL_TOKEN")) token = t;
    ControlOutcome out = control_handle_line(engine, line, token);
    if (out.reply) {
        std::cout << *out.reply << '\n';
        std::cout.flush();
    }
    return out.what != ControlLine::close;
}

}  // namespace

int main() {
    using namespace zelto;
    std::ios::sync_with_stdio(false);
    // A file-size limit fails the write with an error reply instead of ending the process.
    file_size_limit_signal_ignore();
    // Before any logger is made: the engine's named loggers copy the default one's sinks.
    spdlog::set_default_logger(spdlog::stderr_color_mt("zelto-run"));
    Engine engine = engine_new_with_document(new_empty_document("Untitled"));
    engine.context->image_profile_reader = render_read_image_profile_name;
    // The link wakes nobody: the loop below looks at its events at least every 16 ms.
    engine.live_state.link = std::make_shared<NetLink>([] {});
    ControlFramer framer;
    char buf[65536];
    for (;;) {
        std::string_view line;
        ControlFramer::Next next = framer.next(line);
        if (next == ControlFramer::Next::line) {
            if (!answer(engine, line)) return 0;
            continue;
        }
        if (next == ControlFramer::Next::too_large) {
            std::cout << control_reply_error(nullptr, "message too large") << '\n';
            return 0;
        }
        // Sessions are served while no request comes: else their inbox would only fill.
        pollfd in{0, POLLIN, 0};
        const int ready = ::poll(&in, 1, 16);
        live_background_step(engine);
        live_sync_now(engine);
        if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
        ssize_t n = ::read(0, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        framer.feed(std::string_view(buf, static_cast<std::size_t>(n)));
    }
    // A last line without its LF is still a request.
    if (framer.mid_line()) answer(engine, framer.rest());
    return 0;
}
