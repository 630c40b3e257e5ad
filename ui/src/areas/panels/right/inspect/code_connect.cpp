// "Connect to code": links the selected layer's component to its code component for the chosen
// language, and edits the link's import path, name and template. One field edit sends one command.
#include "panels/right/inspect/code_connect.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>

#include "panels/right/inspect/rows.hpp"
#include "widgets/common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/code/code_gen.hpp"
#include "zelto/engine/code/code_model.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/host/slot_ids.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/panels/right/inspect/inspect.hpp"
#include "zelto/ui/state/dev.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/ui/theme/icons.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

namespace {

// The "Connected" badge and the link's "from" text, read as one status.
void connected_row(UiContext& ctx, const Tokens& t, const std::string& from) {
    // The row is registered as one item for the keyboard and the screen reader, which get the full
    // sentence even when the visible text is shortened.
    const UiRect row = widget::alloc(widget::available_width(), 26);
    const float mid = (row.y0 + row.y1) / 2;
    const UiId id = ui_id("code_connect_status");
    const UiResult r = widget::interact(ctx, id, row, {false, false, true});
    const std::string_view connected = ui_tr_text("Connected");
    ui_a11y_status(ctx, id, row, connected, ui_tr_fmt("Connected to code: {from}", {{"from", from}}));
    if (r.has_focus) ui_a11y_focus_label(ctx, connected);
    const float tw = widget::text_width(connected, 10);
    // The badge is as wide as its text plus 5 points on each side. A text 60 points wide gives a
    // badge from 16 to 86 within the row, and the "from" text starts at 94.
    const UiRect badge{row.x0 + 16, mid - 5 - 2, row.x0 + 16 + tw + 10, mid + 5 + 2};
    widget::fill(badge, t.success, 4);
    widget::family_text_lc(ctx, "semibold", badge.x0 + 5, mid, connected, 10, kWhite);
    const float x = badge.x1 + 8;
    // What is left up to the right margin, at least 1, so that the shortening below gets a
    // positive width even when the badge fills the row.
    const float room = std::max(1.0f, row.x1 - 16 - x);
    widget::text_mid(row, x, ui_elide(from, room, 11), 11, t.text_secondary);
}

}  // namespace

// Decides whether a new link may be made for a language. A link that already exists is shown and
// can be removed whatever the language.
bool code_connect_language(CodeLanguage language) {
    return language == CodeLanguage::react || language == CodeLanguage::leptos ||
           language == CodeLanguage::swiftui || language == CodeLanguage::compose;
}

std::string code_connect_from_text(const CodeLink& link) {
    if (link.import_path.empty()) return link.name;
    return ui_tr_fmt("{name} from {path}", {{"name", link.name}, {"path", link.import_path}});
}

// Reads the result leniently: a result that isn't an object, or whose list is absent or not an
// array, gives none. Entries that aren't strings are passed over, so ["size", 3, "tone"] gives
// "size, tone", and [3] alone gives none.
std::optional<std::string> code_connect_unknown_names(const Json& result) {
    if (!result.is_object()) return std::nullopt;
    const auto it = result.find("unknown");
    if (it == result.end() || !it->is_array()) return std::nullopt;
    std::string names;
    for (const Json& n : *it) {
        if (!n.is_string()) continue;
        if (!names.empty()) names += ", ";
        names += n.get<std::string>();
    }
    if (names.empty()) return std::nullopt;
    return names;
}

// The section draws the template field under this id, and the code preview looks up its focus and
// draft by it, so both have to get the id from here. The language is part of it, which keeps the
// drafts of two languages apart.
UiId code_connect_template_id(NodeId component, CodeLanguage language) {
    return ui_id("code_connect_template", static_cast<std::uint64_t>(component), dev_code_language_id(language));
}

// Shows one of two states: without a link, a header and a hint, with a button where the language
// allows it; with a link, the status, the three fields and a button that removes it. The link is
// read once at the start, so a command sent here shows in the next frame.
void code_connect_section(WindowFrame wf, UiContext& ctx, const Document& doc, NodeId layer, CodeLanguage language) {
    UiState& ui = wf.app;
    // The link is kept on the node this lookup returns, which needn't be the selected layer.
    // Commands and field ids use that node, and without one the section isn't drawn.
    const std::optional<NodeId> target = dev_code_link_holder(doc, layer);
    if (!target) return;
    const Tokens t = widget::tokens(ctx);
    const CodeLink* found = dev_code_link_of(doc, layer, language);
    // A copy: the command below replaces the node the link lives in.
    const std::optional<CodeLink> link = found ? std::optional<CodeLink>(*found) : std::nullopt;
    const std::string_view lang = dev_code_language_id(language);
    // Every command of this section starts from these two values, so each changes the link of one
    // component for one language only.
    const Json base{{"id", Json(static_cast<std::uint64_t>(*target))}, {"language", std::string(lang)}};
    ui_divider(ctx);
    std::optional<std::size_t> clicked;
    // An existing link is tested before the language, so that it can be disconnected in any case.
    // The one button of the header means "remove" in this branch and "connect" in the next; the
    // code below tells them apart by the link.
    if (link) {
        const std::array<std::pair<Icon, std::string_view>, 1> b{{{Icon::Minus, ui_tr_text("Disconnect from code")}}};
        clicked = ui_section_header(ctx, ui_tr_text("Connect to code"), b, false);
    } else if (code_connect_language(language)) {
        const std::array<std::pair<Icon, std::string_view>, 1> b{{{Icon::Plus, ui_tr_text("Connect to code")}}};
        clicked = ui_section_header(ctx, ui_tr_text("Connect to code"), b, true);
    } else {
        (void)ui_section_header(ctx, ui_tr_text("Connect to code"), {}, true);
    }
    if (!link) {
        // Connecting sends no fields, only the component and the language.
        if (clicked) (void)shell_run_command(wf, "codeConnect.set", base);
        inspect_rows::hint(ctx,
                           code_connect_language(language)
                               ? ui_tr_text("Link this component to its code component: instances then show your "
                                            "real snippet with their values.")
                               : ui_tr_text("Choose React, Leptos, SwiftUI or Compose above to connect this "
                                            "component to its code."),
                           t.text_secondary);
        return;
    }
    // Returns before the fields are drawn. A field committing in the same frame could otherwise
    // send a "set" for the link just removed.
    if (clicked) {
        (void)shell_run_command(wf, "codeConnect.remove", base);
        return;
    }
    connected_row(ctx, t, code_connect_from_text(*link));
    // Has room for one edit, so a frame sends one command at most. Should two fields commit in the
    // same frame, the one drawn later takes the place.
    std::optional<std::pair<std::string_view, std::string>> pending;
    ui_prop_row(ctx, ui_tr_text("Import path"), ui_tr_text("Name"));
    {
        inspect_rows::ControlRow row;
        // The two fields share what is left after 72 points, but neither gets narrower than 40:
        // 312 available gives 120 each, while 140 would give 34 and so gives 40.
        const float w = std::max((widget::available_width() - 72) / 2, 40.0f);
        if (auto typed = ui_inline_edit_row_hint(ctx, ui_id("code_connect_import", static_cast<std::uint64_t>(*target), lang),
                                                 link->import_path, w, ui_tr_text("Import path")))
            pending.emplace("importPath", std::move(*typed));
        row.next();
        if (auto typed = ui_inline_edit_row_hint(ctx, ui_id("code_connect_name", static_cast<std::uint64_t>(*target), lang),
                                                 link->name, w, ui_tr_text("Component name")))
            pending.emplace("name", std::move(*typed));
    }
    ui_prop_row(ctx, ui_tr_text("Template"), std::nullopt);
    if (auto typed = ui_text_area(ctx, code_connect_template_id(*target, language), link->template_,
                                  "<Button size={size}>{label}</Button>", 3))
        pending.emplace("template", std::move(*typed));
    inspect_rows::hint(ctx,
                       ui_tr_text("{property} is its value; {property ? \"a\" : \"b\"} picks a string. Other {…} "
                                  "stays as written."),
                       t.text_secondary);
    if (pending) {
        // Only the edited field joins the component and the language: a changed name sends "id",
        // "language" and "name", without the import path or the template.
        Json args = base;
        args[std::string(pending->first)] = std::move(pending->second);
        // A command that gives no result leaves the status line as it is. One that does only
        // reports names the engine listed as unknown.
        if (const std::optional<Json> result = shell_run_command(wf, "codeConnect.set", args))
            if (auto names = code_connect_unknown_names(*result))
                set_status(ui, ui_tr_fmt("Not properties, kept as written: {names}", {{"names", *names}}));
    }
    ImGui::Dummy(ImVec2(1, 4));
}

// Chooses between the preview of a draft and the generated code. The preview needs all of these: a
// component that can hold a link, the focus in its template field, a draft in the UI memory and a
// link for this language. If one is missing, the cached code is used.
std::string inspect_layer_code(WindowFrame wf, UiContext& ctx, NodeId id, CodeLanguage language) {
    const DocTab* tab = wf.tab();
    if (!tab || !tab->document) return {};
    const Document& doc = *tab->document;
    if (const std::optional<NodeId> target = dev_code_link_holder(doc, id)) {
        const UiId area = code_connect_template_id(*target, language);
        if (ui_has_focus_id(ctx, ui_id_child(area, slot::kTextEdit)))
            if (const std::optional<std::string> draft = ui_mem_get_string(ctx, area))
                if (const CodeLink* link = dev_code_link_of(doc, id, language)) {
                    // The draft goes into a copy of the link, so the document stays as it is until
                    // the field commits its text.
                    CodeLink edited = *link;
                    edited.template_ = *draft;
                    // Returns past the cache on purpose: the cache goes by the document's
                    // revision, which typing a draft doesn't change, so it would keep giving the
                    // code from before the draft. A draft that yields no snippet shows as empty
                    // text.
                    return dev_code_connect_snippet(doc, id, language, edited).value_or(std::string());
                }
    }
    return inspect_layer_code(wf, id, language);
}

}  // namespace zelto::shell
