/*
 * Carries the popup's paint into the document as commands, and reads the paint it opens with back
 * out. The target's kind selects a branch in three visitors, for the command's id, its arguments
 * and the opening paint; a plugin control runs no command and gets its colour as text. A live
 * apply opens an engine gesture if none is held and runs the command inside it, and
 * ui_color_commit ends that gesture, so live applies have to be followed by a commit. The
 * gesture's token and the popup's target sit in the window's `pickers`, which apply, commit and
 * close share.
 */
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/ui/colorpicker/host.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "zelto/base/json.hpp"
#include "zelto/codec/effect_codec.hpp"
#include "zelto/codec/paint_codec.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/style.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/execute.hpp"
#include "zelto/engine/undo.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/ui/panels/plugins/windows.hpp"

namespace zelto::shell {

namespace {

constexpr Color kPageFallback{245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1};
constexpr Color kBlack{0, 0, 0, 1};
constexpr std::string_view kGestureOwner = "color";

// The finite test comes before the clamp, because std::clamp would let a NaN through and would
// turn infinity into 1.
float unit_or_zero(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
// Finite values pass unclamped, unlike in unit_or_zero: a channel of 1.2 stays 1.2.
float finite_or_zero(float v) { return std::isfinite(v) ? v : 0.0f; }
Color finite_color(const Color& c) {
    return {finite_or_zero(c.r), finite_or_zero(c.g), finite_or_zero(c.b), finite_or_zero(c.a)};
}

// The paint as a command may carry it: every non-finite channel, stop position and opacity reads 0.
Paint finite_paint(Paint p) {
    // `p` is a copy, so the caller's working paint keeps its own values. Image and pattern paints
    // have just their opacity checked.
    p.opacity = finite_or_zero(p.opacity);
    if (auto* solid = std::get_if<SolidPaint>(&p.kind)) solid->color = finite_color(solid->color);
    if (auto* g = std::get_if<Gradient>(&p.kind))
        for (ColorStop& s : g->stops) {
            s.color = finite_color(s.color);
            s.position = finite_or_zero(s.position);
        }
    return p;
}

const Document* document_of(const DocTab* tab) { return tab && tab->document ? tab->document.get() : nullptr; }

// The first layer stands for the whole selection: command_for recolours its effect and sends the
// result with all the ids. The pointer leads into the document, so it has to be used or copied
// before a command changes that document.
const Effect* effect_of(const Document& doc, const std::vector<NodeId>& ids, std::size_t index) {
    if (ids.empty()) return nullptr;
    const Node* n = doc_node(doc, ids.front());
    if (!n || index >= n->effects().size()) return nullptr;
    return &n->effects()[index];
}

// The colour the target edits inside an effect; none for a kind without one (or without a second).
std::optional<Color> effect_color(const Effect& fx, bool secondary) {
    if (const auto* s = std::get_if<DropShadow>(&fx.kind)) return secondary ? std::nullopt : std::optional(s->color);
    if (const auto* s = std::get_if<InnerShadow>(&fx.kind)) return secondary ? std::nullopt : std::optional(s->color);
    if (const auto* n = std::get_if<Noise>(&fx.kind)) return secondary ? n->secondary : n->color;
    return std::nullopt;
}

// Follows the cases of effect_color. Asking for a shadow's second colour, or for a colour of
// another effect kind, changes nothing.
void set_effect_color(Effect& fx, bool secondary, const Color& c) {
    if (auto* s = std::get_if<DropShadow>(&fx.kind)) {
        if (!secondary) s->color = c;
    } else if (auto* i = std::get_if<InnerShadow>(&fx.kind)) {
        if (!secondary) i->color = c;
    } else if (auto* n = std::get_if<Noise>(&fx.kind)) {
        (secondary ? n->secondary : n->color) = c;
    }
}

// Null both for an unknown key and for a style that holds no paints, so callers need a single
// test.
const std::vector<Paint>* style_paints(const Document& doc, const std::string& key) {
    const Style* s = doc_style_find(*doc.styles, key);
    const auto* paints = s ? std::get_if<zelto::StylePaint>(&s->kind) : nullptr;
    return paints ? &paints->paints : nullptr;
}

std::optional<Paint> text_range_paint(const Document& doc, const color_target::TextRange& t) {
    const Node* n = doc_node(doc, t.id);
    const TextData* text = n ? n->as<TextData>() : nullptr;
    if (!text) return std::nullopt;
    const TextStyle* style = &text->style;
    // The run holding the range's first character decides, and a run's end is exclusive: with runs
    // 0 to 5 and 5 to 9, a start of 5 takes the second. Outside the runs, the text's base style
    // applies.
    for (const StyleRun& run : text->runs)
        if (run.start <= t.start && t.start < run.end) {
            style = &run.style;
            break;
        }
    // A style without fills of its own takes the layer's. One with an empty list of its own does
    // not fall back, so it gives no paint.
    const std::vector<Paint>& fills = style->fills ? *style->fills : n->fills();
    if (fills.empty()) return std::nullopt;
    return fills.front();
}

// The command a target's edit runs, none when nothing is to run.
struct Command {
    std::string id;
    Json args = Json::object();
};

// Builds the command from the document as it now stands, so it is rebuilt at each step of a drag.
// None means that the effect or style has gone, or that the target is a plugin control.
std::optional<Command> command_for(const DocTab* tab, const ColorTarget& target, const Paint& paint) {
    return std::visit(
        [&](const auto& t) -> std::optional<Command> {
            using T = std::decay_t<decltype(t)>;
            Command c;
            if constexpr (std::is_same_v<T, color_target::PageBackground>) {
                c.id = ui_color_command_id(target);
                // A page takes a plain colour, so a gradient, image or pattern is sent as the
                // light grey fallback.
                c.args["color"] = doc_color_hex(ui_color_of_paint(paint, kPageFallback));
            } else if constexpr (std::is_same_v<T, color_target::NodePaint>) {
                c.id = ui_color_command_id(target);
                c.args["ids"] = node_ids_json(t.ids);
                c.args["index"] = t.index;
                c.args["paint"] = json_ser_paint_e(paint);
            } else if constexpr (std::is_same_v<T, color_target::EffectColor>) {
                const Document* doc = document_of(tab);
                const Effect* fx = doc ? effect_of(*doc, t.ids, t.index) : nullptr;
                if (!fx) return std::nullopt;
                // The command carries a whole effect, so the present one is copied and its colour
                // replaced; its other settings would otherwise be missing.
                Effect next = *fx;
                set_effect_color(next, t.secondary, ui_color_of_paint(paint, kBlack));
                c.id = ui_color_command_id(target);
                c.args["ids"] = node_ids_json(t.ids);
                c.args["index"] = t.index;
                c.args["effect"] = json_ser_effect_e(next);
            } else if constexpr (std::is_same_v<T, color_target::TextRange>) {
                c.id = ui_color_command_id(target);
                c.args["id"] = t.id;
                c.args["start"] = t.start;
                c.args["end"] = t.end;
                // The list holds this one paint, so further fills of the range are not carried
                // over.
                Json fills = Json::array();
                fills.push_back(json_ser_paint_e(paint));
                c.args["textFills"] = std::move(fills);
            } else if constexpr (std::is_same_v<T, color_target::VariableInMode>) {
                c.id = ui_color_command_id(target);
                c.args["variable"] = t.variable;
                c.args["mode"] = t.mode;
                // A paint that is not solid goes out as black at the paint's own opacity.
                c.args["value"] = doc_color_hex(ui_color_of_paint(paint, Color{0, 0, 0, paint.opacity}));
            } else if constexpr (std::is_same_v<T, color_target::StylePaint>) {
                const Document* doc = document_of(tab);
                const std::vector<Paint>* paints = doc ? style_paints(*doc, t.style) : nullptr;
                if (!paints) return std::nullopt;
                // The whole list is sent, so the style's other paints are copied from the document
                // and one place is replaced. An index past the end replaces none.
                std::vector<Paint> next = *paints;
                if (t.index < next.size()) next[t.index] = paint;
                c.id = ui_color_command_id(target);
                c.args["style"] = t.style;
                c.args["value"] = json_ser_paints_e(next);
            } else {
                // Reached by plugin controls, which ui_color_apply deals with before it asks for a
                // command.
                return std::nullopt;
            }
            return c;
        },
        target);
}

}  // namespace

// An empty id marks a target that runs no command; ui_color_edit_refusal tests for it.
std::string_view ui_color_command_id(const ColorTarget& target) {
    return std::visit(
        [](const auto& t) -> std::string_view {
            using T = std::decay_t<decltype(t)>;
            if constexpr (std::is_same_v<T, color_target::PageBackground>) return "page.setBackground";
            else if constexpr (std::is_same_v<T, color_target::NodePaint>) return t.fill ? "fill.set" : "stroke.set";
            else if constexpr (std::is_same_v<T, color_target::EffectColor>) return "effect.set";
            else if constexpr (std::is_same_v<T, color_target::TextRange>) return "text.style";
            else if constexpr (std::is_same_v<T, color_target::VariableInMode>) return "variable.set";
            else if constexpr (std::is_same_v<T, color_target::StylePaint>) return "style.update";
            else return "";
        },
        target);
}

// Gives the text to show when the edit is refused, and none when it may go ahead. Without an open
// document the refusal comes first, before the command is looked up.
std::optional<std::string> ui_color_edit_refusal(WindowFrame wf, const ColorTarget& target) {
    const UiState& ui = wf.app;
    const DocTab* tab = wf.tab();
    if (!tab || !tab->document) return cmd_error_fmt(CmdError::no_document());
    const std::string_view id = ui_color_command_id(target);
    const CommandSpec* command = id.empty() ? nullptr : engine_command_lookup(id);
    // A target without a command, or a command without a handler, is not refused here.
    if (!command || !command->handler) return std::nullopt;
    if (auto reason = engine_edit_refusal(ui_engine(ui), *command, *tab))
        return cmd_error_fmt(CmdError::unavailable(std::string(id), *reason));
    return std::nullopt;
}

// Folds the paint's opacity into the alpha: an alpha of 0.5 under an opacity of 0.5 gives 0.25. A
// paint that is not solid gives the fallback, with its alpha brought into 0 to 1.
Color ui_color_of_paint(const Paint& p, const Color& fallback) {
    const auto* solid = std::get_if<SolidPaint>(&p.kind);
    if (!solid) {
        Color c = fallback;
        c.a = unit_or_zero(c.a);
        return c;
    }
    const Color c = finite_color(solid->color);
    return {c.r, c.g, c.b, unit_or_zero(c.a * p.opacity)};
}

// The reverse of ui_color_of_paint: the alpha moves into the paint's opacity and the colour itself
// becomes opaque. An alpha of 0.4 is stored as 1 and 0.4, which multiply back to 0.4.
Paint ui_color_solid_paint(const Color& c) {
    Paint p = doc_solid_paint({c.r, c.g, c.b, 1});
    p.opacity = unit_or_zero(c.a);
    return p;
}

// None when the target no longer leads to a paint, for instance after its layer, effect or style
// was removed. The paint is a copy, so edits to it reach the document through ui_color_apply.
std::optional<Paint> ui_color_opening_paint(WindowFrame wf, const ColorTarget& target,
                                           const std::optional<std::string>& plugin_value) {
    const DocTab* tab = wf.tab();
    const Document* doc = document_of(tab);
    if (!doc) return std::nullopt;
    return std::visit(
        [&](const auto& t) -> std::optional<Paint> {
            using T = std::decay_t<decltype(t)>;
            if constexpr (std::is_same_v<T, color_target::PageBackground>) {
                // `tab` cannot be null here, since document_of gives a document only for a tab
                // that exists.
                const Node* page = doc_node(*doc, tab->page);
                const PageKind* k = page ? page->as<PageKind>() : nullptr;
                if (!k) return std::nullopt;
                return ui_color_solid_paint(k->background);
            } else if constexpr (std::is_same_v<T, color_target::NodePaint>) {
                if (t.ids.empty()) return std::nullopt;
                const Node* n = doc_node(*doc, t.ids.front());
                if (!n) return std::nullopt;
                const std::vector<Paint>& list = t.fill ? n->fills() : n->strokes();
                if (t.index >= list.size()) return std::nullopt;
                return list[t.index];
            } else if constexpr (std::is_same_v<T, color_target::EffectColor>) {
                const Effect* fx = effect_of(*doc, t.ids, t.index);
                const std::optional<Color> c = fx ? effect_color(*fx, t.secondary) : std::nullopt;
                if (!c) return std::nullopt;
                return ui_color_solid_paint(*c);
            } else if constexpr (std::is_same_v<T, color_target::TextRange>) {
                return text_range_paint(*doc, t);
            } else if constexpr (std::is_same_v<T, color_target::VariableInMode>) {
                const Variable* v = doc_variable_find(*doc->variables, t.variable);
                if (!v) return std::nullopt;
                auto it = v->values.find(t.mode);
                if (it == v->values.end()) return std::nullopt;
                // A variable's value may be of another type, and then there is no colour to open
                // with.
                const Color* c = std::get_if<Color>(&it->second);
                if (!c) return std::nullopt;
                return ui_color_solid_paint(*c);
            } else if constexpr (std::is_same_v<T, color_target::StylePaint>) {
                const std::vector<Paint>* paints = style_paints(*doc, t.style);
                if (!paints || t.index >= paints->size()) return std::nullopt;
                return (*paints)[t.index];
            } else {
                // Text still pending from a drag goes before the plugin's own value, so the popup
                // keeps the colour being dragged before the plugin has heard of it.
                const std::optional<std::string>& text = t.pending ? t.pending : plugin_value;
                if (!text) return std::nullopt;
                auto c = doc_parse_color_hex(*text);
                if (!c) return std::nullopt;
                return ui_color_solid_paint(*c);
            }
        },
        target);
}

void ui_color_apply(WindowFrame wf, const ColorTarget& target, const Paint& given, bool live) {
    UiState& ui = wf.app;
    const Paint paint = finite_paint(given);
    if (const auto* plugin = std::get_if<color_target::PluginControl>(&target)) {
        const std::string text = doc_color_hex(ui_color_of_paint(paint, Color{0, 0, 0, paint.opacity}));
        auto* open = wf.win.pickers.color_popup ? std::get_if<color_target::PluginControl>(&*wf.win.pickers.color_popup) : nullptr;
        // The popup may be closed or on another control by now, so pending text is written just to
        // the control this edit is meant for.
        const bool same = open && open->plugin == plugin->plugin && open->control == plugin->control;
        // During a drag the text waits in the popup's target; the plugin is told once, when the
        // edit ends.
        if (live) {
            if (same) open->pending = text;
            return;
        }
        // Cleared before the value is sent, so the ui_color_commit that follows a finished edit
        // does not send it a second time.
        if (same) open->pending.reset();
        plugin_set_control_value(wf, plugin->plugin, plugin->control, text);
        return;
    }
    Engine& e = ui_engine(ui);
    // Made before the gesture is opened, so a target that has vanished leaves no empty gesture
    // behind.
    const std::optional<Command> command = command_for(wf.tab(), target, paint);
    if (!command) return;
    if (live) {
        // A kept token can outlive its gesture, so the engine is asked whether it still holds.
        // Later frames of the same drag find it held and open no second one.
        const bool held = wf.win.pickers.color_gesture && engine_gesture_holds(e, *wf.win.pickers.color_gesture);
        if (!held) {
            // A begin while another gesture is open joins it: the token then closes nothing, so a text
            // edit's gesture stays the text edit's.
            if (auto token = engine_gesture_begin(e, wf.tab_id(), "Color", kGestureOwner)) wf.win.pickers.color_gesture = *token;
        }
    }
    if (auto r = shell_execute(ui, wf.window, command->id, command->args); !r) set_status(ui, cmd_error_fmt(r.error()));
    // A drag's in-between colours are not worth remembering: only the one it ends on.
    if (!live && std::holds_alternative<SolidPaint>(paint.kind)) engine_remember_picked_color(e, ui_color_of_paint(paint, kBlack));
}

// Clears what it uses, so a second call, such as closing the popup after a finished drag, finds
// nothing left to do.
void ui_color_commit(WindowFrame wf) {
    UiState& ui = wf.app;
    if (wf.win.pickers.color_popup) {
        if (auto* plugin = std::get_if<color_target::PluginControl>(&*wf.win.pickers.color_popup); plugin && plugin->pending) {
            // Reached when a drag ends in a frame without a change: no final apply ran, so the
            // text of the last live frame is sent now. It is copied out because the reset destroys
            // the original.
            const std::string text = *plugin->pending;
            plugin->pending.reset();
            plugin_set_control_value(wf, plugin->plugin, plugin->control, text);
        }
    }
    if (wf.win.pickers.color_gesture) {
        (void)engine_gesture_end(ui_engine(ui), *wf.win.pickers.color_gesture);
        wf.win.pickers.color_gesture.reset();
    }
}

// False when there is nothing to recolour, which is the case for an image, a pattern or a stop
// index past the end; nothing is applied then.
bool ui_color_apply_swatch(WindowFrame wf, UiContext& ctx, const ColorTarget& target, Paint& paint, const Color& colour,
                           UiId stop_id) {
    if (auto* solid = std::get_if<SolidPaint>(&paint.kind)) {
        // A solid paint takes the swatch's alpha as its opacity, the same split as in
        // ui_color_solid_paint. A gradient stop keeps the alpha in its own colour, because the
        // paint's opacity covers the whole gradient.
        solid->color = {colour.r, colour.g, colour.b, 1};
        paint.opacity = colour.a;
    } else if (auto* g = std::get_if<Gradient>(&paint.kind)) {
        const std::size_t stop = ui_mem_get_index(ctx, stop_id).value_or(0);
        if (stop >= g->stops.size()) return false;
        g->stops[stop].color = colour;
    } else {
        return false;
    }
    ui_color_apply(wf, target, paint, false);
    return true;
}

void ui_color_popup_close(WindowFrame wf) {
    // Has to come before the reset, because the commit reads pending plugin text from color_popup.
    ui_color_commit(wf);
    wf.win.pickers.color_popup.reset();
}

}  // namespace zelto::shell
