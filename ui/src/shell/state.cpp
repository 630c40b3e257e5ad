/*
 * Builds the state the interface starts from and supplies a host for when none is given. That host
 * does none of the work asked of it: each call adds a line to its warnings, and the file pickers
 * return no path. The rest are small helpers that gather region rectangles over a frame and swap
 * one window's state for another's.
 */
#include "zelto/ui/shell/state.hpp"

#include <algorithm>
#include <fmt/format.h>

#include "zelto/ui/comments/state.hpp"
#include "zelto/ui/host/worker_failures.hpp"
#include "zelto/ui/shell/layers_state.hpp"
#include "zelto/ui/shell/versions_state.hpp"

namespace zelto::shell {

std::optional<std::filesystem::path> ShellHostUnavailable::pick_open_file(const std::string& title,
                                                                          const std::vector<std::string>&) {
    warnings.push_back(fmt::format("file dialog not available: {}", title));
    return std::nullopt;
}

std::optional<std::filesystem::path> ShellHostUnavailable::pick_save_file(const std::string& title, const std::string&,
                                                                          const std::vector<std::string>&) {
    warnings.push_back(fmt::format("file dialog not available: {}", title));
    return std::nullopt;
}

void ShellHostUnavailable::open_url(const std::string& url) {
    warnings.push_back(fmt::format("browser not available: {}", url));
}

void ShellHostUnavailable::save_prefs(const Prefs&) { warnings.push_back("preferences file not available"); }

void ShellHostUnavailable::log_warning(std::string_view target, std::string_view line) {
    warnings.push_back(fmt::format("{}: {}", target, line));
}

// Grows the area to cover each rectangle recorded. The first is taken as it is, since a union with
// the unset rectangle could stretch the area to cover that too. (10, 10, 20, 20) followed by (15,
// 5, 30, 18) gives (10, 5, 30, 20).
void region_area_record(RegionArea& area, UiRect rect) {
    if (!area.present) {
        area.rect = rect;
        area.present = true;
        return;
    }
    area.rect.x0 = std::min(area.rect.x0, rect.x0);
    area.rect.y0 = std::min(area.rect.y0, rect.y0);
    area.rect.x1 = std::max(area.rect.x1, rect.x1);
    area.rect.y1 = std::max(area.rect.y1, rect.y1);
}

void a11y_regions_next_frame(A11yRegions& known, A11yRegions& recording) {
    // Copied before the reset, so readers get the finished frame's regions while the new frame
    // records from empty.
    known = recording;
    recording = A11yRegions{};
}

// Defaulted out of line, so code that creates, moves or destroys a WindowUi does not need the full
// types its members own.
WindowUi::WindowUi() = default;
WindowUi::WindowUi(WindowUi&&) noexcept = default;
WindowUi& WindowUi::operator=(WindowUi&&) noexcept = default;
WindowUi::~WindowUi() = default;

WindowUi window_state_default() { return WindowUi{}; }

UiState new_ui_state(Engine engine, std::unique_ptr<ShellHost> host) {
    UiState ui;
    ui.engine = std::move(engine);
    ui.window = window_state_default();
    // A null host is replaced, so ui.host is set on return.
    ui.host = host ? std::move(host) : std::make_unique<ShellHostUnavailable>();
    ui.worker_failures = std::make_shared<WorkerFailures>();
    return ui;
}

// References to ui.window stay valid but see the other state afterwards; a second call with the
// same argument swaps back.
void window_ui_exchange(UiState& ui, WindowUi& other) { std::swap(ui.window, other); }

}  // namespace zelto::shell
