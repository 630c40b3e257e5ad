// The right column of the branch review: the conflicts with a choice of side each, then the changes on
// the branch and on main, every row a change row; rows outside the view only take their height.
#include <imgui.h>

#include <algorithm>
#include <cfloat>

#include <fmt/format.h>

#include "compare/draw.hpp"
#include "widgets/common.hpp"
#include "zelto/ui/branch_ui/branch_ui.hpp"
#include "zelto/ui/compare/compare.hpp"
#include "zelto/ui/host/store.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "widgets/form_rows.hpp"
#include "zelto/ui/widgets/labels.hpp"

namespace zelto::shell {

namespace {

using namespace widget;

// What the person did in this frame, gathered from every section. A later row overwrites an
// earlier one, and both stay empty when nothing was touched.
struct ListOut {
    std::optional<ReviewAction> action;
    std::optional<NodeId> hovered;
};

void section_header(UiContext& ctx, const Tokens& t, std::string_view title, std::size_t count) {
    const UiRect r = alloc(available_width(), 32);
    family_text_lc(ctx, "semibold", r.x0 + 16, (r.y0 + r.y1) / 2, fmt::format("{} · {}", title, count), 11, t.text);
}

// Whether a block from y0 to y1 (screen) can be seen in the scroll area.
bool visible(float y0, float y1) {
    // Both the clip rectangle and the given heights are in screen coordinates. A block that only
    // touches the edge counts as visible: one from 100 to 140 is drawn when the view starts at
    // 140.
    const ImVec2 c0 = ImGui::GetWindowDrawList()->GetClipRectMin(), c1 = ImGui::GetWindowDrawList()->GetClipRectMax();
    return y1 >= c0.y && y0 <= c1.y;
}

// `picks` maps a conflict's key to the side kept, true for main and false for the branch. A key
// that is missing leaves both choices unmarked.
void conflicts(UiContext& ctx, const Tokens& t, const BranchReview& review, const std::map<std::string, bool>& picks,
               std::optional<NodeId> shown, ListOut& out) {
    if (review.conflicts.empty()) return;
    section_header(ctx, t, ui_tr_text("Conflicts"), review.conflicts.size());
    const float choice_h = ImGui::GetFrameHeight();
    for (std::size_t i = 0; i < review.conflicts.size(); ++i) {
        const BranchConflict& c = review.conflicts[i];
        std::string text;
        if (c.deleted_by == ReviewSideName::branch) text = ui_tr_fmt("{name} · deleted on the branch", {{"name", c.name}});
        else if (c.deleted_by == ReviewSideName::main) text = ui_tr_fmt("{name} · deleted on main", {{"name", c.name}});
        else text = c.name + " · " + c.property;
        // The test of `c.id` comes first because two empty optionals are equal: without it, a
        // conflict with no layer would be marked whenever no layer is shown.
        const UiResult row = change_row(ctx, t, ui_id("review_conflict", c.key), 2, text, 0, 1,
                                        c.id && c.id == shown, ui_tr_text("Changed on both sides: keep one"));
        if (row.hovered) out.hovered = c.id;
        if (row.clicked && c.id) out.action = ReviewAction{ReviewAction::Kind::ShowLayer, *c.id, {}, false};
        const auto pick = picks.find(c.key);
        for (bool main : {false, true}) {
            const UiRect line = alloc(available_width(), choice_h);
            // The place after the reserved line is kept, the radio is drawn 28 to the right inside
            // that line, and the cursor is put back, so the inset doesn't move what follows.
            const ImVec2 after = ImGui::GetCursorScreenPos();
            ImGui::SetCursorScreenPos(ImVec2(line.x0 + 28, line.y0));
            const std::string label =
                ui_elide(fmt::format("{}: {}", main ? ui_tr_text("Main") : ui_tr_text("Branch"), main ? c.main : c.branch),
                         200, 11);
            // Both choices may carry the same label, so each needs its own id: conflict 3 uses 6
            // for the branch and 7 for main.
            ImGui::PushID(static_cast<int>(i * 2 + (main ? 1 : 0)));
            // The pick is only reported to the caller; `picks` itself isn't changed here.
            if (ui_radio(ctx, pick != picks.end() && pick->second == main, label))
                out.action = ReviewAction{ReviewAction::Kind::Pick, 0, c.key, main};
            ImGui::PopID();
            ImGui::SetCursorScreenPos(after);
        }
        ImGui::Dummy(ImVec2(0, 6));
    }
    ui_divider(ctx);
}

void side(UiContext& ctx, const Tokens& t, std::string_view title, const ReviewSide& s, std::optional<NodeId> shown,
          std::string_view salt, ListOut& out) {
    section_header(ctx, t, title, s.layers.size() + s.document.size());
    if (s.layers.empty() && s.document.empty()) ui_note_label(ctx, ui_tr_text("None."), t.text_secondary);
    ImFont* font = ImGui::GetFont();
    for (const LayerChange& c : s.layers) {
        // Depths 0 and 1 both give level 0, 4 gives 3, and 9 is capped at 6. The test for zero
        // keeps the subtraction from going below it.
        const std::uint64_t level = std::min<std::uint64_t>(c.depth > 0 ? c.depth - 1 : 0, 6);
        const float indent = change_row_indent(level);
        // Deep rows in a narrow column still get 40 to wrap in. With 300 available and an indent
        // of 48, the text wraps at 224.
        const float wrap = std::max(available_width() - indent - 28, 40.0f);
        // The row and its property lines as one block: drawn only when some of it can be seen.
        float block = kChangeRowHeight;
        // This sum must match what the drawing below takes up, or the list would jump as rows
        // scroll in and out. Two one-line properties, each 10 high, add 14 + 14 + 4 = 32 to the
        // row's height.
        for (const PropertyChange& p : c.properties)
            block += font->CalcTextSizeA(10, FLT_MAX, wrap, p.text.data(), p.text.data() + p.text.size()).y + 4;
        if (!c.properties.empty()) block += 4;
        const float top = ImGui::GetCursorScreenPos().y;
        if (!visible(top, top + block)) {
            ImGui::Dummy(ImVec2(0, block));
            continue;
        }
        // The same layer can be changed on both sides, so the salt keeps the ids of its two rows
        // apart.
        const UiResult row = change_row(ctx, t, ui_id("review_change", c.id, salt), change_kind_byte(c.change), c.name, level,
                                        c.layers, shown == c.id, ui_tr_text("Show this layer"));
        if (row.hovered) out.hovered = c.id;
        if (row.clicked) out.action = ReviewAction{ReviewAction::Kind::ShowLayer, c.id, {}, false};
        for (const PropertyChange& p : c.properties) {
            const float h = font->CalcTextSizeA(10, FLT_MAX, wrap, p.text.data(), p.text.data() + p.text.size()).y;
            const UiRect line = alloc(available_width(), h + 4);
            painter()->AddText(font, 10, ImVec2(line.x0 + indent + 12, line.y0 + 2), col(t.text_secondary),
                               p.text.data(), p.text.data() + p.text.size(), wrap);
        }
        if (!c.properties.empty()) ImGui::Dummy(ImVec2(0, 4));
    }
    // These rows have no property lines, so their height is fixed. Their ids come from the
    // position in the list and the salt.
    for (std::size_t i = 0; i < s.document.size(); ++i) {
        const DocChange& d = s.document[i];
        const float top = ImGui::GetCursorScreenPos().y;
        if (!visible(top, top + kChangeRowHeight)) {
            ImGui::Dummy(ImVec2(0, kChangeRowHeight));
            continue;
        }
        (void)change_row(ctx, t, ui_id("review_doc", i, salt), change_kind_byte(d.change), d.what, 0, 1, false, d.what);
    }
    if (s.truncated) ui_note_label(ctx, ui_tr_text("Only the first changed layers are listed."), t.text_secondary);
    ImGui::Dummy(ImVec2(0, 8));
}

}  // namespace

std::optional<ReviewAction> branch_review_list_view(UiContext& ctx, const Tokens& t, const BranchReview& review,
                                                    const std::map<std::string, bool>& picks,
                                                    std::optional<NodeId> shown, std::optional<NodeId>& hovered) {
    ListOut out;
    // The padding is read when the child begins, so it is popped right after in either branch and
    // doesn't reach windows opened inside.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    // At least 1 high, because a child size of zero means "fill what is left" and a negative one
    // is measured from the far edge.
    if (ImGui::BeginChild("branch_review_list", ImVec2(avail.x, std::max(1.0f, avail.y)), false,
                          ImGuiWindowFlags_NoSavedSettings)) {
        ImGui::PopStyleVar();
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 0));
        conflicts(ctx, t, review, picks, shown, out);
        side(ctx, t, ui_tr_text("Changes on the branch"), review.branch, shown, "branch", out);
        side(ctx, t, ui_tr_text("Changes on main"), review.main, shown, "main", out);
        ImGui::PopStyleVar();
    } else {
        ImGui::PopStyleVar();
    }
    // Called whatever `BeginChild` returned, as ImGui requires for children.
    ImGui::EndChild();
    // Written in every frame, so the caller's hovered layer is cleared once the pointer leaves the
    // rows.
    hovered = out.hovered;
    return out.action;
}

}  // namespace zelto::shell
