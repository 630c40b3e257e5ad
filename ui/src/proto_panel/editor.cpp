// The interaction editor beside the panel: trigger, actions with their destinations, animation.
#include <imgui.h>

#include <array>

#include "proto_panel/internal.hpp"
#include "widgets/common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/codec/proto_codec.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/host/toolkit_state.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/proto_panel/edits.hpp"
#include "zelto/ui/proto_panel/editor.hpp"
#include "zelto/ui/proto_panel/labels.hpp"
#include "zelto/ui/canvas/draw/proto_support.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/choices.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/widgets/num_field.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"

namespace zelto::shell::proto_panel {

namespace {

constexpr float kWidth = 280;

// What the row functions share while one editor is drawn. It holds references, so it must not be
// kept beyond the editor_popover call that builds it. `index` is the interaction's position in the
// list of `layer`.
struct Where {
    UiState& ui;
    UiContext& ctx;
    const View& v;
    NodeId layer;
    std::uint64_t index;
};

// A drop-down filling the editor's width; `pick` gets the chosen entry's index.
template <class Pick>
void choose(UiContext& ctx, std::string_view shown, std::size_t count, auto&& label_of, Pick&& pick,
            std::string_view name) {
    // `pick` runs inside the open popup, in the frame the entry is clicked, and the popup is
    // closed right after. ui_popup_end belongs to a popup that did open and stays inside the
    // branch.
    const UiResult dd = ui_dropdown(ctx, shown, std::max(40.0f, widget::available_width()), {}, name);
    if (ui_popup_below(ctx, dd, 160)) {
        for (std::size_t i = 0; i < count; ++i) {
            // The index serves as id, so that entries with the same label, such as two frames
            // sharing a name, stay separate items.
            ImGui::PushID(static_cast<int>(i));
            if (ui_menu_item(ctx, label_of(i), {})) {
                pick(i);
                ui_popup_close(ctx);
            }
            ImGui::PopID();
        }
        ui_popup_end(ctx);
    }
    ImGui::Dummy(ImVec2(1, 8));
}

// Replaces one action as a whole, so callers must pass on the settings they want to keep. The path
// has one element and addresses the interaction's own action list: the third action is [2]. The
// ids come from proto_edit_targets, not from `layer` directly.
void set_action(const Where& w, std::size_t at, const Action& a) {
    (void)shell_run_command(w.ui, "proto.action.set",
                            Json{{"ids", node_ids_json(proto_edit_targets(w.ui, w.layer))},
                                 {"index", w.index},
                                 {"path", Json::array({at})},
                                 {"action", proto_action_json(a)}});
}

// A number field that sends its value once it is committed (a drag sends its last value when it ends,
// one undo step, and nothing is left open if the row goes away mid-drag).
std::optional<double> number_row(UiContext& ctx, UiId id, std::string_view label, double value, std::string_view unit) {
    const NumFieldOut out = ui_numeric_field(ctx, id, FieldLabelText{std::string(label)}, value, unit,
                                             std::max(40.0f, widget::available_width()), 1, FieldNotBindable{}, {});
    ImGui::Dummy(ImVec2(1, 4));
    // Values that arrive while a drag is still running are dropped here, so callers can run a
    // command for each result without flooding the undo history.
    if (const auto* set = std::get_if<NumSet>(&out.edit))
        if (set->source == NumSource::commit || set->scrub_done) return set->value;
    return std::nullopt;
}

// Both ways of setting a key end here, so choosing a controller button also ends a capture that is
// still waiting for a press.
void set_key(const Where& w, const std::string& key) {
    proto_key_capture_stop(w.ctx);
    proto_set_interaction_fields(w.ui, w.layer, w.index, Json{{"trigger", Json{{"type", "keyPress"}, {"key", key}}}});
}

// The recorded key (a click records the next key press) and the controller's buttons.
void key_row(const Where& w, const TriggerKeyPress& k) {
    // These names are shown and also stored as the key, so they are left untranslated; a
    // translated entry would write a different key for each language.
    static constexpr std::array<std::string_view, 17> kPad{
        "Gamepad A",    "Gamepad B",    "Gamepad X",  "Gamepad Y",  "Gamepad LB",   "Gamepad RB",
        "Gamepad LT",   "Gamepad RT",   "Gamepad View", "Gamepad Menu", "Gamepad LS", "Gamepad RS",
        "Gamepad Up",   "Gamepad Down", "Gamepad Left", "Gamepad Right", "Gamepad Home"};
    // The capture is asked for by layer and interaction, so just the row that started it shows the
    // waiting text and reads key presses.
    const bool here = proto_key_capture_here(w.ctx, w.layer, w.index);
    const std::string shown = here           ? std::string(ui_tr_text("Press a key…"))
                              : k.key.empty() ? std::string(ui_tr_text("Click to record a key"))
                                              : k.key;
    // A click while the capture already runs does not start it again.
    if (ui_text_button(w.ctx, shown, here, true).clicked && !here) proto_key_capture_start(w.ctx, w.layer, w.index);
    if (here) {
        // The press that ends the capture is the recorder's: no shortcut acts on it as well.
        std::optional<std::pair<std::string, UiMods>> taken;
        // The first usable press in this frame wins. Releases and repeats are skipped, so a key
        // held down since before the capture is not recorded. A press for which proto_key_record
        // gives no text leaves the capture waiting.
        for (const UiEvent& e : w.ctx.current().events) {
            if (e.kind != UiEventKind::key || !e.pressed || e.repeat) continue;
            // Escape ends the capture and keeps a key already set; with none it is the key.
            if (e.key == "Escape" && !k.key.empty()) {
                proto_key_capture_stop(w.ctx);
                taken.emplace(e.key, e.mods);
                break;
            }
            if (auto text = proto_key_record(e.key, e.mods.ctrl, e.mods.alt, e.mods.shift, e.mods.mac_cmd)) {
                set_key(w, *text);
                taken.emplace(e.key, e.mods);
                break;
            }
        }
        // The key and its modifiers were copied out of the loop, so the event is consumed here
        // without disturbing the walk over the events.
        if (taken) {
            const UiMods& m = taken->second;
            (void)ui_consume_key_mods(w.ctx, UiWantMods{m.alt, m.ctrl, m.shift, m.mac_cmd, m.command}, taken->first,
                                      w.ctx.current_window());
        }
    }
    // The menu's face keeps reading "Controller" whatever is picked; the chosen button's name
    // appears on the key button above, since it is stored as the key.
    choose(w.ctx, ui_tr_text("Controller"), kPad.size(), [](std::size_t i) { return std::string(kPad[i]); },
           [&](std::size_t i) { set_key(w, std::string(kPad[i])); }, ui_tr_text("Controller"));
}

void trigger_rows(const Where& w, const Interaction& it) {
    // The order must follow the alternatives of the trigger variant, because the current entry is
    // looked up by the variant's index. Moving an entry here would show the wrong name for
    // existing triggers.
    static constexpr std::array<std::string_view, 10> kTriggers{
        ui_tr_key("On click"),    ui_tr_key("While hovering"), ui_tr_key("While pressing"), ui_tr_key("On drag"),
        ui_tr_key("Mouse enter"), ui_tr_key("Mouse leave"),    ui_tr_key("Mouse down"),     ui_tr_key("Mouse up"),
        ui_tr_key("After delay"), ui_tr_key("Key/Gamepad")};
    caption(w.ctx, ui_tr_text("Trigger"));
    // The index is capped at 9, the last entry, which keeps the lookup inside the table.
    choose(w.ctx, ui_tr_text(kTriggers[std::min<std::size_t>(it.trigger.index(), 9)]), kTriggers.size(),
           [](std::size_t i) { return ui_tr_text(kTriggers[i]); },
           [&](std::size_t i) {
               // The lookup uses the untranslated key, so it works in every language. The current
               // trigger goes along as well.
               const Trigger t = proto_trigger_from_label(kTriggers[i], it.trigger);
               proto_set_interaction_fields(w.ui, w.layer, w.index, Json{{"trigger", json_ser_trigger_e(t)}});
               // A new key trigger without a key records the next press.
               if (const auto* k = std::get_if<TriggerKeyPress>(&t);
                   k && k->key.empty() && !std::holds_alternative<TriggerKeyPress>(it.trigger))
                   proto_key_capture_start(w.ctx, w.layer, w.index);
           },
           ui_tr_text("Trigger"));
    // The delay has two homes: "After delay" carries it inside the trigger, while the four mouse
    // triggers use the interaction's own delayMs. Click, hover, press and drag triggers get no
    // further row.
    if (const auto* d = std::get_if<TriggerAfterDelay>(&it.trigger)) {
        // The id contains layer and interaction index, so the field's editing state is not carried
        // over to another interaction. A value that proto_delay_ms rejects, or that equals the
        // stored one, sends no command.
        if (auto typed = number_row(w.ctx, ui_id("proto_delay", w.layer, std::to_string(w.index)), ui_tr_text("Delay"),
                                    d->ms, "ms"))
            if (auto ms = proto_delay_ms(*typed); ms && *ms != d->ms)
                proto_set_interaction_fields(w.ui, w.layer, w.index,
                                             Json{{"trigger", Json{{"type", "afterDelay"}, {"ms", *ms}}}});
    } else if (std::holds_alternative<TriggerMouseEnter>(it.trigger) || std::holds_alternative<TriggerMouseLeave>(it.trigger) ||
               std::holds_alternative<TriggerMouseDown>(it.trigger) || std::holds_alternative<TriggerMouseUp>(it.trigger)) {
        if (auto typed = number_row(w.ctx, ui_id("proto_mouse_delay", w.layer, std::to_string(w.index)),
                                    ui_tr_text("Delay"), it.delay_ms, "ms"))
            if (auto ms = proto_delay_ms(*typed); ms && *ms != it.delay_ms)
                proto_set_interaction_fields(w.ui, w.layer, w.index, Json{{"delayMs", static_cast<double>(*ms)}});
    } else if (const auto* k = std::get_if<TriggerKeyPress>(&it.trigger)) {
        key_row(w, *k);
    }
}

// A destination picker over `ids`, writing the chosen one into the action with `with`.
template <class With>
void destination_row(const Where& w, std::size_t at, std::string_view caption_text, NodeId dest,
                     const std::vector<NodeId>& ids, With&& with) {
    // Only the chosen id is handed to `with`; the caller builds the full action around it, which
    // is where settings beside the destination are carried over.
    caption(w.ctx, caption_text);
    // Two actions can have pickers with the same caption, for example two "Destination" rows, and
    // the action's position keeps them apart.
    ImGui::PushID(static_cast<int>(at));
    choose(w.ctx, proto_node_label(w.v.doc, dest), ids.size(),
           [&](std::size_t i) { return proto_node_label(w.v.doc, ids[i]); },
           [&](std::size_t i) { set_action(w, at, with(ids[i])); }, caption_text);
    ImGui::PopID();
}

void action_rows(const Where& w, const Interaction& it) {
    // Unlike the trigger table, the order here is just the menu's order: the current kind is found
    // by its label and a new one is made from its label. The texts must therefore match what
    // proto_default_action understands.
    static constexpr std::array<std::string_view, 11> kKinds{
        ui_tr_key("Navigate to"),  ui_tr_key("Back"),       ui_tr_key("Scroll to"),         ui_tr_key("Open overlay"),
        ui_tr_key("Swap overlay"), ui_tr_key("Close overlay"), ui_tr_key("Open link"),      ui_tr_key("Change to"),
        ui_tr_key("Set variable"), ui_tr_key("Set variable mode"), ui_tr_key("Conditional")};
    const std::array<std::pair<Icon, std::string_view>, 1> add{{{Icon::Plus, ui_tr_text("Add action")}}};
    // A new action starts as "Navigate to". When no such default can be made for this page and
    // layer, nothing is added.
    if (ui_section_header(w.ctx, ui_tr_text("Actions"), add, false))
        if (auto a = proto_default_action("Navigate to", w.v.doc, w.v.page, w.layer, nullptr))
            (void)shell_run_command(w.ui, "proto.action.add",
                                    Json{{"ids", node_ids_json(proto_edit_targets(w.ui, w.layer))},
                                         {"index", w.index},
                                         {"action", proto_action_json(*a)}});
    for (std::size_t at = 0; at < it.actions.size(); ++at) {
        const Action& act = it.actions[at];
        ImGui::PushID(static_cast<int>(at));
        choose(w.ctx, ui_tr_text(proto_action_kind_label(act)), kKinds.size(),
               [](std::size_t i) { return ui_tr_text(kKinds[i]); },
               [&](std::size_t i) {
                   // The current action is passed along with the new kind. If the page lacks what
                   // the kind needs, the action stays as it is and the status line says so.
                   if (auto a = proto_default_action(kKinds[i], w.v.doc, w.v.page, w.layer, &act)) set_action(w, at, *a);
                   else set_status(w.ui, std::string(ui_tr_text("This action needs something the page does not have")));
               },
               ui_tr_text("Action"));
        ImGui::PopID();
        // Kinds with an editable target get their rows here. Back, close overlay, set variable,
        // set variable mode and conditional match no branch and show just the kind menu.
        if (const auto* nav = std::get_if<ActionNavigate>(&act.v)) {
            destination_row(w, at, ui_tr_text("Destination"), nav->dest,
                            proto_frame_destinations(w.v.doc, w.v.page, true), [&](NodeId d) {
                                // The scroll setting is copied into the new action, since
                                // set_action replaces everything.
                                return Action{ActionNavigate{d, nav->preserve_scroll}};
                            });
            if (ui_checkbox(w.ctx, nav->preserve_scroll, ui_tr_text("Preserve scroll position")))
                set_action(w, at, ActionNavigate{nav->dest, !nav->preserve_scroll});
        } else if (const auto* s = std::get_if<ActionScrollTo>(&act.v)) {
            destination_row(w, at, ui_tr_text("Scroll to layer"), s->dest, proto_scroll_targets(w.v.doc, w.layer),
                            [&](NodeId d) { return Action{ActionScrollTo{d, s->offset}}; });
        } else if (const auto* o = std::get_if<ActionOpenOverlay>(&act.v)) {
            destination_row(w, at, ui_tr_text("Overlay"), o->dest, proto_frame_destinations(w.v.doc, w.v.page, false),
                            [&](NodeId d) {
                                // Copies the whole overlay action and changes its destination, so
                                // its other settings survive a new choice.
                                ActionOpenOverlay copy = *o;
                                copy.dest = d;
                                return Action{copy};
                            });
        } else if (const auto* sw = std::get_if<ActionSwapOverlay>(&act.v)) {
            destination_row(w, at, ui_tr_text("Overlay"), sw->dest, proto_frame_destinations(w.v.doc, w.v.page, false),
                            [](NodeId d) { return Action{ActionSwapOverlay{d}}; });
        } else if (const auto* c = std::get_if<ActionChangeTo>(&act.v)) {
            destination_row(w, at, ui_tr_text("Variant"), c->dest, proto_variant_targets(w.v.doc, w.layer),
                            [](NodeId d) { return Action{ActionChangeTo{d}}; });
        } else if (const auto* u = std::get_if<ActionOpenUrl>(&act.v)) {
            caption(w.ctx, ui_tr_text("Link"));
            if (auto typed = ui_inline_edit_row_hint(w.ctx, ui_id("proto_url", w.layer, std::to_string(at)), u->url,
                                                     widget::available_width(), ui_tr_text("https://"))) {
                // Written trimmed; compared as typed, so white space alone still sends a fix.
                std::string t = *typed;
                // Finds the first and last characters that are not white space. " abc " gives b =
                // 1 and e = 3, so substr takes 3 characters from position 1; a text of nothing but
                // white space has no first one and becomes empty.
                const auto b = t.find_first_not_of(" \t\r\n");
                const auto e = t.find_last_not_of(" \t\r\n");
                t = b == std::string::npos ? std::string() : t.substr(b, e - b + 1);
                if (*typed != u->url) set_action(w, at, ActionOpenUrl{t});
            }
        }
        // The button needs at least two actions, so the last one cannot be removed from here.
        if (it.actions.size() > 1) {
            ImGui::PushID(static_cast<int>(at));
            if (ui_text_button(w.ctx, ui_tr_text("Remove action"), false, true).clicked)
                (void)shell_run_command(w.ui, "proto.action.remove",
                                        Json{{"ids", node_ids_json(proto_edit_targets(w.ui, w.layer))},
                                             {"index", w.index},
                                             {"path", Json::array({at})}});
            ImGui::PopID();
        }
        ui_divider(w.ctx);
    }
}

// The easing of the menu's entry i (custom ones with their default values).
Easing easing_at(std::size_t i) {
    // emplace needs its index at compile time, so the fold goes through all alternatives and
    // builds the one whose number equals i. For i = 1 that is the second alternative, listed as
    // "Ease in". An index past the end would leave the default first alternative.
    Easing e;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((i == I ? (void)e.emplace<I>() : void()), ...);
    }(std::make_index_sequence<std::variant_size_v<Easing>>{});
    return e;
}

void animation_rows(const Where& w, const Interaction& it) {
    static constexpr std::array<std::string_view, 8> kTransitions{
        ui_tr_key("Instant"), ui_tr_key("Dissolve"), ui_tr_key("Smart animate"), ui_tr_key("Move in"),
        ui_tr_key("Move out"), ui_tr_key("Push"),    ui_tr_key("Slide in"),      ui_tr_key("Slide out")};
    // The order must match the values of Direction, as the table index and the enum are cast into
    // each other in both directions.
    static constexpr std::array<std::string_view, 4> kDirections{ui_tr_key("Left"), ui_tr_key("Right"), ui_tr_key("Up"),
                                                                 ui_tr_key("Down")};
    caption(w.ctx, ui_tr_text("Animation"));
    choose(w.ctx, ui_tr_text(proto_transition_label(it.transition)), kTransitions.size(),
           [](std::size_t i) { return ui_tr_text(kTransitions[i]); },
           [&](std::size_t i) {
               const Transition t = proto_transition_from_label(kTransitions[i], it.transition);
               proto_set_interaction_fields(w.ui, w.layer, w.index, Json{{"transition", json_ser_transition_e(t)}});
           },
           ui_tr_text("Animation"));
    // An instant transition takes no time, so direction, easing, duration and curve are left out.
    if (std::holds_alternative<TransitionInstant>(it.transition)) return;
    // Reads the direction from whichever transition type has such a member. The others give none,
    // and the direction menu is skipped.
    std::optional<Direction> dir = std::visit(
        [](const auto& x) -> std::optional<Direction> {
            if constexpr (requires { x.direction; }) return x.direction;
            return std::nullopt;
        },
        it.transition);
    if (dir)
        choose(w.ctx, ui_tr_text(kDirections[static_cast<std::size_t>(*dir)]), kDirections.size(),
               [](std::size_t i) { return ui_tr_text(kDirections[i]); },
               [&](std::size_t i) {
                   // Works on a copy and sends the whole transition, so its type and other
                   // settings stay the same while the direction changes.
                   Transition t = it.transition;
                   std::visit(
                       [&](auto& x) {
                           if constexpr (requires { x.direction; }) x.direction = static_cast<Direction>(i);
                       },
                       t);
                   proto_set_interaction_fields(w.ui, w.layer, w.index, Json{{"transition", json_ser_transition_e(t)}});
               },
               ui_tr_text("Direction"));
    static constexpr std::array<std::string_view, 13> kEasings{
        ui_tr_key("Linear"),       ui_tr_key("Ease in"),      ui_tr_key("Ease out"),         ui_tr_key("Ease in and out"),
        ui_tr_key("Ease in back"), ui_tr_key("Ease out back"), ui_tr_key("Ease in and out back"), ui_tr_key("Gentle"),
        ui_tr_key("Quick"),        ui_tr_key("Bouncy"),       ui_tr_key("Slow"),             ui_tr_key("Custom bezier"),
        ui_tr_key("Custom spring")};
    // The menu position doubles as the variant index, both for the current name and in easing_at.
    // This check catches a missing entry but not a swapped one, so the order has to be kept by
    // hand.
    static_assert(std::variant_size_v<Easing> == kEasings.size());
    choose(w.ctx, ui_tr_text(kEasings[it.easing.index()]), kEasings.size(),
           [](std::size_t i) { return ui_tr_text(kEasings[i]); },
           [&](std::size_t i) {
               proto_set_interaction_fields(w.ui, w.layer, w.index, Json{{"easing", json_ser_easing_e(easing_at(i))}});
           },
           ui_tr_text("Easing"));
    // As with the delays, a rejected or unchanged duration sends nothing, which avoids empty undo
    // steps.
    if (auto typed = number_row(w.ctx, ui_id("proto_dur", w.layer, std::to_string(w.index)), ui_tr_text("Duration"),
                                it.duration_ms, "ms"))
        if (auto ms = proto_duration_ms(*typed); ms && *ms != it.duration_ms)
            proto_set_interaction_fields(w.ui, w.layer, w.index, Json{{"durationMs", *ms}});
    // The curve, resting with its dot at the end.
    const UiRect row = control_row(72);
    // The 72-high row leaves a box of 72 - 8 = 64, and the inset of 12 above and below leaves 40
    // for the curve. The margin gives room to easings that overshoot, such as the "back" ones.
    const UiRect bg{row.x0 + 16, row.y0 + 4, row.x1 - 16, row.y1 - 4};
    const Tokens t = widget::tokens(w.ctx);
    widget::fill(bg, t.hover_bg, 5);
    // The curve is collected first and flushed after the background has been filled, so it lies on
    // top.
    CanvasPainter painter;
    proto_curve_preview(painter, {bg.x0 + 10, bg.y0 + 12, bg.x1 - 10, bg.y1 - 12}, it.easing, kAccent, true, 1);
    canvas_paint_flush(painter, widget::painter());
}

}  // namespace

// Returns true when the editor should close: on the close button, or at once, without opening a
// window, when the layer is gone or no longer has an interaction at this index. The index check
// must come before the interaction is read below.
bool editor_popover(UiState& ui, UiContext& ctx, const View& v, NodeId layer, std::uint64_t index, float top) {
    const Node* n = doc_node(v.doc, layer);
    if (!n || index >= n->interactions().size()) return true;
    const Interaction& it = n->interactions()[index];
    // Read before Begin, while the surrounding window is still the current one. The editor sits to
    // its left with a gap of 8: an inner edge at 1000 puts it at 1000 - 8 - 280 = 712.
    const UiRect clip = ui_toolkit_window_inner();
    const Tokens t = widget::tokens(ctx);
    const float left = clip.x0 - 8 - kWidth;
    ImGui::SetNextWindowPos(ImVec2(left, top));
    // Fixed width, the height following the rows.
    ImGui::SetNextWindowSizeConstraints(ImVec2(kWidth, 0), ImVec2(kWidth, 100000));
    // The two style variables and two colours stay pushed while the rows are drawn, and the pops
    // after End must match these counts.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(8, 8));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, widget::col(t.panel_bg));
    ImGui::PushStyleColor(ImGuiCol_Border, widget::col(t.border));
    bool close = false;
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove;
    if (ImGui::Begin("proto_editor_area", nullptr, flags)) {
        const UiRect title = control_row(28);
        widget::family_text_lc(ctx, "semibold", title.x0, (title.y0 + title.y1) / 2, ui_tr_text("Interaction"), 11, t.text);
        // A click on close is only remembered; the rows below are still drawn in this frame, and
        // the caller learns of it through the return value.
        close = ui_icon_button_at(ctx, ui_id("proto_editor_close"), {title.x1 - 24, title.y0 + 2, title.x1, title.y0 + 26},
                                  Icon::Close, ui_tr_text("Close"));
        const Where w{ui, ctx, v, layer, index};
        trigger_rows(w, it);
        ui_divider(ctx);
        action_rows(w, it);
        animation_rows(w, it);
    }
    // ImGui requires End after each Begin, even when Begin returned false, so it stands outside
    // the branch.
    ImGui::End();
    ImGui::PopStyleColor(2);
    ImGui::PopStyleVar(2);
    return close;
}

}  // namespace zelto::shell::proto_panel
