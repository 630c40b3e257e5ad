// The presentation's comment pins: no clustering, one toolkit area per pin.
#include "comments/present.hpp"
#include "zelto/ui/state/comments.hpp"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "widgets/common.hpp"
#include "zelto/document/comment_pins.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/routines/comment_frame.hpp"
#include "zelto/engine/proto/comments.hpp"
#include "zelto/ui/comments/pins.hpp"
#include "zelto/ui/comments/popups.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/engine/doc_tab.hpp"

namespace zelto::shell {

std::vector<CommentPin> present_comment_pin_list(WindowFrame wf, NodeId frame, const PresentFrameMapping& m,
                                                 UiRect visible) {
    const UiState& ui = wf.app;
    const DocTab* tab = wf.tab();
    if (!tab || !tab->document || !doc_node_world_bounds(*tab->document, frame)) return {};
    const Document& doc = *tab->document;
    const CommentsUi& cs = *wf.win.comments;
    const CommentActor actor = comment_user(ui, tab);
    const std::string& user = actor.name;
    std::vector<const Comment*> list = proto_comment_list(
        doc, CommentFilter{std::nullopt, frame, "", CommentSort::date, comment_filter_kind(cs.filter)}, user, actor.owns);
    // The date sort gives the newest first, so the list is turned round.
    std::ranges::reverse(list);
    // A filter that hides the open thread must not take its pin away, since the popup is placed by
    // that pin. The thread is looked up among all comments, and one that belongs to another frame
    // stays out.
    if (cs.open_thread && !std::ranges::any_of(list, [&](const Comment* c) { return c->id == *cs.open_thread; }))
        for (const Comment& c : *doc.comments)
            if (c.id == *cs.open_thread && proto_comment_frame(doc, c) == frame) list.push_back(&c);
    std::vector<CommentPin> pins;
    for (const Comment* c : list) {
        // The subtraction and scaling run in double and narrow to float last. With world_x 100,
        // scale 2 and origin.x 50, a comment at world x 130 lands at (130 - 100) * 2 + 50 = 110.
        const Point world = doc_comment_world_pos(*c, doc);
        const UiVec2 at{static_cast<float>((world.x - m.world_x) * m.scale + m.origin.x),
                        static_cast<float>((world.y - m.world_y) * m.scale + m.origin.y)};
        // This drops the open thread's pin as well, and present_comment_pins then closes the
        // thread.
        if (!widget::contains(visible, at)) continue;
        pins.push_back(comment_pin_of(*c, user, at));
    }
    return pins;
}

void present_comment_pins(WindowFrame wf, UiContext& ctx, NodeId frame, const PresentFrameMapping& mapping, UiRect visible) {
    if (comment_escape(wf, ctx)) return;
    // open_pin points into this vector, so it must stay unchanged until the popup is drawn.
    const std::vector<CommentPin> pins = present_comment_pin_list(wf, frame, mapping, visible);
    CommentsUi& cs = *wf.win.comments;
    std::optional<std::uint64_t> clicked;
    const CommentPin* open_pin = nullptr;
    for (const CommentPin& pin : pins) {
        const UiRect r = comment_pin_rect(pin.anchor);
        const std::string name = "##present_comment_pin_" + std::to_string(pin.id);
        ImGui::SetNextWindowPos(ImVec2(r.x0, r.y0));
        ImGui::SetNextWindowSize(ImVec2(kPinSize, kPinSize));
        // Padding, a border or a larger minimum size could make the window differ from the pin's
        // square. Begin reads these values, so they are popped straight after it.
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
        ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
        ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(1, 1));
        ImGui::Begin(name.c_str(), nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing);
        ImGui::PopStyleVar(3);
        const UiResult hit = widget::interact(ctx, ui_id("present_comment_pin", pin.id), r, widget::Sense{true, false, false});
        if (hit.hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        CanvasPainter painter(ctx);
        paint_comment_pin(painter, r, pin, hit.hovered || cs.open_thread == pin.id);
        canvas_paint_flush(painter, ImGui::GetWindowDrawList());
        ImGui::End();
        if (hit.clicked) clicked = pin.id;
        if (cs.open_thread == pin.id) open_pin = &pin;
    }
    // A click toggles its thread once every pin has been shown, as on the canvas.
    if (clicked) {
        if (cs.open_thread == clicked) ui_comment_thread_close(cs);
        else ui_comment_thread_open(cs, *clicked);
        // The pointer found while drawing belongs to the thread that was open before the click, so
        // it is looked up again. After a closing click it stays null and the function returns
        // below.
        open_pin = nullptr;
        for (const CommentPin& pin : pins)
            if (cs.open_thread == pin.id) open_pin = &pin;
    }
    if (!cs.open_thread) return;
    if (!open_pin) {
        ui_comment_thread_close(cs);
        return;
    }
    // The popup may use the whole display, not just the visible part of the frame. The false makes
    // thread_box give its reply field CommentEditorFocus::never, so opening a thread here does not
    // move the keyboard into it.
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    comment_thread_view(wf, ctx, open_pin->id, open_pin->anchor.x, open_pin->anchor.y, UiRect{0, 0, display.x, display.y},
                        false);
}

}  // namespace zelto::shell
