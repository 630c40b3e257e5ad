// The banner over a branch tab's canvas: the branch, whose file it is, and "Review and merge".
#include <imgui.h>

#include <fmt/format.h>

#include "compare/draw.hpp"
#include "widgets/common.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/branch_ui/branch_ui.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/state/versions.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "widgets/floating_bar.hpp"
#include "zelto/ui/state/window_tab.hpp"

namespace zelto::shell {

using namespace widget;

// Draws the banner's single row and returns true only for a click on an active branch's button. A
// merged or archived branch still shows the button, with `active` false.
bool branch_banner_body(UiContext& ctx, std::string_view name, UiColor text, UiColor secondary, bool active,
                        std::string_view file) {
    // Only the horizontal gap changes. The pop below must be reached on every path, so no return
    // may come between the two.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, ImGui::GetStyle().ItemSpacing.y));
    const std::string quoted = fmt::format("“{}”", name);
    const std::string of = active ? ui_tr_fmt("Branch of {file}", {{"file", file}})
                                  : ui_tr_fmt("Branch of {file} · merged or archived", {{"file", file}});
    // Which branch this tab is, for a reader: its name, then whose branch it is.
    dev_banner_title(ctx, ui_id("branch_banner_name"), quoted, text, of, secondary);
    ImGui::SameLine();
    // With the spacing of 8 on either side, the gap before the button is 8 + 4 + 8 = 20, and the
    // row is at least 24 high.
    ImGui::Dummy(ImVec2(4, 24));
    ImGui::SameLine();
    const bool clicked = ui_text_button(ctx, ui_tr_text("Review and merge"), true, active).clicked && active;
    ImGui::PopStyleVar();
    return clicked;
}

void show_branch_banner(WindowFrame wf, UiContext& ctx, UiRect canvas) {
    UiState& ui = wf.app;
    const DocTab* tab = wf.tab();
    if (!tab || !tab->branch) return;
    if (tab->focused_frame || tab->version_preview || wf.win.versions->branch_review) return;
    // Looked up by id in each frame instead of kept: once the file's own tab is closed or has no
    // document, the banner just isn't drawn.
    const DocTab* main = nullptr;
    for (const DocTab& t : ui_engine(ui).tabs())
        if (t.id == tab->branch->file_tab) main = &t;
    if (!main || !main->document) return;
    const BranchRecord* record = nullptr;
    for (const BranchRecord& b : main->branches)
        if (b.id == tab->branch->branch) record = &b;
    if (!record) return;
    const Tokens t = ui_tokens(ctx).value_or(ui_tokens_light());
    // Copies, so opening the review below doesn't depend on pointers into the tabs and their
    // branch lists.
    const std::string name = record->name, file = main->document->name, id = record->id;
    const bool active = record->state == BranchState::active;
    const std::uint64_t main_tab = main->id;
    const std::uint8_t clicked = ui_floating_bar(ctx, "branch_banner", canvas, [&](UiContext& c) {
        return static_cast<std::uint8_t>(branch_banner_body(c, name, t.text, t.text_secondary, active, file));
    });
    // Opened after the bar is done, not from inside its body. The review gets the branch's id
    // together with the id of the tab holding the main file.
    if (clicked) branch_review_open_for(wf, id, main_tab);
}

}  // namespace zelto::shell
