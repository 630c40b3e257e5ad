/*
 * Fills the current window with a running task's title, progress bar and Cancel button, and
 * returns true when Cancel is clicked; stopping the task is up to the caller.
 */
#include "zelto/ui/widgets/run_progress.hpp"

#include <imgui.h>

#include <string>

#include "a11y/role.hpp"
#include "host/toolkit_state.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/widgets/buttons.hpp"

namespace zelto {

bool ui_run_progress(UiContext& ctx, UiId area, std::string_view name, std::uint64_t used, std::uint64_t budget,
                     float width) {
    ui_area_set(ctx, area, ui_toolkit_window_rect());
    const std::string title = ui_tr_fmt("Running {name}", {{"name", std::string(name)}});
    ui_a11y_node(ctx, area, ui_toolkit_window_rect(), A11yRole::Dialog, title);
    ImGui::TextUnformatted(title.c_str());
    // A budget of 0 shows an empty bar instead of dividing by zero; 50 used of 200 gives 0.25.
    const float done =
        budget == 0 ? 0.0f : static_cast<float>(static_cast<double>(used) / static_cast<double>(budget));
    ImGui::ProgressBar(done, ImVec2(width, 0), "");
    ImGui::Dummy(ImVec2(0, 12 - ImGui::GetStyle().ItemSpacing.y));
    return ui_text_button(ctx, ui_tr_text("Cancel"), false, true).clicked;
}

}  // namespace zelto
