// The right side of the variables window: the search box and source note over the table, the visible
// variables, and extending a library collection.
#include <imgui.h>

#include <algorithm>

#include "variables/parts.hpp"
#include "widgets/common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"

namespace zelto::shell {

namespace {

using namespace widget;

// Fills the space right of the search box. A library collection gets an extend button with a
// read-only note beside it, an own collection that extends another gets a note naming its base,
// and other collections get nothing.
void note_area(WindowFrame wf, UiContext& ctx, const Tokens& t, const VariablesView& view, const Collection& c,
               const Document& doc, VariablesWindowState& st, UiRect area) {
    const float cy = (area.y0 + area.y1) / 2;
    float right = area.x1;
    // Captures right by reference, so a label drawn after the button has been placed ends to the
    // left of it.
    auto label_left_of = [&](const std::string& s) {
        const float w = text_width(s, 11);
        text({right - w, cy - 11.0f / 2 - 1}, s, 11, t.text_secondary);
    };
    if (view.library_key) {
        const std::string_view label = ui_tr_text("Extend collection");
        // The width has to be known before drawing because the button is placed by its left edge
        // while being aligned to the right one.
        const float bw = text_width(label, kTextSize) + 24;
        ImGui::SetCursorScreenPos(ImVec2(right - bw, cy - 12));
        const UiResult b = ui_text_button(ctx, label, false, true);
        ui_hover_text(b, ui_tr_text("A collection of this file with these modes and variables: override their values per mode and add variables of its own"));
        if (b.clicked) extend_collection(wf, *view.library_key, c.id, st);
        // Moves the edge past the button plus an 8 px gap, before the note is measured against it.
        right -= bw + 8;
        label_left_of(ui_tr_fmt("From the library \"{name}\": read-only", {{"name", view.library_name.value_or(*view.library_key)}}));
        return;
    }
    if (!c.extends) return;
    for (const Collection& other : doc.variables->collections)
        if (other.id == *c.extends || other.name == *c.extends) {
            label_left_of(ui_tr_fmt("Extends \"{name}\": overridden values are marked", {{"name", other.name}}));
            return;
        }
}

}  // namespace

// Used by both the header button and the library collection's context menu. On success the
// selection moves from the library to the new collection in the document, so it can be edited
// right away.
void extend_collection(WindowFrame wf, std::string_view library, std::string_view collection, VariablesWindowState& st) {
    const auto r = shell_run_command(wf, "library.extendCollection", Json{{"library", library}, {"collection", collection}});
    // A failed command or a result without a string id leaves the library collection selected.
    if (!r || !r->is_object() || !r->contains("id") || !(*r)["id"].is_string()) return;
    st.library.reset();
    st.collection = (*r)["id"].get<std::string>();
    // Group and search were chosen for the library's collection and could hide variables of the
    // new one.
    st.group.reset();
    st.search.clear();
}

// Draws the right side for the selected view: a 40 px bar with search and note, then the table in
// a scrolling child that takes the rest of the height.
void collection_header(WindowFrame wf, UiContext& ctx, const VariablesView& view, const Document& doc,
                       VariablesWindowState& st, float width, float height) {
    UiState& ui = wf.app;
    const Tokens t = vars_tokens(ctx);
    // If view and selection disagree, st.collection would be looked up among the collections of
    // the wrong source, so nothing is drawn in this frame.
    if (!vars_view_selected(view, st)) {
        ui.repaint.now = true;  // the window settles the selection in the next frame
        return;
    }
    // Ends up null when no collection is chosen, when the view has none, or when the stored key
    // matches none; each case leads to the empty state.
    const Collection* c = st.collection && !view.collections.empty() ? vars_find_collection(view, *st.collection) : nullptr;
    if (!c) {
        ImGui::Dummy(ImVec2(1, 24));
        variables_empty_state(wf, ctx, t.text_secondary, doc.variables->collections, st);
        return;
    }
    const Collection collection = *c;  // a command below may replace the document's records
    const UiRect r = alloc(width, 40);
    const float x = r.x0, cy = (r.y0 + r.y1) / 2;
    fill({x + 16, cy - 12, x + 236, cy + 12}, t.field_bg, 5);
    icon(square_at(x + 29, cy, 12), Icon::Search, t.icon_secondary);
    const UiRect search{x + 32, cy - 12, x + 240, cy + 12};
    ui_text_edit_in_rect(ctx, search, ui_id("vars_search"), st.search, ui_tr_text("Search"));
    ui_a11y_text_input(ctx, ui_id("vars_search"), search, ui_tr_text("Search"), st.search);
    note_area(wf, ctx, t, view, collection, doc, st, {x + 252, r.y0 + 8, r.x1 - 16, r.y1 - 8});
    // Read after the search field has run, so the table already reflects text typed in this frame.
    const std::string query = vars_query(st.search);
    const std::vector<const Variable*> listed = vars_visible(view, collection.id, st.group, query);
    // The table needs 240 px for names, 200 per mode and 40 at the end. Three modes need 880 px: a
    // 700 px window scrolls sideways, while a 1000 px one uses its full width.
    const float content = std::max(width, 240 + 200 * static_cast<float>(collection.modes.size()) + 40);
    // The search box and the note may have moved the cursor, so it is set back to the left edge
    // just below the bar.
    ImGui::SetCursorScreenPos(ImVec2(r.x0, r.y1));
    // Applies to the next window only, so it has to come right before BeginChild.
    ImGui::SetNextWindowContentSize(ImVec2(content, 0));
    ImGui::BeginChild("vars_table", ImVec2(width, std::max(1.0f, height - 40)), false,
                      ImGuiWindowFlags_HorizontalScrollbar);
    variables_table(wf, ctx, view, collection, st, content, listed, query);
    ImGui::EndChild();
}

}  // namespace zelto::shell
