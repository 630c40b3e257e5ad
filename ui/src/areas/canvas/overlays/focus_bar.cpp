// The focus view bar over the canvas. It changes nothing itself: previous, next, compare and exit are
// engine commands, sent after the bar is drawn, at most one a frame.
#include "canvas/overlays/focus_bar.hpp"

#include <imgui.h>

#include <algorithm>

#include "widgets/common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/inspect.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/dev.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "widgets/floating_bar.hpp"
#include "zelto/ui/theme/color.hpp"
#include "zelto/ui/widgets/labels.hpp"

namespace zelto::shell {

namespace {

// Travels through ui_floating_bar as a std::uint8_t and is cast back in dev_focus_bar, so the
// values must fit that type.
enum class BarResult : std::uint8_t { none, previous, next, compare, exit };

constexpr UiColor kBarChanged = ui_rgb(0xD97A06);
constexpr UiColor kBarCompleted = ui_rgb(0x6E6E73);

// Lists the ready layers again only when the tab or its revision differs from the cached key, so
// frames without an edit reuse the list. The reference points into the window's cache and holds
// until the next rebuild, so use it at once.
const std::vector<NodeId>& ready_ids(WindowFrame wf, const DocTab& tab) {
    std::optional<FocusReadyIds>& cache = wf.win.dev->focus_ready_ids;
    const DevViewKey key{tab.id, tab.revision, 0};
    if (!cache || cache->key != key) {
        FocusReadyIds made{key, {}};
        for (const HandoffItem& i : dev_status_list(*tab.document, DevStatusFilter::readyForDev, false, 0))
            made.ids.push_back(i.id);
        cache = std::move(made);
    }
    return cache->ids;
}

// The status pill as the canvas's titles draw it; its width.
float status_badge(UiVec2 at, std::string_view text, UiColor fill) {
    // The width is the text plus 5 of padding on either side: a text 40 wide gives a pill of 50.
    // at is the middle of the left edge, with 8 above and below.
    const float w = widget::text_width(text, 10) + 10;
    const UiRect r{at.x, at.y - 8, at.x + w, at.y + 8};
    widget::fill(r, fill, 4);
    widget::text_mid(r, r.x0 + 5, text, 10, kWhite);
    return w;
}

// Lays out one row, left to right, and reports at most one action. It only reads the layer; the
// caller acts on the result.
BarResult bar_contents(UiContext& ctx, const Tokens& t, const Node& layer, const std::optional<std::string>& counter) {
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 0));
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const UiRect icon_box{top.x, top.y + 5, top.x + 14, top.y + 19};
    widget::icon(icon_box, layer.is<SectionKind>() ? Icon::Section : Icon::Frame,
                 t.icon_secondary);
    // The icon is painted without taking room in the layout. This reserves its 14 plus a gap of 6,
    // otherwise the name would land on top of it.
    ImGui::Dummy(ImVec2(20, 24));
    ImGui::SameLine();
    const std::string name = ui_elide(ctx, layer.name, 260, 11);
    const float name_w = widget::text_width(name, 11);
    const UiRect name_r = widget::alloc(name_w, 24);
    widget::family_text_lc(ctx, "semibold", name_r.x0, (name_r.y0 + name_r.y1) / 2, name, 11, t.text);
    const bool ready = layer.dev_status == DevStatus::readyForDev;
    std::string_view badge;
    UiColor badge_colour = kBarCompleted;
    // A change counts only while the layer is ready, so this case must come before the plain ready
    // one. A completed layer shows as completed even when dev_changed is set.
    if (ready && layer.dev_changed) {
        badge = ui_tr_text("Changed");
        badge_colour = kBarChanged;
    } else if (ready) {
        badge = ui_tr_text("Ready for dev");
        badge_colour = t.success;
    } else if (layer.dev_status == DevStatus::completed) {
        badge = ui_tr_text("Completed");
    }
    if (!badge.empty()) {
        ImGui::SameLine();
        const ImVec2 at = ImGui::GetCursorScreenPos();
        const float w = status_badge({at.x, top.y + 12}, badge, badge_colour);
        ImGui::Dummy(ImVec2(w, 24));
    }
    BarResult result = BarResult::none;
    bool compare = false, previous = false, next = false;
    if (ready && layer.dev_changed) {
        ImGui::SameLine();
        compare = ui_text_button(ctx, ui_tr_text("Compare changes"), true, true).clicked;
    }
    // Without a counter there is no other ready layer to step to, so both step buttons are left
    // out along with the text.
    if (counter) {
        ImGui::SameLine(0, 12);
        previous = ui_flat_icon_button(ctx, Icon::ChevronLeft, ui_tr_text("Previous ready for dev"));
        ImGui::SameLine();
        const UiRect r = widget::alloc(widget::text_width(*counter, 11), 24);
        widget::text_mid(r, r.x0, *counter, 11, t.text_secondary);
        ui_a11y_status(ctx, ui_id("focus_bar_counter"), r, *counter, {});
        ImGui::SameLine();
        next = ui_flat_icon_button(ctx, Icon::ChevronRight, ui_tr_text("Next ready for dev"));
    }
    ImGui::SameLine();
    const bool exit = ui_flat_icon_button(ctx, Icon::Close, ui_tr_text("Exit focus view (Esc)"));
    ImGui::PopStyleVar();
    // Should several buttons report a click in one frame, a single one wins: exit first, then
    // next, previous and compare.
    if (exit) result = BarResult::exit;
    else if (next) result = BarResult::next;
    else if (previous) result = BarResult::previous;
    else if (compare) result = BarResult::compare;
    return result;
}

}  // namespace

// The id is looked up before its page is asked for, because the focused layer may have gone from
// the document. Callers may dereference doc_node for the returned id while the document stays the
// same.
std::optional<NodeId> dev_focus_shown(const DocTab& tab) {
    if (!tab.focused_frame || !tab.document || tab.version_preview) return std::nullopt;
    const NodeId id = *tab.focused_frame;
    if (!doc_node(*tab.document, id)) return std::nullopt;
    const std::optional<NodeId> page = doc_page_of(*tab.document, id);
    if (!page || *page != tab.page) return std::nullopt;
    return id;
}

std::optional<std::string> focus_bar_counter(const std::vector<NodeId>& ready, NodeId focused) {
    const auto at = std::ranges::find(ready, focused);
    const bool found = at != ready.end();
    // The focused layer does not count as a place to step to. A list holding just that layer gives
    // none, as does an empty list, while one other ready layer gives the "ready" text. With three
    // ready and the second focused, the result is "2 of 3".
    if (ready.size() <= (found ? 1u : 0u)) return std::nullopt;
    if (found)
        return ui_tr_fmt("{n} of {total}", {{"n", std::to_string(at - ready.begin() + 1)},
                                            {"total", std::to_string(ready.size())}});
    return ui_tr_plural("{n} ready", ready.size());
}

void dev_focus_bar(WindowFrame wf, UiContext& ctx, UiRect canvas) {
    const DocTab* tab = wf.tab();
    if (!tab) return;
    const std::optional<NodeId> focused = dev_focus_shown(*tab);
    if (!focused) return;
    const DocPtr doc = tab->document;
    // The dereference relies on dev_focus_shown having found this id in the same document.
    const Node& layer = *doc_node(*doc, *focused);
    const std::optional<std::string> counter = focus_bar_counter(ready_ids(wf, *tab), *focused);
    const Tokens t = widget::tokens(ctx);
    // The callback captures layer and counter by reference, which works because they are used
    // while the bar is drawn. Commands wait until the call has returned, so none runs while
    // bar_contents is still reading the layer.
    const auto result = static_cast<BarResult>(ui_floating_bar(ctx, "dev_focus_bar", canvas, [&](UiContext& c) {
        return static_cast<std::uint8_t>(bar_contents(c, t, layer, counter));
    }));
    switch (result) {
        case BarResult::previous: (void)shell_run_command(wf, "dev.focus", Json{{"direction", "previous"}}); break;
        case BarResult::next: (void)shell_run_command(wf, "dev.focus", Json{{"direction", "next"}}); break;
        case BarResult::compare:
            (void)shell_run_command(wf, "dev.compare", Json{{"id", *focused}, {"show", true}});
            break;
        case BarResult::exit: (void)shell_run_command(wf, "dev.unfocus", Json::object()); break;
        case BarResult::none: break;
    }
}

}  // namespace zelto::shell
