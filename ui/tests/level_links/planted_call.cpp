// A source that calls into the areas and into the shell, linked as if it were part of each level by the
// planted programs of ui/CMakeLists.txt: tests/level_links_check_test.sh has the levels below refuse it. The two
// functions are declared here, as a source would that reached them without their headers.
#include <cstdint>
#include <optional>
#include <string>

namespace zelto::shell {

struct UiState;
std::optional<std::uint64_t> live_open_session_id(const UiState& ui, std::uint64_t window);
std::string main_window_title(const UiState& ui);

std::string planted_call_up(const UiState& ui);
// Kept although nothing calls it: a link that drops unused sections (the precompiled header's) would drop it
// and its calls with it, and link.
[[gnu::used, gnu::retain]] std::string planted_call_up(const UiState& ui) {
    const std::optional<std::uint64_t> session = live_open_session_id(ui, 0);
    return main_window_title(ui) + (session ? "*" : "");
}

}  // namespace zelto::shell
