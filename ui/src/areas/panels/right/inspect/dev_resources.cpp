// The Inspect tab's dev resources: the layer's own links (editable) and those it inherits, each opened
// through the one link opener; the add and edit forms are remembered per layer in the toolkit's memory.
#include <imgui.h>

#include <algorithm>
#include <string>
#include <vector>

#include "widgets/common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/dev_resources.hpp"
#include "zelto/engine/routines/component_queries.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "actions/open_link.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/host/store.hpp"
#include "zelto/ui/i18n/fonts.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "panels/right/inspect/dev_sections.hpp"
#include "zelto/ui/theme/icons.hpp"
#include "widgets/band.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "widgets/form_rows.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"

namespace zelto::shell {

namespace {

using namespace widget;

// Draws a layer's links as rows and carries out adding, editing and removing through the
// devResource commands. The section loads which form is open from the toolkit's memory into this
// struct, passes it by reference through the rows and forms, and writes it back at the end, so the
// helpers change only the struct and never the memory. The index in `editing` counts the layer's
// own links, not the rows of the whole list. `close_edit` is a request that the section honours
// after the rows are drawn, which lets it win over an edit started in the same frame.
struct DevResourcesForms {
    bool adding = false;
    std::optional<std::size_t> editing;
    bool close_edit = false;
};

std::string devres_secure_prefix() { return "https://"; }

// The edit and remove buttons exist only for an entry that carries an index, which is what marks
// it as the layer's own. `row` is the position in the whole list and makes the row's id, since an
// inherited entry has no index to use.
void devres_link_row(WindowFrame wf, UiContext& ctx, const Tokens& t, const Document& doc, NodeId id, const DevResourceEntry& e,
              std::size_t row, DevResourcesForms& forms) {
    UiState& ui = wf.app;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const UiRect r{at.x, at.y, at.x + available_width(), at.y + 36};
    const float m = (r.y0 + r.y1) / 2;
    const bool own = e.index.has_value();
    const UiRect edit_rect{r.x1 - 57, m - 11, r.x1 - 35, m + 11};
    const UiRect remove_rect{r.x1 - 31, m - 11, r.x1 - 9, m + 11};
    // The buttons first: a click on them is theirs, not the row's beneath.
    if (own) {
        const std::string index = std::to_string(*e.index);
        if (ui_icon_button_at(ctx, ui_id("devres_edit", id, index), edit_rect, Icon::Pencil,
                              ui_tr_text("Edit dev resource")))
            forms.editing = *e.index;
        // Removing a link can shift the indices of those after it, so the open edit form is closed
        // as well; a remembered index could otherwise name a different link.
        if (ui_icon_button_at(ctx, ui_id("devres_del", id, index), remove_rect, Icon::Minus,
                              ui_tr_text("Remove dev resource"))) {
            (void)shell_run_command(wf, "devResource.remove", Json{{"id", id}, {"index", *e.index}});
            forms.close_edit = true;
        }
    }
    // Drawing the buttons may have moved the cursor, so it returns to the row's origin before the
    // row's space is reserved.
    ImGui::SetCursorScreenPos(at);
    (void)alloc(r.width(), 36);
    const UiResult res = interact(ctx, ui_id("devres_row", id, std::to_string(row)), r, Sense{true, false, true});
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    // The row's hit area also covers its buttons, so the mouse position is tested against both
    // rectangles and a click there does not open the link.
    const bool on_button = own && (contains(edit_rect, {mouse.x, mouse.y}) || contains(remove_rect, {mouse.x, mouse.y}));
    if (res.hovered) {
        fill(UiRect{r.x0 + 8, r.y0 + 1, r.x1 - 8, r.y1 - 1}, t.hover_bg, 4);
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    }
    ui_icon_paint_in_rect(painter(), pixels_per_point(), UiRect{r.x0 + 16, m - 7, r.x0 + 30, m + 7}, Icon::Link,
                          t.icon_secondary);
    // The 54 is the text's offset of 38 plus a right margin of 16. The further 52 ends the text 68
    // from the right edge, clear of the edit button that begins at 57. A row 300 wide gives 194
    // for an own link and 246 for an inherited one.
    const float width = std::max(r.width() - 54 - (own ? 52.0f : 0.0f), 1.0f);
    family_text_lc(ctx, "semibold", r.x0 + 38, m - 7, ui_elide(ctx, e.name, width, 11), 11, kAccent);
    // An inherited link shows its source layer's name in place of the address, which stays
    // readable in the hover text. If the source is not found in the document, the address is shown
    // here too.
    std::string second = e.url;
    if (e.from)
        if (const Node* source = doc_node(doc, *e.from)) second = ui_tr_fmt("From {name}", {{"name", source->name}});
    family_text_lc(ctx, "proportional", r.x0 + 38, m + 7, ui_elide(ctx, second, width, 10), 10, t.text_secondary);
    ui_hover_text(res, e.url);
    ui_a11y_link(ctx, res.id, r, e.name);
    if (res.has_focus && !e.name.empty()) ui_a11y_focus_label(ctx, e.name);
    if (res.clicked && !on_button) (void)shell_open_link(ui, e.url);
}

// The entry must have an index, as it is dereferenced without a check; the section calls this only
// after testing for one.
void devres_edit_form(WindowFrame wf, UiContext& ctx, NodeId id, const DevResourceEntry& e, DevResourcesForms& forms) {
    ui_prop_row(ctx, ui_tr_text("Name"), ui_tr_text("Link"));
    const std::uint64_t index = *e.index;
    std::optional<std::string> name, url;
    bool done = false;
    {
        UiBand band;
        // The 40 taken off is two gaps of 8 and the 24-wide button. A band 300 wide gives (268 -
        // 40) / 2 = 114 for each field, and neither goes below 40.
        const float w = std::max(40.0f, ((band.rect.width() - 32) - 40) / 2);
        name = ui_inline_edit_row_hint(ctx, ui_id("devres_name", id, std::to_string(index)), e.name, w, ui_tr_text("Name"));
        ImGui::SameLine(0, 8);
        url = ui_inline_edit_row_hint(ctx, ui_id("devres_url", id, std::to_string(index)), e.url, w, devres_secure_prefix() + "…");
        ImGui::SameLine(0, 8);
        done = ui_icon_button(ctx, Icon::Check, 24, false, ui_tr_text("Done")).clicked;
    }
    if (url) (void)shell_run_command(wf, "devResource.edit", Json{{"id", id}, {"index", index}, {"url", *url}});
    else if (name) (void)shell_run_command(wf, "devResource.edit", Json{{"id", id}, {"index", index}, {"name", *name}});
    if (done) forms.close_edit = true;
}

void devres_add_form(WindowFrame wf, UiContext& ctx, NodeId id, DevResourcesForms& forms) {
    std::optional<std::string> typed;
    {
        UiBand band;
        typed = ui_inline_edit_row_hint(ctx, ui_id("devres_new", id), {}, std::max(1.0f, (band.rect.width() - 32)),
                                        std::string(ui_tr_text("Paste a link (")) + devres_secure_prefix() + "…)");
    }
    // Text that is empty or only white space sends no command and leaves the form open.
    if (!typed || utf8_trim_white_space(*typed).empty()) return;
    // The form closes only when the command reports success, so a refused link leaves it open. The
    // text is sent as typed; trimming serves only the blank test above.
    if (shell_run_command(wf, "devResource.add", Json{{"id", id}, {"url", *typed}})) forms.adding = false;
}

}  // namespace

// Each frame runs in a fixed order: load the remembered forms, drop what no longer applies, draw
// the rows and the add form, then store the result. Because the state is keyed by layer id,
// selecting another layer and coming back finds its form again.
void dev_resources_section(WindowFrame wf, UiContext& ctx, const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    if (!n || doc_is_page(*n)) return;
    const std::vector<DevResourceEntry> list = dev_resources_list(doc, id);
    // Counted on the node itself, because the list also holds inherited links, which must not use
    // up the layer's limit.
    const std::size_t own = n->dev_resources().size();
    const bool can_add = !comp_is_inside_instance(doc, id) && own < kDevResourcesPerLayer;
    const UiId adding_id = ui_id("devres_adding", id);
    const UiId editing_id = ui_id("devres_editing", id);
    DevResourcesForms forms;
    forms.adding = can_add && ui_mem_get_bool(ctx, adding_id).value_or(false);
    // An index past the end is ignored: with two own links left, a remembered 2 opens no form.
    if (std::optional<std::size_t> e = ui_mem_get_index(ctx, editing_id); e && *e < own) forms.editing = e;
    const Tokens t = tokens(ctx);

    ui_divider(ctx);
    const std::pair<Icon, std::string_view> plus[] = {{Icon::Plus, ui_tr_text("Add dev resource")}};
    const bool muted = list.empty() && !forms.adding;
    const std::span<const std::pair<Icon, std::string_view>> buttons(plus, can_add ? 1 : 0);
    if (ui_section_header(ctx, ui_tr_text("Dev resources"), buttons, muted))
        forms.adding = !forms.adding;
    // Rows compare against this copy because a pencil click changes `forms.editing` during the
    // loop. If link 3 is open and link 1's pencil is clicked, link 3 still draws its form for this
    // frame and link 1's form appears on the next.
    const std::optional<std::size_t> editing_before = forms.editing;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const DevResourceEntry& e = list[i];
        if (e.index && editing_before == *e.index) devres_edit_form(wf, ctx, id, e, forms);
        else devres_link_row(wf, ctx, t, doc, id, e, i, forms);
    }
    if (forms.adding) devres_add_form(wf, ctx, id, forms);
    else if (list.empty() && can_add)
        ui_note_label(ctx, ui_tr_text("Link docs, code or tickets for developers."), t.text_secondary);
    // Must come before the state is stored, or the closed form would return on the next frame.
    if (forms.close_edit) forms.editing.reset();
    ui_mem_set_bool(ctx, adding_id, forms.adding && can_add);
    if (forms.editing) ui_mem_set_index(ctx, editing_id, *forms.editing);
    else ui_slot_remove<std::size_t>(ctx, editing_id);
    ImGui::Dummy(ImVec2(0, 4));
}

}  // namespace zelto::shell
