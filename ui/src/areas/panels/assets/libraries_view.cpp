// The Assets tab's libraries page: this file's library with its publish form, and the libraries the
// file uses with their rows, the add button and the link field. Commands run after the drawing of the
// part that asked for them.
#include <imgui.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "widgets/common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/library/library_assets.hpp"
#include "zelto/engine/library/library_cache.hpp"
#include "zelto/engine/library/library_links.hpp"
#include "zelto/engine/library/publish_pending.hpp"
#include "zelto/engine/deferred_run.hpp"
#include "zelto/engine/live_library.hpp"
#include "zelto/engine/live_state.hpp"
#include "zelto/engine/net_link.hpp"
#include "zelto/engine/tab_name.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/engine/unicode_space.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/actions/files.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/host/store.hpp"
#include "zelto/ui/i18n/fonts.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/panels/assets/assets.hpp"
#include "zelto/ui/state/live.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

namespace {

using namespace widget;

// A row of the toolkit's height starting 16 in; the body draws into it.
template <class Body>
void row(Body&& body) {
    // The empty item gives the line its height and its 16 of indent. SameLine with zero spacing
    // then puts the body's first item right behind it; a body with more items has to call SameLine
    // itself between them.
    ImGui::Dummy(ImVec2(16, ImGui::GetFrameHeight()));
    ImGui::SameLine(0, 0);
    body();
}

// Matches by id or by name, and the first match in document order wins. An unknown key gives an
// empty label.
std::string style_label(const Document& doc, std::string_view id) {
    for (const Style& s : *doc.styles)
        if (s.id == id || s.name == id) return s.name;
    return {};
}

// The same lookup for variable collections: id or name, first match, empty when there is none.
std::string collection_label(const Document& doc, std::string_view id) {
    for (const Collection& c : doc.variables->collections)
        if (c.id == id || c.name == id) return c.name;
    return {};
}

struct Publish {
    std::vector<Json> include;
    bool clicked = false;
};

// One checklist item: its stored choice, else the default; a click stores the opposite of what shows.
// Whether it is ticked now.
bool checklist_row(UiContext& ctx, PublishFormState& form, const std::string& key, std::string_view label, bool by_default) {
    // Only clicks are stored, so an item nobody touched keeps following the default as that
    // changes. Once clicked, the choice stays: an item ticked by default and then clicked stores
    // false and remains off whatever the default becomes.
    const auto it = form.choices.find(key);
    bool on = it != form.choices.end() ? it->second : by_default;
    // The key scopes the widget ids, so two items with the same label do not act as one checkbox.
    ImGui::PushID(key.c_str());
    row([&] {
        if (ui_checkbox(ctx, on, label)) {
            // Flipped before the return, so the caller counts the new state in the same frame as
            // the click.
            on = !on;
            form.choices[key] = on;
        }
    });
    ImGui::PopID();
    return on;
}

// Whether Publish would make a new version: worked out again only when the document or the choice
// changes. The document is not held: a closed tab's goes with it.
struct PublishPendingCache {
    // Once the document is gone, lock gives null and never equals a live one, so a new document
    // that happens to reuse the old address is not mistaken for it.
    std::weak_ptr<const Document> doc;
    PublishableAssets chosen;
    std::optional<std::string> description;
    bool pending = true;
};

// The document must not be null, since a miss dereferences it. One result is kept per id, and a
// new one replaces it.
bool publish_pending_cached(UiContext& ctx, UiId id, const std::shared_ptr<const Document>& doc,
                            const PublishableAssets& chosen, const std::optional<std::string>& description) {
    const auto cached = ui_slot_get<PublishPendingCache>(ctx, id);
    // The document is compared by identity, not by content, which holds only as long as an edit
    // produces a new document object. The ticks and the description are compared by value.
    if (cached && cached->doc.lock() == doc && cached->chosen == chosen && cached->description == description)
        return cached->pending;
    const bool pending = lib_publish_pending(*doc, chosen, description);
    ui_slot_set(ctx, id, PublishPendingCache{doc, chosen, description, pending});
    return pending;
}

// Named as its tab is: a file saved under a name of its own goes by it, though its document was never named.
std::string this_file_status(WindowFrame wf, const Document& doc, const std::optional<std::string>& link) {
    const UiState& ui = wf.app;
    const DocTab* tab = wf.tab();
    // The tab's name is used only when the tab still shows this very document; otherwise the
    // document's own name stands in.
    const std::string name = tab && tab->document.get() == &doc ? engine_tab_name(*tab) : doc.name;
    // A server link takes precedence over what the document says about itself, so a linked file
    // reports the version in the server's cached manifest.
    if (link) {
        const LibraryCacheEntry* e = lib_cache_lookup(ui.engine, *link);
        // The outcome holds either a library or an error text, and the library pointer can itself
        // be null. Only a library that was really read gives a version; the other cases fall
        // through to the plain server line.
        if (const auto* lib = e ? std::get_if<std::shared_ptr<const PublishedLibrary>>(&e->outcome) : nullptr; lib && *lib)
            return ui_tr_fmt("{name} · version {v} on the server",
                             {{"name", name}, {"v", std::to_string((*lib)->manifest.version)}});
        return ui_tr_fmt("{name} · on a server", {{"name", name}});
    }
    if (doc.published_library)
        return ui_tr_fmt("{name} · published version {v}",
                         {{"name", name}, {"v", std::to_string(doc.published_library->manifest.version)}});
    return ui_tr_fmt("{name} · not published", {{"name", name}});
}

// Gives 0 when the result is not an object, has no version, or holds something other than an
// unsigned number.
std::uint64_t version_of(const Json& result) {
    const auto it = result.is_object() ? result.find("version") : result.end();
    return it != result.end() && it->is_number_unsigned() ? it->get<std::uint64_t>() : 0;
}

// Where a `library.usage` answer lands, at once or on a later frame; the callback holds it, not the context.
using LibraryUsageCell = std::shared_ptr<std::optional<Json>>;

// Takes either form of an answer: a list counts its entries and a number stands for itself, so
// ["a","b","c"] gives 3 and 7 gives 7. Anything else, including a missing key, gives 0.
std::uint64_t json_count(const Json& j, const char* key) {
    const auto it = j.is_object() ? j.find(key) : j.end();
    if (it == j.end()) return 0;
    if (it->is_array()) return it->size();
    return it->is_number_unsigned() ? it->get<std::uint64_t>() : 0;
}

void usage_line(UiContext& ctx, float width, const Json& entry, const Tokens& t) {
    const UiRect r = alloc(width, 20);
    const float cy = (r.y0 + r.y1) / 2;
    const std::string counts = ui_tr_fmt("{instances} in {files}",
                                         {{"instances", ui_tr_plural("{n} instances", json_count(entry, "instances"))},
                                          {"files", ui_tr_plural("{n} files", json_count(entry, "files"))}});
    ImFont* font = ui_font_or_current(ctx, "proportional");
    // The counts are measured first because they sit against the right edge in full; the name gets
    // what is left and is shortened to fit. At width 300 with counts 90 wide, the name has 300 -
    // 48 - 90 = 162.
    const ImVec2 cw = font->CalcTextSizeA(10, 1e9f, 0, counts.c_str());
    painter()->AddText(font, 10, ImVec2(r.x1 - 16 - cw.x, cy - cw.y / 2), col(t.text_secondary), counts.c_str());
    // An entry without a name in text form is listed as no longer published and keeps its counts.
    const auto it = entry.is_object() ? entry.find("name") : entry.end();
    const std::string name = it != entry.end() && it->is_string() ? it->get<std::string>()
                                                                    : std::string(ui_tr_text("(no longer published)"));
    const std::string shown = ui_elide(ctx, name, std::max(1.0f, width - 48 - cw.x), 11);
    painter()->AddText(font, 11, ImVec2(r.x0 + 16, cy - 11.0f * 0.6f), col(t.text), shown.c_str());
    // A reader gets the whole name with its counts, as the muted notes around it.
    ui_a11y_status(ctx, interact(ctx, auto_id(ctx, "asset_usage_line"), r, Sense{}).id, r, name, counts);
}

// Which files use this file's library on its server, asked on request.
void usage_block(WindowFrame wf, UiContext& ctx, float width, const Tokens& t) {
    UiState& ui = wf.app;
    const UiId cell_id = ui_id("asset_library_usage");
    LibraryUsageCell cell = ui_slot_get<LibraryUsageCell>(ctx, cell_id).value_or(nullptr);
    // Made once and then kept in the slot, so later frames look at the same cell that the callback
    // writes to.
    if (!cell) {
        cell = std::make_shared<std::optional<Json>>();
        ui_slot_set(ctx, cell_id, cell);
    }
    // Read once, before the button, so the label and what the click does agree even if the request
    // ends in between.
    const bool loading = cmd_is_waiting(ui.engine, "library.usage");
    bool clicked = false;
    row([&] { clicked = ui_text_button(ctx, loading ? ui_tr_text("Cancel") : ui_tr_text("Show usage"), false, true).clicked; });
    if (loading) ui_asset_empty_note(ctx, ui_tr_text("Fetching from the server…"));
    if (clicked && loading) shell_cancel_pending(ui, "library.usage");
    // The callback owns a share of the cell, so an answer that comes frames later still has
    // somewhere to go. An earlier answer stays on show until the new one overwrites it.
    if (clicked && !loading)
        asset_library_command_then(wf, "library.usage", Json::object(), [cell](WindowFrame, const Json& res) { *cell = res; });
    if (*cell) {
        const Json& usage = **cell;
        ui_asset_empty_note(ctx, ui_tr_fmt("Used in {files} · {instances}",
                                           {{"files", ui_tr_plural("{n} files", json_count(usage, "files"))},
                                            {"instances", ui_tr_plural("{n} instances", json_count(usage, "instances"))}}));
        const auto comps = usage.is_object() ? usage.find("components") : usage.end();
        // At most eight components are listed. The totals above come from the answer's own fields,
        // so they are not limited to the rows shown.
        if (comps != usage.end() && comps->is_array())
            for (std::size_t i = 0; i < comps->size() && i < 8; ++i) usage_line(ctx, width, (*comps)[i], t);
    }
    (void)alloc(width, 8);
}

// Works on a copy of the stored form: the rows below change the copy, the arguments are built from
// it, and it is stored again near the end. The early return for a file with nothing to publish
// leaves the stored form alone.
void publish_form(WindowFrame wf, UiContext& ctx, float width, const Document& doc, const std::optional<std::string>& link) {
    UiState& ui = wf.app;
    const Tokens t = tokens(ctx);
    const PublishableAssets all = lib_publishable_assets(doc);
    if (all.empty()) {
        ui_asset_empty_note(ctx, ui_tr_text("Create components, styles or variables to publish them as a library."));
        return;
    }
    // Kept per tab: another file never shows or sends this one's description and ticks.
    const DocTab* tab = wf.tab();
    const UiId form_id = ui_id("asset_publish_form", tab ? tab->id : 0);
    PublishFormState form = ui_slot_get<PublishFormState>(ctx, form_id).value_or(PublishFormState{});
    // Decides which items start ticked, given the manifest last published or null for a file that
    // never was. Choices stored in the form override it item by item.
    const PublishableAssets def =
        lib_default_publish_offer(doc, doc.published_library ? &doc.published_library->manifest : nullptr);
    // Two records of the same ticks, which must be filled together: include goes to the command as
    // plain JSON, while chosen keeps the kinds apart for the pending check.
    std::vector<Json> include;
    PublishableAssets chosen;
    if (!all.components.empty()) {
        row([&] { ui_prop_row(ctx, ui_tr_text("Components"), std::nullopt); });
        for (NodeId id : all.components) {
            const Node* n = doc_node(doc, id);
            const bool d = std::find(def.components.begin(), def.components.end(), id) != def.components.end();
            // The leading letter keeps the kinds apart in the one map of choices: component 12 is
            // stored as "c12", while a style whose id is "12" is stored as "s12". A component
            // whose node cannot be found gets an empty label.
            if (checklist_row(ctx, form, "c" + std::to_string(id), n ? std::string_view(n->name) : std::string_view(), d)) {
                include.emplace_back(id);
                chosen.components.push_back(id);
            }
        }
    }
    if (!all.styles.empty()) {
        row([&] { ui_prop_row(ctx, ui_tr_text("Styles"), std::nullopt); });
        for (const std::string& id : all.styles) {
            const bool d = std::find(def.styles.begin(), def.styles.end(), id) != def.styles.end();
            if (checklist_row(ctx, form, "s" + id, style_label(doc, id), d)) {
                include.emplace_back(id);
                chosen.styles.push_back(id);
            }
        }
    }
    if (!all.collections.empty()) {
        row([&] { ui_prop_row(ctx, ui_tr_text("Variable collections"), std::nullopt); });
        for (const std::string& id : all.collections) {
            const bool d = std::find(def.collections.begin(), def.collections.end(), id) != def.collections.end();
            if (checklist_row(ctx, form, "v" + id, collection_label(doc, id), d)) {
                include.emplace_back(id);
                chosen.collections.push_back(id);
            }
        }
    }
    (void)alloc(width, 8);
    // An edited description wins even when it is empty, so the user can clear the published one.
    // Only when it was not touched does the last published text show, or nothing for a first
    // publish.
    const std::string shown = form.description ? *form.description
                              : doc.published_library ? doc.published_library->manifest.description
                                                      : std::string();
    row([&] {
        const UiRect r = alloc(width - 32, 24);
        const std::string_view hint = ui_tr_text("Description (optional)");
        if (auto committed = ui_inline_edit(ctx, ui_id("asset_publish_description"), shown, r, hint, hint))
            form.description = *committed;
    });
    (void)alloc(width, 8);
    bool publish = false;
    const bool any = !include.empty();
    // The starting value covers a first publish and a linked file, where at least one ticked item
    // is enough. The check below replaces it only for an unlinked file that has been published
    // before.
    bool pending = any;
    // A file's own library says whether anything chosen differs from what it last published, and
    // offers no publish that would be refused for having nothing new.
    if (!link && any && doc.published_library && tab && tab->document.get() == &doc) {
        // Empty here means untouched, which differs from a description that was edited down to
        // nothing. One made of spaces alone is trimmed to an empty text but still counts as
        // edited.
        const std::optional<std::string> description =
            form.description ? std::optional(std::string(unicode_trim(*form.description))) : std::nullopt;
        pending = publish_pending_cached(ctx, ui_id("asset_publish_pending", tab->id), tab->document, chosen, description);
        const std::string v = std::to_string(doc.published_library->manifest.version);
        ui_asset_empty_note(ctx, pending ? ui_tr_fmt("Unpublished changes since version {v}", {{"v", v}})
                                         : ui_tr_fmt("No changes since version {v}", {{"v", v}}));
    }
    row([&] {
        if (!link) {
            publish = ui_text_button(ctx, doc.published_library ? ui_tr_text("Publish changes") : ui_tr_text("Publish"),
                                     true, pending)
                          .clicked;
        } else if (cmd_is_waiting(ui.engine, "library.publishToServer")) {
            // While the request is under way the publish button gives way to Cancel, so this form
            // cannot start a second one.
            ui_label_small(ctx, ui_tr_text("Publishing…"), t.text_secondary);
            ImGui::SameLine();
            if (ui_text_button(ctx, ui_tr_text("Cancel"), false, true).clicked) shell_cancel_pending(ui, "library.publishToServer");
        } else {
            publish = ui_text_button(ctx, ui_tr_text("Publish to server"), true, any).clicked;
        }
    });
    (void)alloc(width, 12);
    if (!link) {
        if (const auto& net = live_state_of(ui).link; net && net->is_available())
            ui_asset_empty_note(ctx, ui_tr_text("To share this library with your team, publish the file to a server (File ▸ "
                                                "Publish to server…), then publish the library there."));
    } else {
        usage_block(wf, ctx, width, t);
    }
    // An untouched description is sent as the text on show, so publishing again keeps the previous
    // one. The values are copied here, before the form can be reset below.
    const Json args{{"description", form.description.value_or(shown)}, {"include", include}};
    if (publish && !link) {
        // Without a result the form keeps its ticks and description, so the user can try again
        // without entering them anew.
        if (const std::optional<Json> res = asset_library_command(wf, "library.publish", args)) {
            // With the stored choices gone, the next frame takes its ticks from the defaults for
            // the version just published.
            form = PublishFormState{};
            // Publishing changes the document, and other files can use the new version only once
            // it is saved, so a save follows at once.
            shell_save(wf);
            // The tab is looked up again because the commands above may have changed it. With no
            // file behind it, or with changes still unsaved, the status asks the user to save
            // instead of reporting plain success.
            const DocTab* now = wf.tab();
            const bool saved = now && now->file && !engine_tab_unsaved(*now);
            const std::string v = std::to_string(version_of(*res));
            set_status(ui, saved ? ui_tr_fmt("Published version {v}", {{"v", v}})
                                 : ui_tr_fmt("Published version {v}: save the file so other files can use it", {{"v", v}}));
        }
    }
    // Has to come before the server command: its callback may run at once and removes this slot,
    // and storing the form afterwards would bring the old ticks and description back.
    ui_slot_set(ctx, form_id, form);
    if (publish && link)
        asset_library_command_then(wf, "library.publishToServer", args, [&ctx, form_id](WindowFrame asked, const Json& res) {
            ui_slot_remove<PublishFormState>(ctx, form_id);
            set_status(asked.app, ui_tr_fmt("Published version {v} to the server", {{"v", std::to_string(version_of(res))}}));
        });
}

// The rows only note what was clicked; library_publishing runs the commands once all rows are
// drawn, so the list is not changed while it is being walked. The pair in swap is the library to
// leave, then the one to use.
struct LibraryRequests {
    std::optional<std::string> remove;
    std::optional<std::pair<std::string, std::string>> swap;
};

// Draws one library in two lines of text with its buttons at the right. It runs no command itself:
// clicks end up in req.
void library_row(UiState& ui, UiContext& ctx, float width, const LibraryLink& link, const std::vector<LibraryLink>& all,
                 LibraryRequests& req) {
    const Tokens t = tokens(ctx);
    const UiRect r = alloc(width, 44);
    const float cy = (r.y0 + r.y1) / 2;
    const bool several = all.size() > 1;
    // The text stops 8 short of the leftmost button. The remove button takes 12 to 36 from the
    // right edge and the swap button 40 to 64, hence 44 or 72: a row 300 wide leaves 212 for text
    // with both buttons and 240 with one.
    const float column = width - 16 - (several ? 72 : 44);
    // Registered before the buttons and for hovering only, so the row can show a tip without
    // taking their clicks.
    const UiResult whole = interact(ctx, ui_id("asset_lib_row", link.id), r, Sense{});
    // A long name is cut off at the column's edge instead of running under the buttons, and lines
    // of the second text that do not fit the row's height are cut too.
    ImGui::PushClipRect(ImVec2(r.x0, r.y0), ImVec2(r.x0 + 16 + column, r.y1), true);
    painter()->AddText(ui_font_or_current(ctx, "semibold"), 11, ImVec2(r.x0 + 16, r.y0 + 6), col(t.text),
                       link.name.data(), link.name.data() + link.name.size());
    const LibraryCacheEntry* e = lib_cache_lookup(ui.engine, link.path);
    std::string sub;
    UiColor colour = t.text_secondary;
    // Three cases: a library that was read, an error text shown as it is, or nothing usable yet,
    // which reads differently for server links and for files.
    if (const auto* lib = e ? std::get_if<std::shared_ptr<const PublishedLibrary>>(&e->outcome) : nullptr; lib && *lib) {
        const LibraryManifest& m = (*lib)->manifest;
        // The link remembers the id of the library that was added. If the same path now holds one
        // with another id, its version and counts would mislead, so the row says so instead.
        if (m.id != link.id) {
            sub = ui_tr_text("The file now holds another library");
            colour = t.danger;
        } else {
            // The manifest's lists can also hold entries that are not published, so the flags are
            // counted and not the list sizes. One generic function serves all three element types.
            const auto published = [](const auto& v) {
                return static_cast<std::uint64_t>(std::count_if(v.begin(), v.end(), [](const auto& x) { return x.published; }));
            };
            sub = ui_tr_fmt("Version {v} · {components} · {styles} · {variables}",
                            {{"v", std::to_string(m.version)},
                             {"components", ui_tr_plural("{n} components", published(m.components))},
                             {"styles", ui_tr_plural("{n} styles", published(m.styles))},
                             {"variables", ui_tr_plural("{n} variables", published(m.variables))}});
        }
    } else if (const auto* err = e ? std::get_if<std::string>(&e->outcome) : nullptr) {
        sub = *err;
        colour = t.danger;
    } else {
        sub = lib_is_server_link(link.path) ? ui_tr_text("Fetching from the server…") : ui_tr_text("Not read yet");
    }
    painter()->AddText(ImGui::GetFont(), 10, ImVec2(r.x0 + 16, r.y0 + 23), col(colour), sub.data(),
                       sub.data() + sub.size(), column);
    ImGui::PopClipRect();
    ui_a11y_status(ctx, whole.id, r, link.name, sub);
    bool over_button = false;
    // The second argument is the gap between the row's right edge and the button's, so 12 puts a
    // 24-wide button at x1 - 36 to x1 - 12. The link's id goes into the widget id, which keeps the
    // same button on different rows apart.
    const auto button = [&](std::string_view salt, float right, Icon i, std::string_view tip) {
        const UiRect b{r.x1 - right - 24, cy - 12, r.x1 - right, cy + 12};
        const UiResult res = interact(ctx, ui_id(salt, link.id), b, Sense{true, false, true});
        ui_hover_text_labelled(ctx, res, tip);
        over_button = over_button || res.hovered;
        if (res.hovered) fill(b, t.hover_bg, 5);
        icon(inset(b, 6), i, t.icon);
        return res;
    };
    if (button("asset_lib_remove", 12, Icon::Close, ui_tr_text("Remove library from this file")).clicked)
        req.remove = link.id;
    bool menu_open = false;
    // Swapping needs another library to go to, so a file with a single one gets no such button.
    if (several) {
        const UiResult swap =
            button("asset_lib_swap", 40, Icon::Swap, ui_tr_text("Swap library: use another library's assets of the same names"));
        if (ui_popup_below(ctx, swap)) {
            for (const LibraryLink& other : all) {
                // The row's own library is left out of its menu.
                if (other.id == link.id) continue;
                ImGui::PushID(other.id.c_str());
                if (ui_menu_item(ctx, ui_tr_fmt("Swap to {name}", {{"name", other.name}}), {})) {
                    req.swap = std::pair{link.id, other.id};
                    ui_popup_close(ctx);
                }
                ImGui::PopID();
            }
            ui_popup_end(ctx);
        }
        // Asked after the menu has been handled, so a choice that has just closed it is already
        // taken into account when the row's tip is decided below.
        menu_open = ui_popup_is_open(ctx, swap);
    }
    // The path as a tip, after the buttons: their own tips stand alone, and it never covers the swap
    // menu that opens below the row.
    if (!over_button && !menu_open) ui_hover_text(whole, lib_mask_link_token(link.path));
}

// A plain function that captures nothing, so it can be called on a later frame with no reference
// to anything from the frame that asked.
void added_then(WindowFrame asked, const Json& res) { ui_library_added_status(asked.app, res); }

}  // namespace

// Callers take an empty result as a command that gave nothing to report, and then leave their own
// state and the status as they are.
std::optional<Json> asset_library_command(WindowFrame wf, std::string_view id, const Json& args) {
    return shell_run_command(wf, id, args);
}

// For commands whose answer may come on a later frame. The callback is given the window to report
// to and should use that instead of one captured while drawing.
void asset_library_command_then(WindowFrame wf, std::string_view id, const Json& args,
                                std::function<void(WindowFrame, const Json&)> then) {
    shell_run_command_then(wf, id, args, std::move(then));
}

// A result without a name in text form still gives the message, with nothing between the quotes.
void ui_library_added_status(UiState& ui, const Json& result) {
    const auto it = result.is_object() ? result.find("name") : result.end();
    const std::string name = it != result.end() && it->is_string() ? it->get<std::string>() : std::string();
    set_status(ui, ui_tr_fmt("Added the library \"{name}\"", {{"name", name}}));
}

// The caller must keep doc alive for the whole call: publish_form may run a command that replaces
// the tab's document, and the library list of doc is still read after that.
void library_publishing(WindowFrame wf, UiContext& ctx, float width, const Document& doc, TabId tab) {
    UiState& ui = wf.app;
    const Tokens t = tokens(ctx);
    ui_asset_section_header(ctx, width, ui_tr_text("This file"));
    // Whether the tab has a link decides between the two ways to publish: with one the library
    // goes to the server, without one into the document itself.
    const std::optional<std::string> link = live_edit_link_of_tab(ui.engine, tab);
    ui_asset_empty_note(ctx, this_file_status(wf, doc, link));
    publish_form(wf, ctx, width, doc, link);
    ui_divider(ctx);
    ui_asset_section_header(ctx, width, ui_tr_text("Libraries in this file"));
    const std::vector<LibraryLink>& enabled = doc.libraries->enabled;
    if (enabled.empty())
        ui_asset_empty_note(ctx, ui_tr_text(
            "No libraries yet. Add a .zelto file that was published as a library, or paste a team library's link."));
    LibraryRequests req;
    for (std::size_t i = 0; i < enabled.size(); ++i) {
        // The index scopes each row's widget ids, on top of the link ids used inside the row.
        ImGui::PushID(static_cast<int>(i));
        library_row(ui, ctx, width, enabled[i], enabled, req);
        ImGui::PopID();
    }
    (void)alloc(width, 4);
    bool add_file = false;
    row([&] { add_file = ui_text_button(ctx, ui_tr_text("Add library file…"), false, true).clicked; });
    (void)alloc(width, 4);
    std::optional<std::string> committed;
    row([&] {
        const UiRect r = alloc(width - 32, 24);
        const std::string_view hint = ui_tr_text("Paste a team library link (a view link)");
        // The field starts empty each frame and gives a value only when the user commits one, so
        // committed stays empty while typing.
        committed = ui_inline_edit(ctx, ui_id("asset_add_link"), {}, r, hint, hint);
    });
    if (cmd_is_waiting(ui.engine, "library.add")) {
        ui_asset_empty_note(ctx, ui_tr_text("Fetching from the server…"));
        row([&] {
            if (ui_text_button(ctx, ui_tr_text("Cancel"), false, true).clicked) shell_cancel_pending(ui, "library.add");
        });
    }
    (void)t;
    if (committed) {
        // The trimmed view points into committed, so it is copied into a string for the arguments.
        // Input of nothing but spaces is ignored.
        const std::string_view trimmed = unicode_trim(*committed);
        if (!trimmed.empty()) asset_library_command_then(wf, "library.add", Json{{"path", std::string(trimmed)}}, added_then);
    }
    // From here on nothing more is drawn and the noted requests are carried out. A row's removal
    // or swap waits for this point because the loop above was still reading the list.
    if (req.remove) (void)asset_library_command(wf, "library.remove", Json{{"id", *req.remove}});
    if (req.swap) {
        if (const auto res = asset_library_command(wf, "library.swap", Json{{"from", req.swap->first}, {"to", req.swap->second}})) {
            const auto num = [&](const char* k) -> std::uint64_t {
                const auto it = res->is_object() ? res->find(k) : res->end();
                return it != res->end() && it->is_number_unsigned() ? it->get<std::uint64_t>() : 0;
            };
            // The message gives the sum over the three kinds: 3 components, 1 style and 2
            // variables read as 6 assets. The plural form follows this sum, not the number of
            // unmatched ones.
            const std::uint64_t n = num("components") + num("styles") + num("variables");
            const auto um = res->is_object() ? res->find("unmatched") : res->end();
            // Counts the entries of the unmatched list; a missing field or one that is not a list
            // means that nothing was missed.
            const std::uint64_t missed = um != res->end() && um->is_array() ? um->size() : 0;
            set_status(ui, missed > 0 ? ui_tr_plural("Swapped {n} assets; {missed} had no match and still use the old library", n,
                                                     {{"missed", std::to_string(missed)}})
                                      : ui_tr_plural("Swapped {n} assets", n));
        }
    }
    // Picking a file needs the host, so without one the button does nothing. If no path is chosen
    // no command runs, and the status is set only when adding gave a result.
    if (add_file && ui.host) {
        if (auto path = ui.host->pick_open_file(std::string(ui_tr_text("Add library")), {"zelto"}))
            if (auto res = asset_library_command(wf, "library.add", Json{{"path", path->string()}}))
                ui_library_added_status(ui, *res);
    }
}

}  // namespace zelto::shell
