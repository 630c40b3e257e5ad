// The entries of the style picker and the local styles list: the applied-style row's body, the
// shared reference, kind headings, the folder and style menus and the pickers' colour variables.
#include <imgui.h>

#include <algorithm>
#include <array>

#include "widgets/common.hpp"
#include "zelto/document/library.hpp"
#include "zelto/document/unicode_text.hpp"
#include "zelto/document/variables.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/engine/library/library_assets.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/panels/right/design/field_edit.hpp"
#include "zelto/ui/panels/right/design/style_entries.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/menu.hpp"

namespace zelto::shell {

namespace {

// Style kinds, references and variables are turned here into the rows, headings and menus that the
// style lists show. The kind byte selects the reference slot, the heading and the command's word
// alike, and values past 3 mean text. For an applied style, style_common_ref reduces the selection
// to one reference, several or none, and style_row_label makes the text of it. The item menu
// leaves its request in variables of the caller, while the row's detach button runs its command at
// once. The variable groups hold pointers into the documents they were built from.
const std::optional<std::string>& ref_of(const StyleRefs& r, StyleKindByte kind) {
    switch (kind) {
        case 0: return r.fill;
        case 1: return r.stroke;
        case 2: return r.effect;
        case 3: return r.grid;
        default: return r.text;
    }
}

}  // namespace

// The order has to match the cases of ref_of, as the word names the same slot in commands. An
// unknown kind such as 9 is read as index 4, "text".
std::string_view style_kind_which(StyleKindByte kind) {
    static constexpr std::array<std::string_view, 5> k = {"fill", "stroke", "effect", "grid", "text"};
    return k[kind < k.size() ? kind : 4];
}

// Fill and stroke share one heading, so a list that shows both kinds must not count on the heading
// to tell them apart.
std::string_view style_kind_heading(StyleKindByte kind) {
    switch (kind) {
        case 0:
        case 1: return "Color styles";
        case 2: return "Effect styles";
        case 3: return "Grid styles";
        default: return "Text styles";
    }
}

// The outer optional tells whether a layer has been seen, the inner one whether that layer has a
// style. Two layers without a style give StyleRefNone; one with a style and one without give
// StyleRefSeveral.
StyleCommonRef style_common_ref(const Document& doc, std::span<const NodeId> ids, StyleKindByte kind) {
    std::optional<std::optional<std::string>> first;
    for (NodeId id : ids) {
        const Node* n = doc_node(doc, id);
        if (!n) continue;
        const std::optional<std::string>& r = ref_of(n->styles(), kind);
        if (!first) first = r;
        else if (*first != r) return StyleRefSeveral{};
    }
    // An empty selection, or one whose ids have no nodes, is reported as several and not as none.
    if (!first) return StyleRefSeveral{};
    if (!*first) return StyleRefNone{};
    return **first;
}

// The "Missing style" text stands for a reference whose style is not in the document, and
// StyleRefNone ends there as well.
std::string style_row_label(const Document& doc, const StyleCommonRef& ref) {
    if (std::holds_alternative<StyleRefSeveral>(ref)) return std::string(ui_tr_text("Mixed"));
    if (const auto* id = std::get_if<std::string>(&ref))
        if (const Style* s = doc_style_find(*doc.styles, *id)) return s->name;
    return std::string(ui_tr_text("Missing style"));
}

// The whole row is reserved first, then the cursor goes back into it for the label. With a height
// of 32 the label starts 8 below the top.
void style_kind_header(UiContext& ctx, float height, StyleKindByte kind, UiColor colour) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const UiRect r = widget::alloc(widget::available_width(), height);
    ImGui::SetCursorScreenPos(ImVec2(r.x0 + 16, at.y + (height - 16) / 2));
    (void)ui_label_small(ctx, ui_tr_text(style_kind_heading(kind)), colour);
    ImGui::SetCursorScreenPos(ImVec2(at.x, r.y1));
    // Moving the cursor does not by itself extend an ImGui window; an item, even an empty one, has
    // to follow.
    ImGui::Dummy(ImVec2(0, 0));
}

void style_row_body(WindowFrame wf, UiContext& ctx, float height, const StyleRowInputs& in,
                    std::span<const NodeId> ids) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float width = widget::available_width();
    ImGui::SetCursorScreenPos(ImVec2(at.x + 16, at.y + 4));
    // Takes off the two insets of 16 and 32 for the gap and the detach button. A width of 240
    // leaves 176, and 16 + 176 + 8 + 24 + 16 is 240 again.
    const UiRect area = widget::alloc(std::max(width - 32 - 32, 40.0f), 24);
    const UiResult click = widget::interact(ctx, ui_id("style_row", in.kind), area, {true, false, true});
    if (click.hovered) widget::fill(area, in.hover, 5);
    const float cy = (area.y0 + area.y1) / 2;
    widget::icon(widget::square_at(area.x0 + 12, cy, 14), in.kind == kStyleKindText ? Icon::Text : Icon::Styles,
                 in.icon);
    // The text starts 26 in, after the icon, so taking off 32 leaves 6 free at the right end.
    const std::string label = ui_elide(ctx, in.label, area.width() - 32, 11);
    widget::text_mid(area, area.x0 + 26, label, 11, in.several ? in.text_secondary : in.text);
    ui_hover_text_labelled(ctx, click,
                           in.several ? ui_tr_text("The selection uses several text styles: click to apply one")
                                      : ui_tr_text("Change style"));
    // The flag is raised here but not lowered, and a caller without a picker may pass null.
    if (click.clicked && in.open_picker) *in.open_picker = true;
    ImGui::SameLine(0, 8);
    // Detaching covers all the ids given, in the one slot of this kind: kind 1 sends "stroke".
    if (ui_icon_button(ctx, Icon::Detach, 24, false, in.several ? ui_tr_text("Detach styles") : ui_tr_text("Detach style"))
            .clicked)
        (void)shell_run_command(wf, "style.detach",
                                Json{{"ids", node_ids_json(ids)}, {"which", style_kind_which(in.kind)}});
    ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + height));
    ImGui::Dummy(ImVec2(width, 0));
}

// The path is stored under one fixed id, so one folder at a time is being renamed, while the focus
// request uses an id that includes the path and so reaches that folder's own field.
void style_folder_menu(UiContext& ctx, std::string_view path) {
    if (!ui_menu_item(ctx, ui_tr_text("Rename folder"), {})) return;
    ui_mem_set_string(ctx, ui_id("local_style_folder_rename"), std::string(path));
    ui_focus_request(ctx, ui_id("local_style_folder_rename", path));
    ui_popup_close(ctx);
}

// Editing sets the target, and duplicating or deleting leaves a pending command for the caller to
// run. The document is therefore not changed by this menu while `style` still refers into it.
void style_item_menu(UiContext& ctx, std::optional<StyleEditTarget>& target, StyleKindByte kind, const Style& style,
                     std::optional<StylePendingCommand>& pending) {
    if (ui_menu_item(ctx, ui_tr_text("Edit style"), {})) {
        target = StyleEditTarget{kind, style.id};
        ui_popup_close(ctx);
    }
    if (ui_menu_item(ctx, ui_tr_text("Duplicate"), {})) {
        pending = StylePendingCommand{"style.duplicate", Json{{"style", style.id}}};
        ui_popup_close(ctx);
    }
    if (ui_menu_item(ctx, ui_tr_text("Delete"), {})) {
        pending = StylePendingCommand{"style.delete", Json{{"style", style.id}}};
        ui_popup_close(ctx);
    }
}

// The document's own collections come first, then each library's in the order given, and groups
// without a match are left out. The result points into `doc` and the library documents, so it must
// not outlive them.
std::vector<StyleVariableGroup> style_picker_groups(const Document& doc, std::span<const LoadedLibrary> libraries,
                                                    std::string_view search) {
    const std::string query = doc_unicode_lower(search);
    // Both the search and the name are lowercased, so "RED" finds "Dark red". An empty search lets
    // every colour variable of the collection through.
    const auto passes = [&](const Variable& v, const Collection& c) {
        return v.collection == c.id && v.resolvedType == VariableType::color &&
               (query.empty() || doc_unicode_lower(v.name).find(query) != std::string::npos);
    };
    std::vector<StyleVariableGroup> out;
    for (const Collection& c : doc.variables->collections) {
        // A collection that came from a library has a record with its local id; it is skipped so
        // that it does not appear as one of the document's own.
        const bool imported = std::any_of(doc.libraries->collections.begin(), doc.libraries->collections.end(),
                                          [&](const ImportedRecord& r) { return r.local == c.id; });
        if (imported) continue;
        StyleVariableGroup g{&c, std::nullopt, {}, &doc};
        for (const Variable& v : doc.variables->variables)
            if (passes(v, c)) g.variables.push_back(&v);
        if (!g.variables.empty()) out.push_back(std::move(g));
    }
    for (const LoadedLibrary& loaded : libraries) {
        const PublishedLibrary& lib = *loaded.library;
        const auto [offered, variables] = lib_published_variables(lib);
        if (!variables) continue;
        for (const Collection& c : lib.document->variables->collections) {
            // The manifest decides which collections are offered; one that is merely present in
            // the library's document is not listed.
            const bool published = std::any_of(lib.manifest.collections.begin(), lib.manifest.collections.end(),
                                               [&](const LibraryCollection& m) { return m.published && m.id == c.id; });
            if (!published) continue;
            StyleVariableGroup g{&c, lib.manifest.id, {}, lib.document.get()};
            // A variable has to be among the offered ids as well as match the collection, type and
            // search.
            for (const Variable& v : *variables)
                if (offered.contains(v.id) && passes(v, c)) g.variables.push_back(&v);
            if (!g.variables.empty()) out.push_back(std::move(g));
        }
    }
    return out;
}

}  // namespace zelto::shell
