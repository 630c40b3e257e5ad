/*
 * Tests a link's scheme against a short list and passes only accepted links to the host; a refused
 * one is named on the status line.
 */
#include "actions/open_link.hpp"

#include "zelto/base/ascii.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/state.hpp"

namespace zelto::shell {

std::optional<std::string> shell_link_refused_scheme(std::string_view url) {
    const auto colon = url.find(':');
    // Without a scheme the whole text is named.
    const std::string scheme = ascii_lower(url.substr(0, colon));
    if (colon != std::string_view::npos && (scheme == "http" || scheme == "https" || scheme == "mailto")) {
        // A control character could split what the opener reads.
        for (char c : url)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return scheme;
        return std::nullopt;
    }
    return scheme;
}

bool shell_open_link(UiState& ui, std::string_view url) {
    if (auto refused = shell_link_refused_scheme(url)) {
        set_status(ui, ui_tr_fmt("This link can't be opened: {scheme}", {{"scheme", *refused}}));
        return false;
    }
    // Without a host the result is false, but no message is shown.
    if (!ui.host) return false;
    ui.host->open_url(std::string(url));
    return true;
}

}  // namespace zelto::shell
