// The style picker's rules apart from drawing: the commands of its actions, generated names,
// saving an edited style, names split into folder and leaf, and where the area sits.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "zelto/document/variables.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/engine/unicode_space.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/panels/right/design/field_edit.hpp"
#include "zelto/ui/panels/right/design/style_picker.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"

namespace zelto::shell {

namespace {

// One row per picker slot. `word` is what commands take as target, field or which; `create_type`
// is the type sent to `style.create`, and it differs from `word` for fills ("paint" against
// "fill"); `base` starts a generated name.
struct SlotWords {
    std::string_view word, create_type, base;
};
// The slot number is the index into this table, so the order of the rows is part of the contract:
// moving one would send commands for the wrong kind.
constexpr SlotWords kSlotWords[] = {
    {"fill", "paint", "Color"}, {"stroke", "stroke", "Color"}, {"effect", "effect", "Effect"},
    {"grid", "grid", "Grid"},   {"text", "text", "Text"},
};
// Clamping to 4 keeps the read inside the five rows: slot 9 gives the text row, as slot 4 does.
// `style_fits_slot` treats unlisted slots as text in the same way.
const SlotWords& slot_words(std::uint8_t slot) { return kSlotWords[std::min<std::size_t>(slot, 4)]; }

// With nothing selected the result is a default-built Json, so the "from" key is still sent but
// names no node.
Json from_first(std::span<const NodeId> ids) { return ids.empty() ? Json() : Json(ids.front()); }

}  // namespace

// Builds the command and leaves running it to the caller. A pick that carries a library goes out
// as `library.applyStyle` with the library added; the other arguments are the same for both.
std::pair<std::string, Json> apply_style(const StylePick& pick, std::span<const NodeId> ids, std::uint8_t slot) {
    Json args = Json::object();
    std::string id = "style.apply";
    if (pick.library) {
        id = "library.applyStyle";
        args["library"] = *pick.library;
    }
    args["ids"] = node_ids_json(ids);
    args["style"] = pick.id;
    // Fill and stroke both take paint styles, so the style alone does not say which of the two is
    // meant. For the other slots no target is sent.
    if (slot == kSlotFill || slot == kSlotStroke) args["target"] = slot_words(slot).word;
    return {id, args};
}

// Returns the lowest free number, filling gaps: with "Color 1" and "Color 3" present, base "Color"
// gives "Color 2". The loop ends because a finite list can block at most as many numbers as it has
// styles. Names are compared exactly, so "color 1" does not block "Color 1".
std::string style_default_name(const std::vector<Style>& styles, std::string_view base) {
    for (std::uint64_t n = 1;; ++n) {
        std::string name = fmt::format("{} {}", base, n);
        if (std::none_of(styles.begin(), styles.end(), [&](const Style& s) { return s.name == name; })) return name;
    }
}

// Ids get a full pass before names, so a style whose name happens to equal another style's id
// cannot hide that other style. The pointer refers into `styles` and lasts no longer than the
// vector's elements stay in place.
const Style* style_by_id_or_name(const std::vector<Style>& styles, std::string_view key) {
    for (const Style& s : styles)
        if (s.id == key) return &s;
    for (const Style& s : styles)
        if (s.name == key) return &s;
    return nullptr;
}

// The last field is false here, for a style that already existed; the Create action in
// `style_picker_perform` sets it to true.
EditedStyle edited_style_from(const Style& style) { return EditedStyle{style.id, style.name, style.description, false}; }

// Sends just the fields that differ from the stored style, in one `style.update`. If the style can
// no longer be found, the edit is dropped without a command.
void commit_style_edit(WindowFrame wf, const std::vector<Style>& styles, const EditedStyle& edited) {
    const auto it = std::find_if(styles.begin(), styles.end(),
                                 [&](const Style& s) { return s.id == edited.id || s.name == edited.id; });
    if (it == styles.end()) return;
    Json args{{"style", edited.id}};
    const std::string_view name = unicode_trim(edited.name);
    // A name that is blank after trimming is left out, so the old name stays while a changed
    // description is still saved. For a style named "Red", typing " Red " counts as no change.
    if (!name.empty() && name != it->name) args["name"] = name;
    if (edited.description != it->description) args["description"] = edited.description;
    // The "style" key is always there, so a size of 1 means nothing changed and no command is run.
    if (args.size() > 1) (void)shell_run_command(wf, "style.update", args);
}

std::string text_style_size_text(const TextStyle& style) {
    return doc_number_text_2dp(style.font_size) + "/" + doc_line_height_text(style.line_height);
}

// Splits at the last slash: "Brand/Blue/500" gives "Brand/Blue". No slash gives nullopt, whereas
// "/Red" gives an empty but present folder, so callers can tell the two apart.
std::optional<std::string> style_folder(std::string_view name, bool trimmed) {
    const std::size_t slash = name.rfind('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view folder = name.substr(0, slash);
    return std::string(trimmed ? unicode_trim(folder) : folder);
}

// The counterpart of `style_folder`, cutting at the same slash: "Brand/Blue/500" gives "500". With
// `trimmed`, "Brand / Red" gives "Red" instead of " Red". A name without a slash comes back whole
// and untrimmed, whatever the flag says.
std::string style_leaf(std::string_view name, bool trimmed) {
    const std::size_t slash = name.rfind('/');
    if (slash == std::string_view::npos) return std::string(name);
    const std::string_view leaf = name.substr(slash + 1);
    return std::string(trimmed ? unicode_trim(leaf) : leaf);
}

// An imported record holds the id of its copy in this document as `local`, and that is what `id`
// is matched against. `doc.libraries` must be set, as it is dereferenced unchecked.
bool style_is_library_copy(const Document& doc, std::string_view id) {
    const auto& records = doc.libraries->styles;
    return std::any_of(records.begin(), records.end(), [&](const ImportedRecord& r) { return r.local == id; });
}

// Decides by the variant held in `style.kind`. Fill and stroke share paint styles, so one paint
// style fits both slots.
bool style_fits_slot(const Style& style, std::uint8_t slot) {
    switch (slot) {
        case kSlotFill:
        case kSlotStroke: return std::holds_alternative<zelto::StylePaint>(style.kind);
        case kSlotEffect: return std::holds_alternative<StyleEffect>(style.kind);
        case kSlotGrid: return std::holds_alternative<StyleGrid>(style.kind);
        default: return std::holds_alternative<StyleText>(style.kind);
    }
}

// Places the area to the left of the right panel, and 260 further left when the paint editor is
// open. With x1 = 1440 and a 300 wide panel, x is 868, or 608 beside the paint editor.
UiVec2 style_picker_area_at(UiRect screen, float right_panel_width, bool paint_editor, float anchor_y) {
    const float x = screen.x1 - right_panel_width - 240 - 32 - (paint_editor ? 260.0f : 0.0f);
    const float top = screen.y0 + 48;
    // The inner max keeps the upper bound from falling below `top`, which `std::clamp` requires.
    // With y0 = 0 and y1 = 900 an anchor of 700 becomes 440; with y1 = 400 the bound would be -60,
    // so both limits become 48.
    return {x, std::clamp(anchor_y, top, std::max(screen.y1 - 460, top))};
}

// Handles one action per call. The result is true for the two picks that act on the selection,
// Apply and BindVariable, and false for everything else, including the edits that stay inside the
// picker.
bool style_picker_perform(WindowFrame wf, const Document& doc, StylePickerState& state, const StylePickerAction& action) {
    using namespace picker_action;
    const std::vector<Style>& styles = *doc.styles;
    const std::span<const NodeId> ids = state.targets;
    if (const auto* a = std::get_if<Apply>(&action)) {
        const auto [id, args] = apply_style(a->pick, ids, state.slot);
        (void)shell_run_command(wf, id, args);
        return true;
    }
    if (const auto* b = std::get_if<BindVariable>(&action)) {
        Json args{{"ids", node_ids_json(ids)}, {"field", slot_words(state.slot).word}, {"variable", b->variable}};
        if (b->library) args["library"] = *b->library;
        (void)shell_run_command(wf, b->library ? "library.bindVariable" : "variable.bind", args);
        return true;
    }
    if (std::holds_alternative<Create>(action)) {
        const SlotWords& w = slot_words(state.slot);
        // The name is chosen before the command runs, because the same string also fills the edit
        // state afterwards.
        const std::string name = style_default_name(styles, w.base);
        const auto made = shell_run_command(wf, "style.create",
                                            Json{{"type", w.create_type}, {"name", name}, {"from", from_first(ids)}});
        // The edit page opens on the new style only if the command returned an object with a
        // string id; otherwise `state.edited` stays as it was.
        if (made && made->is_object() && made->contains("id") && (*made)["id"].is_string())
            state.edited = EditedStyle{(*made)["id"].get<std::string>(), name, {}, true};
        return false;
    }
    if (std::holds_alternative<DetachStyle>(action)) {
        (void)shell_run_command(wf, "style.detach",
                                Json{{"ids", node_ids_json(ids)}, {"which", slot_words(state.slot).word}});
        return false;
    }
    if (const auto* e = std::get_if<Edit>(&action)) {
        // The key may be an id or a name. The style's fields are copied into the state, so the
        // pointer is not kept past this call.
        const Style* s = style_by_id_or_name(styles, e->style);
        if (s) state.edited = edited_style_from(*s);
        else state.edited.reset();
        return false;
    }
    if (std::holds_alternative<BackToList>(action)) {
        // The pending name and description must be saved before the reset, which discards them.
        if (state.edited) commit_style_edit(wf, styles, *state.edited);
        state.edited.reset();
        return false;
    }
    if (const auto* p = std::get_if<EditPaint>(&action)) {
        // Saves pending text before the colour popup takes over, but leaves `state.edited` set, so
        // the edit page stays current behind it.
        if (state.edited) commit_style_edit(wf, styles, *state.edited);
        wf.win.pickers.color_popup = color_target::StylePaint{p->style, p->index};
        return false;
    }
    if (const auto* u = std::get_if<Unbind>(&action)) {
        (void)shell_run_command(wf, "style.bind", Json{{"style", u->style}, {"field", u->field}});
        return false;
    }
    if (const auto* t = std::get_if<SetTextStyle>(&action)) {
        (void)shell_run_command(wf, "style.update", style_update_text_args(PendingStyleValue{t->style, t->value}));
        return false;
    }
    if (const auto* f = std::get_if<UpdateFromSelection>(&action)) {
        (void)shell_run_command(wf, "style.update", Json{{"style", f->style}, {"from", from_first(ids)}});
        return false;
    }
    if (const auto* d = std::get_if<DeleteStyle>(&action)) {
        (void)shell_run_command(wf, "style.delete", Json{{"style", d->style}});
        // The draft is dropped without being committed, and this happens whatever the command
        // returned.
        state.edited.reset();
        return false;
    }
    if (const auto* k = std::get_if<ToggleFolder>(&action)) {
        // `erase` returns how many keys it removed: 0 means the folder was not collapsed, so its
        // key is added; 1 means it was, and the erase has already opened it.
        if (!wf.win.pickers.picker_collapsed.erase(k->key)) wf.win.pickers.picker_collapsed.insert(k->key);
        return false;
    }
    if (std::holds_alternative<ToggleView>(action)) wf.win.pickers.picker_grid = !wf.win.pickers.picker_grid;
    return false;
}

}  // namespace zelto::shell
