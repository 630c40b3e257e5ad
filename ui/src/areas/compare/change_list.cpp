// The compare window's change list: a summary line over a scroll area of change rows, each followed by
// its property lines, and the note when the engine cut the list.
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <string>
#include <vector>

#include "widgets/common.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/compare/compare.hpp"
#include "zelto/ui/host/store.hpp"
#include "zelto/ui/i18n/fonts.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "widgets/form_rows.hpp"

namespace zelto {

using namespace widget;

namespace {

// Works immediate-mode, redrawn on each call. compare_change_list clears the hovered id, draws and
// announces one summary string, then gives the remaining space to a child window that
// compare_change_rows fills. The rows report back through two optional ids, and the clicked one
// becomes the return value. Without a snapshot the child stays empty and the summary alone tells
// the state.
void compare_change_rows(UiContext& ctx, const Tokens& t, const CompareResult& result, std::optional<NodeId>& hovered,
                 std::optional<NodeId>& clicked) {
    ImFont* font = shell::ui_font_or_current(ctx, "proportional");
    for (const LayerChange& c : result.changes) {
        const bool removed = c.change == ChangeKind::removed;
        const std::string_view tip = removed ? ui_tr_text("Removed since it was marked") : ui_tr_text("Select layer");
        const UiResult row = change_row(ctx, t, ui_id("compare_change", c.id),
                                        change_kind_byte(c.change), c.name, c.depth, c.layers, false, tip);
        if (row.hovered) hovered = c.id;
        // A removed layer still reports hover, but its click is dropped, so the caller never
        // receives its id as a layer to select.
        if (row.clicked && !removed) clicked = c.id;
        if (c.properties.empty()) continue;
        const float indent = change_row_indent(c.depth);
        // The 28 is 12 before the text plus 16 free on the right: 400 available with an indent of
        // 20 wraps at 352. The floor of 40 keeps the width positive, since ImGui takes a wrap
        // width of 0 as no wrapping.
        const float wrap = std::max(available_width() - indent - 28, 40.0f);
        for (const PropertyChange& p : c.properties) {
            // Measured with the same font, size and wrap width as the AddText call, so the
            // reserved line fits the wrapped text.
            const float h = font->CalcTextSizeA(10, FLT_MAX, wrap, p.text.data(), p.text.data() + p.text.size()).y;
            const UiRect line = alloc(available_width(), h + 4);
            painter()->AddText(font, 10, ImVec2(line.x0 + indent + 12, line.y0 + 2), col(t.text_secondary),
                               p.text.data(), p.text.data() + p.text.size(), wrap);
        }
        ImGui::Dummy(ImVec2(0, 4));
    }
    if (result.truncated)
        ui_note_text(ctx, ui_tr_fmt("Only the first {n} changed layers are listed.", {{"n", kCompareMaxChanges}}),
                     t.text_secondary, UiNoteMargins{});
}

}  // namespace

// The snapshot is tested first, so an empty list reads as no changes only when a snapshot exists.
// Zero counts are left out: 2 modified, 1 added and 0 removed join as "2 changed, 1 added".
std::string compare_change_summary(const CompareResult& result) {
    if (!result.snapshot) return std::string(ui_tr_text("Changes unknown"));
    if (result.changes.empty()) return std::string(ui_tr_text("No changes"));
    std::vector<std::string> parts;
    if (result.modified > 0) parts.push_back(ui_tr_plural("{n} changed", result.modified));
    if (result.added > 0) parts.push_back(ui_tr_plural("{n} added", result.added));
    if (result.removed > 0) parts.push_back(ui_tr_plural("{n} removed", result.removed));
    std::string joined;
    for (const std::string& p : parts) {
        if (!joined.empty()) joined += ", ";
        joined += p;
    }
    return ui_tr_plural("{n} layers · {parts}", result.changes.size(), {{"parts", joined}});
}

// Between the limits the window leaves 64 across and 96 down: a 1000 by 600 screen gives 936 by
// 504.
UiVec2 compare_window_size(UiVec2 screen) {
    return {std::clamp(screen.x - 64, 560.0f, 1120.0f), std::clamp(screen.y - 96, 320.0f, 700.0f)};
}

std::optional<NodeId> compare_change_list(UiContext& ctx, const Tokens& t, const CompareResult& result,
                                          std::optional<NodeId>& hovered) {
    hovered.reset();
    std::optional<NodeId> clicked;
    const UiRect head = alloc(available_width(), 36);
    const std::string summary = compare_change_summary(result);
    family_text_lc(ctx, "semibold", head.x0 + 16, (head.y0 + head.y1) / 2, summary, 11, t.text);
    ui_a11y_status(ctx, ui_id("compare_summary"), head, summary, {});
    // BeginChild reads the padding, so it is pushed before that call and popped once in either
    // branch.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    if (ImGui::BeginChild("compare_list", ImVec2(avail.x, std::max(1.0f, avail.y)), false,
                          ImGuiWindowFlags_NoSavedSettings)) {
        ImGui::PopStyleVar();
        // With no vertical spacing, rows and property lines touch; the 4 high Dummy after a
        // property block is then the whole gap.
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 0));
        if (result.snapshot) compare_change_rows(ctx, t, result, hovered, clicked);
        ImGui::PopStyleVar();
    } else {
        ImGui::PopStyleVar();
    }
    // ImGui needs EndChild even when BeginChild returned false.
    ImGui::EndChild();
    return clicked;
}

}  // namespace zelto
