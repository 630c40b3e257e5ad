// The export dialog: the layers' own export settings, seven one-file presets with the PDF print
// options, and the whole file as .fig. The choice is carried out after the window is drawn.
#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <variant>

#include "dialogs/window.hpp"
#include "widgets/common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/export_setting.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/export_jobs.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "actions/export.hpp"
#include "zelto/ui/actions/files.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/dialogs/dialogs.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/num_field.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/engine/doc_tab.hpp"

namespace zelto::shell {

namespace {

using namespace widget;

// Draws the export dialog each frame and carries out what was clicked once the window has been
// drawn. export_dialog_show works out two sets of layers, those for the one-file presets and those
// exported with their own settings, and the rows only record an ExportChoice. After drawing, that
// choice closes the dialog and starts one of three exports. The PDF print options live in the
// window's dialog state, so they carry over from frame to frame and are copied into the presets
// each time.
constexpr std::size_t kJobsListed = 6;

// Empty marker types that give the variant below one alternative per kind of export. Its first
// alternative, std::monostate, means that nothing was clicked in this frame; a preset travels as
// its full ExportSetting.
struct OwnSettings {};
struct WholeFile {};
using ExportChoice = std::variant<std::monostate, OwnSettings, ExportSetting, WholeFile>;

// Walks the tree below `parent` depth first, each layer before its children, and appends to `out`
// without clearing it. `parent` itself is not tested. A layer with settings doesn't end the
// descent, so a frame and a layer inside it can both be listed.
void collect_with_settings(const Document& doc, NodeId parent, std::vector<NodeId>& out) {
    const Node* p = doc_node(doc, parent);
    if (!p) return;
    for (NodeId c : p->children) {
        const Node* n = doc_node(doc, c);
        // An id with no node is skipped along with whatever would lie below it.
        if (!n) continue;
        if (!n->exports().empty()) out.push_back(c);
        collect_with_settings(doc, c, out);
    }
}

void divider(const Tokens& t) {
    ImGui::Dummy(ImVec2(0, 10));
    const UiRect r = alloc(320, 1);
    fill(r, t.border, 0);
    ImGui::Dummy(ImVec2(0, 10));
}

std::string file_name_of(const std::filesystem::path& p) { return p.filename().string(); }

// A bleed typed with a unit letter: its length in points, or an empty value for a unit no length has.
// None for a plain number or an expression, which the field reads itself.
std::optional<std::optional<double>> bleed_unit_read(std::string_view typed) {
    // A letter or an inch mark anywhere counts as a unit: "3mm" goes on to the length reader,
    // while "12" and "3+2" give the outer none. The "e" of "1e3" counts as a letter too. The cast
    // is needed because isalpha is undefined for negative values, which bytes outside ASCII can
    // be.
    if (std::ranges::none_of(typed, [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '"'; }))
        return std::nullopt;
    return doc_parse_length_pt(typed);
}

// The PDF print options, edited on a copy; true when one changed.
bool print_options(UiContext& ctx, PrintSettings& p, std::optional<std::string>& refusal) {
    // Paired with the PopID at the end, so the function must not return in between, or the ids of
    // later widgets would be wrong.
    ImGui::PushID("export_dialog_print");
    bool changed = false;
    // The bleed as the Design panel's fields work: one click types into it, Return commits, its label scrubs.
    const NumFieldOut out = ui_numeric_field(ctx, ui_id("export_dialog_bleed"), FieldLabelText{std::string(ui_tr_text("Bleed"))},
                                             p.bleed, "pt", 110, 0.5, FieldNotBindable{}, {});
    // Stays empty unless the field reports an edit. A plain number is taken first, then a typed
    // unit replaces it, then a relative edit.
    std::optional<double> bleed;
    if (const auto* set = std::get_if<NumSet>(&out.edit)) bleed = set->value;
    // The field skips units; a bleed takes the one typed with it, and one it doesn't know is refused.
    if (out.typed)
        if (const auto unit = bleed_unit_read(*out.typed)) {
            // An unknown unit assigns an empty value here, which also discards the bare number the
            // field may have read from the same text. The bleed then stays as it was and only the
            // refusal is reported.
            bleed = *unit;
            if (!*unit) refusal = std::string(ui_tr_text("The bleed takes a length in mm, pt, px or in."));
        }
    // Relative edits start from the current bleed: at 6, adding 3 gives 9, multiplying by 2 gives
    // 12 and dividing by 2 gives 3. Division is the remaining case, and dividing by zero keeps the
    // old value.
    if (const auto* rel = std::get_if<NumRelative>(&out.edit))
        bleed = rel->op == NumOp::add        ? p.bleed + rel->value
                : rel->op == NumOp::multiply ? p.bleed * rel->value
                : rel->value != 0            ? p.bleed / rel->value
                                             : p.bleed;
    // Compares the clamped value, so an edit that ends where it began is no change: 80 typed at a
    // bleed of 10 stores 72, but at 72 it reports nothing. The finite test comes first because
    // clamping doesn't remove a NaN.
    if (bleed && std::isfinite(*bleed) && std::clamp(*bleed, 0.0, 72.0) != p.bleed) {
        p.bleed = std::clamp(*bleed, 0.0, 72.0);
        changed = true;
    }
    // The interface's own boxes: in the Tab order and told to a screen reader, as the toolkit's are not.
    for (auto [label, value] : {std::pair{ui_tr_text("Crop marks"), &p.cropMarks}, {ui_tr_text("Bleed marks"), &p.bleedMarks},
                                {ui_tr_text("CMYK"), &p.cmyk}})
        if (ui_checkbox(ctx, *value, label)) {
            *value = !*value;
            // The checkbox only reports the press; the value is flipped here through the pointer,
            // in the caller's copy.
            changed = true;
        }
    ImGui::PopID();
    return changed;
}

void export_preset(WindowFrame wf, const Document& doc, const std::vector<NodeId>& layers, const ExportSetting& s) {
    // Happens with nothing selected on an empty page; the user gets a status line instead of a
    // file prompt.
    if (layers.empty()) {
        set_status(wf.app, std::string(ui_tr_text("Nothing to export")));
        return;
    }
    // All formats but PDF write a file for each layer. A PDF takes all layers into one document,
    // so it needs a single suggested file name.
    if (s.format != ExportFormat::pdf) {
        ui_export_each(wf, layers, s);
        return;
    }
    export_selection(wf, layers, s, export_file_name(doc, layers, s, "Export"));
}

void export_whole_file(WindowFrame wf, const Document& doc) {
    UiState& ui = wf.app;
    auto path = ui.host->pick_save_file(std::string(ui_tr_text("Export")), shell_dialog_suggestion(wf, doc.name + ".fig"), {"fig"});
    // A cancelled file picker ends here without a status message.
    if (!path) return;
    // Two steps can give nothing: turning the picked path into a command argument, and the command
    // itself. The success text, with any content left out, is set only when both gave a value.
    if (const auto chosen = shell_path_argument(ui, "file.export", *path))
        if (auto r = shell_run_command(wf, "file.export", Json{{"format", "fig"}, {"path", *chosen}}))
            set_status_left_out(ui, export_fig_status(file_name_of(*path), *r), file_name_of(*path), *r);
    // Runs whether or not the command gave a result; only a cancelled picker skips it.
    status_after_wait(ui);
}

}  // namespace

void export_dialog_note(UiContext& ctx, UiColor colour, std::string_view text) { ui_wrapped_label(text, colour)(ctx); }

bool export_dialog_option_row(UiContext& ctx, UiColor text_colour, UiColor hover, std::string_view text) {
    const UiRect r = alloc(320, 30);
    // The text is part of the row's id, so rows of one dialog need different texts or they would
    // answer to the same click.
    const UiResult res = interact(ctx, child_id("export_choice", 0, text), r, Sense{true, false, true});
    ui_a11y_button(ctx, res.id, r, text);
    // Painted before the text, as later drawing covers earlier drawing.
    if (res.hovered) fill(r, hover, 5);
    // Not wrapped: a long text runs past the row's edge.
    text_mid(r, r.x0 + 10, text, 12, text_colour);
    return res.clicked;
}

std::array<ExportSetting, 7> export_presets(const PrintSettings& print) {
    // Must hold as many entries as the returned array, since the loop below runs over the array's
    // size and indexes this table with it. The order here is the order of the rows in the dialog.
    constexpr std::pair<double, ExportFormat> kPresets[] = {
        {1, ExportFormat::png}, {2, ExportFormat::png},  {3, ExportFormat::png}, {2, ExportFormat::jpg},
        {2, ExportFormat::webp}, {1, ExportFormat::svg}, {1, ExportFormat::pdf}};
    std::array<ExportSetting, 7> out;
    for (std::size_t i = 0; i < out.size(); ++i) {
        ExportSetting& s = out[i];
        s.size = ExportScale{kPresets[i].first};
        s.format = kPresets[i].second;
        s.suffix.clear();
        s.contentsOnly = true;
        s.includeBoundingBox = false;
        // An SVG's texts stay text, to select and edit; a layer's own setting can outline them.
        s.svgOutlineText = s.format != ExportFormat::svg;
        s.svgIdAttribute = false;
        s.svgSimplifyStroke = true;
        s.print = print;
    }
    return out;
}

std::string export_preset_label(const ExportSetting& s) {
    std::string out(export_format_label(s.format));
    // These two are listed once and need no size. The others do: the three PNG presets differ only
    // in scale, and export_dialog_option_row tells rows apart by their text.
    if (s.format == ExportFormat::svg || s.format == ExportFormat::pdf) return out;
    return out + " @" + doc_export_size_text(s.size);
}

// A selection replaces the page entirely. Without one, these are the page's direct children only,
// as nested layers come out as part of them. No document or no such page gives an empty list,
// which export_preset answers with a status.
std::vector<NodeId> export_one_file_layers(const DocTab& tab) {
    if (!tab.selection.empty()) return tab.selection;
    const Node* page = tab.document ? doc_node(*tab.document, tab.page) : nullptr;
    return page ? page->children : std::vector<NodeId>{};
}

// A selection is returned as it is, whether or not its layers have settings. Without one, the
// whole page is searched at every depth, unlike export_one_file_layers.
std::vector<NodeId> export_settings_layers(const DocTab& tab) {
    if (!tab.selection.empty()) return tab.selection;
    std::vector<NodeId> out;
    if (tab.document) collect_with_settings(*tab.document, tab.page, out);
    return out;
}

std::string export_fig_status(std::string_view file_name, const Json& result) {
    // The key is tested first because reading a missing key from a const JSON object is undefined.
    // The pointer leads into `result`, and anything but a list counts as no warnings.
    const Json* w = result.is_object() && result.contains("warnings") ? &result["warnings"] : nullptr;
    const std::size_t n = w && w->is_array() ? w->size() : 0;
    if (n > 0) return ui_tr_plural("Exported {name}; {n} kinds of content were left out", n, {{"name", file_name}});
    return ui_tr_fmt("Exported {name}", {{"name", file_name}});
}

void export_dialog_show(WindowFrame wf, UiContext& ctx, const Tokens& t) {
    UiState& ui = wf.app;
    const DocTab* tab = wf.tab();
    if (!tab || !tab->document) {
        // The dialog can't outlive its document: closing the last tab while it is open closes it
        // too.
        wf.win.dialogs.export_open = false;
        return;
    }
    const Document& doc = *tab->document;
    const std::vector<NodeId> one_file = export_one_file_layers(*tab);
    const std::vector<NodeId> with_settings = export_settings_layers(*tab);
    const std::vector<ExportJob> jobs = file_export_jobs(doc, with_settings);
    // The presets are built from the options as stored when the frame begins; an edit made while
    // drawing goes to the dialog state and reaches them in the next frame.
    PrintSettings print = wf.win.dialogs.export_print;
    const auto presets = export_presets(print);
    ExportChoice choice;
    const bool open = dialog_window(ctx, t, {std::string(ui_tr_text("Export")), "export", DialogAnchor::Centre, 320, false, true, true}, [&] {
        // With no jobs this whole section is left out and the dialog starts with the presets.
        if (!jobs.empty()) {
            export_dialog_note(ctx, t.text_secondary, ui_tr_text("With the layers' export settings"));
            // Lists at most kJobsListed names and sums up the rest: nine jobs give six names and
            // "and 3 more".
            for (std::size_t i = 0; i < jobs.size() && i < kJobsListed; ++i) {
                const UiRect r = alloc(320, 16);
                text_mid(r, r.x0, ui_elide(jobs[i].name, 320, 12), 12, t.text);
            }
            if (jobs.size() > kJobsListed) export_dialog_note(ctx, t.text_secondary, ui_tr_plural("and {n} more", jobs.size() - kJobsListed));
            ImGui::Dummy(ImVec2(0, 6));
            if (ui_text_button(ctx, ui_tr_plural("Export {n} layers", export_count_layers(jobs)), true, true).clicked)
                choice = OwnSettings{};
            divider(t);
        }
        // Several layers give a file each, as a designer exporting screens expects; a PDF gives them a page each.
        export_dialog_note(ctx, t.text_secondary,
                           one_file.size() > 1 ? ui_tr_plural("{n} layers, a file each (PDF: a page each)", one_file.size())
                                               : ui_tr_plural("{n} layers as one file", one_file.size()));
        ImGui::Dummy(ImVec2(0, 4));
        for (const ExportSetting& p : presets)
            if (export_dialog_option_row(ctx, t.text, t.hover_bg, export_preset_label(p))) choice = p;
        ImGui::Dummy(ImVec2(0, 6));
        export_dialog_note(ctx, t.text_secondary, ui_tr_text("PDF print options"));
        // Edited apart from the stored options, which are replaced only when print_options reports
        // a change.
        PrintSettings working = print;
        std::optional<std::string> refusal;
        if (print_options(ctx, working, refusal)) wf.win.dialogs.export_print = working;
        if (refusal) set_status(ui, std::move(*refusal));
        divider(t);
        export_dialog_note(ctx, t.text_secondary, ui_tr_text("The whole file"));
        ImGui::Dummy(ImVec2(0, 4));
        if (export_dialog_option_row(ctx, t.text, t.hover_bg, ui_tr_text(".fig (experimental)"))) choice = WholeFile{};
        export_dialog_note(ctx, t.text_secondary, ui_tr_text("Other apps may not open every .fig file exported here."));
    });
    const bool chosen = !std::holds_alternative<std::monostate>(choice);
    // Closes on dismissal and on a choice alike, before the export starts, so the dialog is
    // already marked closed while file pickers or commands run.
    if (!open || chosen) wf.win.dialogs.export_open = false;
    // The commands below may replace the tab's document: keep this one alive.
    const DocPtr keep = tab->document;
    const Document& snapshot = *keep;
    // On an ordinary frame the choice is still std::monostate and no branch matches. Own settings
    // use the layers found for them, a preset uses the one-file layers, and the whole file needs
    // no layer list.
    if (std::holds_alternative<OwnSettings>(choice)) ui_export_layers(wf, with_settings, false);
    else if (const auto* preset = std::get_if<ExportSetting>(&choice)) export_preset(wf, snapshot, one_file, *preset);
    else if (std::holds_alternative<WholeFile>(choice)) export_whole_file(wf, snapshot);
}

}  // namespace zelto::shell
