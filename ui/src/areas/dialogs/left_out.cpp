// The list of what the last file opened, imported or exported left out, kind by kind with how many
// times each was met: opened from the toast's Details button or the File menu, so the warnings can be
// read after the toast has gone.
#include <imgui.h>

#include <fmt/format.h>

#include "dialogs/window.hpp"
#include "zelto/ui/actions/files.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/labels.hpp"

namespace zelto::shell {

void left_out_dialog_show(WindowFrame wf, UiContext& ctx, const Tokens& t) {
    const UiState& ui = wf.app;
    if (!ui.left_out || ui.left_out->kinds.empty()) {
        wf.win.dialogs.left_out_open = false;
        return;
    }
    const LeftOutList& list = *ui.left_out;
    bool done = false;
    const bool open =
        dialog_window(ctx, t, {std::string(ui_tr_text("What was left out")), "left_out", DialogAnchor::Centre, 420, false, true, true},
                      [&] {
                          ui_wrapped_label(ui_tr_plural("{file}: {n} kinds of content were left out", list.kinds.size(),
                                                        {{"file", list.file}}),
                                           t.text_secondary)(ctx);
                          ImGui::Dummy(ImVec2(0, 6));
                          // The counts in a column of their own, right-aligned, the kinds' texts wrapping beside it.
                          constexpr float kCountColumn = 44;
                          for (const std::string& warning : list.kinds) {
                              const LeftOutKind kind = left_out_kind(warning);
                              const std::string count = fmt::format("{}\u00d7", kind.count);
                              const float x = ImGui::GetCursorPosX();
                              ImGui::SetCursorPosX(x + kCountColumn - 8 - ImGui::CalcTextSize(count.c_str()).x);
                              ui_label_small(ctx, count, t.text_secondary);
                              ImGui::SameLine(x + kCountColumn, 0);
                              ui_wrapped_label(kind.text, t.text)(ctx);
                          }
                          ImGui::Dummy(ImVec2(0, 10));
                          done = ui_text_button(ctx, ui_tr_text("Close"), true, true).clicked;
                      });
    if (!open || done) wf.win.dialogs.left_out_open = false;
}

}  // namespace zelto::shell
