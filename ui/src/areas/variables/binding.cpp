// The binding widgets: which variable a field of the selected layers is bound to, its chip, the
// numeric field with a chip, the "Apply variable" button, picker requests and the binding commands.
#include "zelto/ui/variables/binding.hpp"

#include <imgui.h>

#include <algorithm>
#include <iterator>

#include "widgets/common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/library.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/variables/var_rules.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/engine/library/library_loaded.hpp"
#include "zelto/ui/widgets/paint_swatch.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

namespace {

using namespace widget;

// An absent type becomes kVarTypeAny, so the picker state can carry the type as one plain byte.
std::uint8_t type_byte(std::optional<VariableType> type) {
    return type ? static_cast<std::uint8_t>(*type) : kVarTypeAny;
}

// The comma after each id keeps different selections apart: {1, 23} gives "1,23," while {12, 3}
// gives "12,3,".
std::string ids_text(std::span<const NodeId> ids) {
    std::string out;
    for (NodeId id : ids) out += std::to_string(id) + ",";
    return out;
}

const Document* active_document(WindowFrame wf) {
    const DocTab* tab = wf.tab();
    return tab && tab->document ? tab->document.get() : nullptr;
}

}  // namespace

// Gives a name only when every layer in `ids` is bound at `key` to the same variable. An empty
// selection, a missing node, an unbound layer or a second variable gives nullopt: with layers
// bound to A, A and B, the loop stops at the third. Callers therefore see a mixed selection
// exactly as they see an unbound one.
std::optional<std::string> var_bound_variable_name(const Document& doc, std::span<const NodeId> ids,
                                                   std::string_view key) {
    if (ids.empty()) return std::nullopt;
    const std::string k(key);
    std::optional<std::string> bound;
    for (NodeId id : ids) {
        const Node* n = doc_node(doc, id);
        if (!n) return std::nullopt;
        const auto it = n->bound().find(k);
        if (it == n->bound().end()) return std::nullopt;
        if (bound && *bound != it->second) return std::nullopt;
        bound = it->second;
    }
    // `bound` holds a value here, since `ids` isn't empty and each pass either set it or returned.
    // The variable itself may be gone from the document, and then there is no name to show.
    if (const Variable* v = doc_variable_find(*doc.variables, *bound)) return v->name;
    return std::nullopt;
}

// Turns what the user did on a chip into its effect. Detach runs variable.bind with a null
// variable, and a picker request opens at the point the action carries. Other actions do nothing,
// so callers can pass the result on in every frame.
void var_chip_action(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, std::string_view key,
                     std::optional<VariableType> type, const BoundFieldAction& action) {
    if (std::holds_alternative<BindDetach>(action)) {
        (void)shell_run_command(wf, "variable.bind",
                                Json{{"ids", node_ids_json(ids)}, {"field", key}, {"variable", nullptr}});
    } else if (const auto* open = std::get_if<BindOpenPicker>(&action)) {
        var_picker_open(ctx, ids, key, type, {open->x, open->y});
    }
}

// Returns true when the chip was drawn, and false when there is no document or no shared variable,
// so the caller can tell whether `rect` is still free.
bool var_bound_chip(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, std::string_view key,
                    std::optional<VariableType> type, UiRect rect) {
    const Document* doc = active_document(wf);
    if (!doc) return false;
    const auto name = var_bound_variable_name(*doc, ids, key);
    if (!name) return false;
    // The selection is part of the widget id, so the chip of one selection doesn't hand its
    // interaction state to the chip of the next.
    const BoundFieldAction action =
        ui_bound_field(ctx, ui_id("bound_chip", std::string(key) + "/" + ids_text(ids)), FieldLabel{}, rect, *name);
    // The action comes last because a detach command can replace the document that `doc` points
    // into. `name` is a copy of the text.
    var_chip_action(wf, ctx, ids, key, type, action);
    return true;
}

void var_bound_row(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, std::string_view key,
                   std::optional<VariableType> type, const FieldLabel& label, float max_width) {
    const Document* doc = active_document(wf);
    if (!doc) return;
    const auto name = var_bound_variable_name(*doc, ids, key);
    // Returning before alloc means that an unbound field takes up no height in the panel.
    if (!name) return;
    const float avail = available_width();
    const UiRect row = alloc(avail, 32);
    // 16 is kept free on both sides. With 300 available and a maximum of 200, the field runs from
    // x0 + 16 to x0 + 216. With 20 available the width would be -12, which the max below raises to
    // 0.
    const float w = std::min(avail - 32, max_width);
    const UiRect field{row.x0 + 16, row.y0 + 4, row.x0 + 16 + std::max(0.0f, w), row.y0 + 28};
    const BoundFieldAction action = ui_bound_field(ctx, ui_id("bound_row", key), label, field, *name);
    var_chip_action(wf, ctx, ids, key, type, action);
}

// Draws a numeric field that can also show a variable chip. Chip actions are carried out here, but
// a typed or dragged number is only returned in the result, and the caller has to apply it.
NumFieldOut var_number_field(WindowFrame wf, UiContext& ctx, UiId id, std::span<const NodeId> ids, std::string_view key,
                             std::optional<double> value, float width, std::string_view mixed, const FieldLabel& lead,
                             std::string_view suffix) {
    const Document* doc = active_document(wf);
    std::optional<std::string> name = doc ? var_bound_variable_name(*doc, ids, key) : std::nullopt;
    // A name implies a document, so it is tested first. A document without a shared variable still
    // lets the field be bound, and without a document the field offers no binding at all.
    const FieldBinding binding = name    ? FieldBinding{FieldBound{std::move(*name)}}
                                 : doc   ? FieldBinding{FieldBindable{}}
                                         : FieldBinding{FieldNotBindable{}};
    NumFieldOut out = ui_numeric_field(ctx, id, lead, value, suffix, width, 1, binding, mixed);
    var_chip_action(wf, ctx, ids, key, VariableType::number, out.bind);
    return out;
}

bool var_apply_button(UiContext& ctx, UiRect row, UiId id, std::string_view field) {
    // Rows scrolled out of view stop here, before any theme lookup or interaction, which keeps
    // long lists cheap.
    if (!ImGui::IsRectVisible(ImVec2(row.x0, row.y0), ImVec2(row.x1, row.y1))) return false;
    const Tokens t = tokens(ctx);
    const UiRect b = square_at(row.x1 - 11, (row.y0 + row.y1) / 2, 18);
    const UiResult r = interact(ctx, id, b, Sense{true, false, true});
    ui_hover_text_labelled(ctx, r, ui_apply_variable_name(field));
    if (r.hovered) fill(b, t.hover_bg, 4);
    icon(inset(b, 3), Icon::Variable, t.icon);
    return r.clicked;
}

// The ids and the key are copied into the request, because the picker is drawn after this call,
// when the caller's span and string view may have ended.
void var_picker_open(UiContext& ctx, std::span<const NodeId> ids, std::string_view key,
                     std::optional<VariableType> type, UiVec2 anchor) {
    ui_var_picker_open(ctx, VariablePickerState{VarPickerKind::NodeField, {ids.begin(), ids.end()}, {},
                                                std::string(key), type_byte(type), anchor.x, anchor.y});
}

// The alias request leaves the node ids empty and uses the two text fields for the variable and
// the mode whose value is to change. The order matters, as both are plain strings.
void var_picker_open_alias(UiContext& ctx, std::string_view variable, std::string_view mode,
                           std::optional<VariableType> type, UiVec2 anchor) {
    ui_var_picker_open(ctx, VariablePickerState{VarPickerKind::AliasValue, {}, std::string(variable), std::string(mode),
                                                type_byte(type), anchor.x, anchor.y});
}

// Here the same two text fields hold the style and its field, so a reader has to check the kind
// before using them.
void var_picker_open_style(UiContext& ctx, std::string_view style, std::string_view field,
                           std::optional<VariableType> type, UiVec2 anchor) {
    ui_var_picker_open(ctx, VariablePickerState{VarPickerKind::StyleField, {}, std::string(style), std::string(field),
                                                type_byte(type), anchor.x, anchor.y});
}

// The slot id contains no field or layer, so a context has one picker request at a time.
std::optional<VariablePickerState> var_picker_request(UiContext& ctx) {
    return ui_slot_get<VariablePickerState>(ctx, ui_id(slot::kVariablePicker));
}

// A choice from a library names that library and goes through library.bindVariable, while a
// variable of the document is bound directly. Both commands cover all of `ids` in one call.
void var_bind_chosen(WindowFrame wf, std::span<const NodeId> ids, std::string_view key, const VarChoice& choice) {
    if (choice.library)
        (void)shell_run_command(wf, "library.bindVariable", Json{{"library", *choice.library},
                                                                 {"variable", choice.variable},
                                                                 {"ids", node_ids_json(ids)},
                                                                 {"field", key}});
    else
        (void)shell_run_command(wf, "variable.bind",
                                Json{{"ids", node_ids_json(ids)}, {"field", key}, {"variable", choice.variable}});
}

// Lists library collections with at least two modes in two passes: first the published collections
// of loaded libraries, then the document's imported copies that the first pass didn't list.
// Entries point at collections inside `doc` or the loaded libraries, so they must not outlive
// either, nor a change to those lists.
std::vector<ModeCollectionEntry> var_library_mode_collections(const Document& doc,
                                                              std::span<const LoadedLibrary> loaded) {
    std::vector<ModeCollectionEntry> out;
    const Libraries& libs = *doc.libraries;
    const auto display_name = [&](const std::string& key) {
        const LibraryLink* link = doc_lib_enabled_find(libs, key);
        // A library without an enabled link has no name to look up, so its key is shown instead.
        return link ? link->name : key;
    };
    for (const LoadedLibrary& l : loaded) {
        if (!l.library || !l.library->document) continue;
        const PublishedLibrary& lib = *l.library;
        const std::string& key = lib.manifest.id;
        for (const Collection& c : lib.document->variables->collections) {
            const bool published = std::ranges::any_of(
                lib.manifest.collections, [&](const LibraryCollection& e) { return e.published && e.id == c.id; });
            if (!published) continue;
            // An import record ties a library's collection to its copy in the document. The record
            // may name a copy that no longer exists; `local` then stays null and the library's own
            // collection is used.
            const auto copy = std::ranges::find_if(
                libs.collections, [&](const ImportedRecord& r) { return r.library == key && r.key == c.id; });
            const Collection* local = nullptr;
            if (copy != libs.collections.end()) {
                const auto found = std::ranges::find_if(doc.variables->collections,
                                                        [&](const Collection& x) { return x.id == copy->local; });
                if (found != doc.variables->collections.end()) local = &*found;
            }
            // The document's copy wins over the library's version, and the mode count is tested on
            // the one shown. If the library has three modes but the copy has one, the entry is
            // left out.
            const Collection& shown = local ? *local : c;
            if (shown.modes.size() < 2) continue;
            out.push_back({&shown, key, display_name(key), c.id,
                           local ? std::optional<std::string>(local->id) : std::nullopt});
        }
    }
    // Copies whose library isn't loaded, or whose collection is no longer published there, are
    // still in the document, so their modes stay selectable. These entries carry no library
    // collection id.
    for (const ImportedRecord& r : libs.collections) {
        const Collection* c = doc_collection_find(doc.variables->collections, r.local);
        if (!c) continue;
        // Entries without a local copy hold an empty optional, which equals no string, so only a
        // copy already listed is skipped.
        if (std::ranges::any_of(out, [&](const ModeCollectionEntry& e) {
                return e.local_collection_id == r.local || e.local_collection_id == c->id;
            }))
            continue;
        if (c->modes.size() < 2) continue;
        out.push_back({c, r.library, display_name(r.library), std::nullopt, c->id});
    }
    return out;
}

// The document's own collections come first, then the library ones. Copies are left out of the
// first loop because the second list includes them, and they would otherwise appear twice. A
// collection with a single mode offers no choice and is dropped.
std::vector<ModeCollectionEntry> var_mode_collections(const Document& doc, std::span<const LoadedLibrary> loaded) {
    std::vector<ModeCollectionEntry> out;
    for (const Collection& c : doc.variables->collections)
        if (c.modes.size() >= 2 && !var_is_library_copy(doc, c.id)) out.push_back({&c, std::nullopt, {}, std::nullopt, c.id});
    std::vector<ModeCollectionEntry> library = var_library_mode_collections(doc, loaded);
    out.insert(out.end(), std::make_move_iterator(library.begin()), std::make_move_iterator(library.end()));
    return out;
}

}  // namespace zelto::shell
