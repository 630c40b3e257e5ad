// The developer rows of the section block. Values are read from the document every frame; the only
// state kept is the reason draft, per selection, in the toolkit's memory.
#include "panels/right/design/layer/section_dev.hpp"

#include <imgui.h>

#include <algorithm>

#include "widgets/common.hpp"
#include "zelto/base/ascii.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/engine/app_actions.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/host/store.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/panels/right/design/field_edit.hpp"
#include "zelto/ui/theme/color.hpp"
#include "zelto/ui/theme/look.hpp"
#include "widgets/band.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "widgets/shortcut_label.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"

namespace zelto::shell {

namespace {

using namespace widget;

// The row's 24-high strip, 16 in from both sides and centred in the height the block gives.
struct SectionDevRow : UiBand {
    explicit SectionDevRow(float height) : UiBand(height, 16, (height - 24) / 2) {}
};

std::optional<std::string> section_solid_hex(const Node& n) {
    const std::vector<Paint>& fills = n.fills();
    if (fills.empty()) return std::nullopt;
    const auto* solid = std::get_if<SolidPaint>(&fills.front().kind);
    if (!solid) return std::nullopt;
    return doc_color_hex6(solid->color);
}

bool section_same_hex(std::string_view a, std::string_view b) {
    if (!a.empty() && a.front() == '#') a.remove_prefix(1);
    if (!b.empty() && b.front() == '#') b.remove_prefix(1);
    return ascii_iequal(a, b);
}

UiId section_reason_field_id(std::span<const NodeId> ids) {
    return ids.empty() ? ui_id("dev_reason") : ui_id("dev_reason", ids.front());
}

}  // namespace

std::optional<std::string> section_shared_color(const Document& doc, std::span<const NodeId> ids) {
    bool found = false;
    std::optional<std::string> reference;
    for (NodeId id : ids) {
        const Node* n = doc_node(doc, id);
        if (!n) continue;
        std::optional<std::string> value = section_solid_hex(*n);
        if (!found) {
            reference = std::move(value);
            found = true;
        } else if (value != reference) {
            return std::nullopt;
        }
    }
    return reference;
}

std::optional<std::size_t> section_color_preset_marked(const Document& doc, std::span<const NodeId> ids) {
    const std::optional<std::string> current = section_shared_color(doc, ids);
    if (!current) return std::nullopt;
    for (std::size_t i = 0; i < kSectionColorPresets.size(); ++i)
        if (section_same_hex(*current, kSectionColorPresets[i].hex)) return i;
    return std::nullopt;
}

bool section_contents_all_hidden(const Document& doc, std::span<const NodeId> ids) {
    if (ids.empty()) return false;
    return std::all_of(ids.begin(), ids.end(), [&](NodeId id) {
        const Node* n = doc_node(doc, id);
        const SectionKind* s = n ? n->as<SectionKind>() : nullptr;
        return s && s->contents_hidden;
    });
}

std::optional<std::string> section_shared_note(const Document& doc, std::span<const NodeId> ids) {
    std::optional<std::string> note;
    for (NodeId id : ids) {
        const Node* n = doc_node(doc, id);
        if (!n) continue;
        if (!note) note = n->dev_note();
        else if (*note != n->dev_note()) return std::nullopt;
    }
    return note;
}

Json section_resolve_args(std::span<const NodeId> ids, std::string_view draft) {
    Json args{{"ids", node_ids_json(ids)}};
    const std::string_view reason = utf8_trim_white_space(draft);
    if (!reason.empty()) args["reason"] = std::string(reason);
    return args;
}

void section_color_row(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids, float) {
    const Tokens t = tokens(ctx);
    const std::optional<std::size_t> marked = section_color_preset_marked(doc, ids);
    std::optional<std::size_t> clicked;
    {
        SectionDevRow row(32);
        for (std::size_t i = 0; i < kSectionColorPresets.size(); ++i) {
            const SectionColorPreset& p = kSectionColorPresets[i];
            if (i > 0) ImGui::SameLine(0, 6);
            const UiRect r = alloc(18, 18);
            // Centred in the 24-high strip.
            const UiRect sw{r.x0, r.y0 + 3, r.x1, r.y1 + 3};
            const UiResult res = interact(ctx, ui_id("section_color", p.hex), sw, Sense{true, false, true});
            const std::string_view name = ui_tr_text(p.name);
            ui_hover_text(res, name);
            ui_a11y_radio(ctx, res.id, sw, name, marked == i);
            if (res.has_focus) ui_a11y_focus_label(ctx, name);
            fill(sw, ui_screen_color(ctx, doc_parse_color_hex(p.hex).value_or(Color{1, 1, 1, 1})), 9);
            if (marked == i) outline(inset(sw, -1), kAccent, 10, 2);
            else outline(sw, t.border, 9, 1);
            if (res.clicked) clicked = i;
        }
    }
    if (clicked) ui_set_node_props(wf, ids, Json{{"fills", Json::array({std::string(kSectionColorPresets[*clicked].hex)})}});
}

void section_hide_contents_row(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids, float) {
    const bool hidden = section_contents_all_hidden(doc, ids);
    bool clicked = false;
    {
        SectionDevRow row(28);
        clicked = ui_checkbox(ctx, hidden, ui_tr_text("Hide contents"));
    }
    if (clicked) (void)shell_run_command(wf, "section.toggleContents", Json{{"ids", node_ids_json(ids)}, {"hidden", !hidden}});
}

void section_resolve_row(WindowFrame wf, UiContext& ctx, const Document&, std::span<const NodeId> ids, float w) {
    const UiId field = section_reason_field_id(ids);
    const UiId draft_id = ui_id_child(field, "draft");
    std::string draft = ui_mem_get_string(ctx, draft_id).value_or(std::string());
    bool submit = false;
    {
        SectionDevRow row(32);
        const float field_w = std::max(1.0f, 2 * w - 64);
        if (std::optional<std::string> typed =
                ui_inline_edit_row_hint(ctx, field, draft, field_w, ui_tr_text("Why it changed"))) {
            draft = std::move(*typed);
            ui_mem_set_string(ctx, draft_id, draft);
            submit = ui_enter_pressed(ctx);
        }
        ImGui::SameLine(0, 8);
        const UiResult b = ui_text_button(ctx, ui_tr_text("Resolve"), true, true);
        ui_hover_text(b, ui_tr_text("Back to Ready for dev"));
        submit = submit || b.clicked;
    }
    if (!submit) return;
    (void)shell_run_command(wf, "dev.resolveChange", section_resolve_args(ids, draft));
    ui_slot_remove<std::string>(ctx, draft_id);
}

void section_note_row(UiContext& ctx, std::string_view note, float w) {
    const Tokens t = tokens(ctx);
    const std::string text = ui_fill_placeholders(ui_tr_text("Last change: {note}"), {{"note", note}});
    SectionDevRow row(24);
    const UiResult label = ui_label_small(ctx, ui_elide(ctx, text, 2 * w + 8, 11), t.text_secondary);
    // Read whole by screen readers, which the painted text alone would not reach.
    ui_a11y_status(ctx, ui_id("section_note"), label.rect, text, {});
}

void section_resize_row(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, float w) {
    bool clicked = false;
    {
        SectionDevRow row(32);
        const std::string label = std::string(ui_tr_text("Resize to fit")) + "##section_resize";
        clicked = ImGui::Button(label.c_str(), ImVec2(2 * w + 8, 24));
        const bool words = ui_shortcut_style() == ShortcutStyle::word;
        const std::string_view tip =
            ui_label_with_shortcut(ui_tr_text("Fit to contents"), engine_action_shortcut("object.resizeToFit", words));
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("%.*s", static_cast<int>(tip.size()), tip.data());
        const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
        ui_a11y_button(ctx, ui_id("section_resize"), UiRect{a.x, a.y, b.x, b.y}, ui_tr_text("Resize to fit"));
    }
    if (clicked) (void)shell_run_command(wf, "object.resizeToFit", Json{{"ids", node_ids_json(ids)}});
}

}  // namespace zelto::shell
