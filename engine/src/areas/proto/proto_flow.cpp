// Flows of the current page, presenting and previewing, presentation options, the page's
// prototype settings, and fitting a presented frame to its screen.
#include <cmath>

#include <fmt/format.h>

#include "proto.hpp"
#include "zelto/base/ascii.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "core/cmd_error_doc.hpp"
#include "core/post_edit.hpp"
#include "shared/props/node_resize.hpp"
#include "areas/proto/prototype.hpp"
#include "areas/proto/proto_routines.hpp"
#include "areas/text/text_proto_routines.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_ops.hpp"
#include "zelto/engine/unicode_space.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

namespace {

// Limits for a presented frame's sides in proto_fit_layer_to_screen; a width of 0.2 becomes 1.
constexpr double kScreenMin = 1;
constexpr double kScreenMax = 100'000;
// Upper limit for a custom device side. Larger values are lowered to it and not refused.
constexpr double kCustomMax = 10'000;

// Null both for a missing node and for one that isn't a page, so callers that need to tell these
// apart must check the node themselves.
const PageKind* page_kind(const Document& doc, NodeId page) {
    const Node* n = doc_node(doc, page);
    return n ? n->as<PageKind>() : nullptr;
}

// A flow start that is still a top-level frame of the page.
bool starts_on_page(const Document& doc, NodeId page, NodeId start) {
    return doc_top_frame_of(doc, start) == start && doc_page_of(doc, start) == page;
}

// The start of the file's one flow that still starts on its page; none when the file has none or several.
std::optional<NodeId> only_flow_start(const Document& doc) {
    std::optional<NodeId> found;
    for (NodeId page : doc.pages)
        if (const PageKind* p = page_kind(doc, page))
            for (const Flow& f : p->flows) {
                // Stale starts are skipped before counting, so one live flow plus one whose frame
                // was deleted still gives the live one. A second live flow, on the same page or
                // another, makes the answer ambiguous and ends the search.
                if (!starts_on_page(doc, page, f.start)) continue;
                if (found) return std::nullopt;
                found = f.start;
            }
    return found;
}

// Tries, in order, the given `start`, the first selected layer, the page's first live flow, the
// file's only live flow and the first of the page's sorted frames. The chosen frame goes out in an
// effect and in the reply; the document is only read.
CmdResult start_frame(std::string_view cmd, std::string_view effect, Engine& e, const DocTab* tab, const Json& args) {
    if (!tab) return std::unexpected(CmdError::no_document());
    const Document& doc = *tab->document;
    std::optional<NodeId> start;
    if (auto given = cmd_arg_node_id_opt(args, "start")) {
        // A layer inside a frame is raised to its top-level frame. A bad explicit `start` is an
        // error and doesn't fall through to the later rules.
        start = doc_top_frame_of(doc, *given);
        if (!start) return std::unexpected(cmd_error(cmd, "`start` isn't a frame or inside one"));
    }
    // A selected layer outside any top-level frame leaves `start` empty, so the search goes on
    // with the flows.
    if (!start && !tab->selection.empty()) start = doc_top_frame_of(doc, tab->selection.front());
    if (!start)
        if (const PageKind* p = page_kind(doc, tab->page))
            for (const Flow& f : p->flows)
                // A flow whose frame was deleted or moved away gives way to the next rule.
                if (starts_on_page(doc, tab->page, f.start)) {
                    start = f.start;
                    break;
                }
    // With none on this page, the file's only flow is the prototype a designer means to play.
    if (!start) start = only_flow_start(doc);
    if (!start) {
        const auto frames = doc_page_frames_sorted(doc, tab->page);
        if (frames.empty()) return std::unexpected(cmd_error(cmd, "no frame to present"));
        start = frames.front();
    }
    Json effect_args = Json::object();
    effect_args["start"] = *start;
    engine_push_effect(e, std::string(effect), std::move(effect_args));
    Json out = Json::object();
    out["start"] = *start;
    return out;
}

// Writable page record of the tab's current page, or the no-such-node error.
std::expected<Node*, CmdError> current_page_mut(DocTab& tab) {
    // Looks the page up read-only first, so a missing page is reported before doc_mut is called.
    if (!doc_node(*tab.document, tab.page)) return std::unexpected(CmdError::no_such_node(tab.page));
    auto n = doc_node_mut(doc_mut(tab), tab.page);
    if (!n) return std::unexpected(cmd_error_from_doc(n.error()));
    return *n;
}

// Without a device the list is empty, so no colour name can match it.
std::vector<std::string> color_names(const std::optional<DevicePreset>& device) {
    std::vector<std::string> out;
    if (device)
        for (const DeviceColor& c : device->colors) out.push_back(c.name);
    return out;
}

}  // namespace

// Adding a flow where one already starts changes nothing: the reply carries the existing flow's
// name, and a new `name` in the arguments is ignored.
CmdResult cmd_proto_flow_add(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view kCmd = "proto.flow.add";
    std::optional<NodeId> start = cmd_arg_node_id_opt(args, "start");
    if (!start) {
        const DocTab* tab = ctx.tab;
        if (!tab || tab->selection.empty()) return std::unexpected(cmd_error(kCmd, "select a top-level frame"));
        start = tab->selection.front();
    }
    DocTab* tab = ctx.tab;
    // Still needed after the check above, which is skipped when `start` is given explicitly.
    if (!tab) return std::unexpected(CmdError::no_document());
    // A frame nested in another gives its outer frame here, so the comparison fails and the start
    // is refused.
    if (doc_top_frame_of(*tab->document, *start) != start)
        return std::unexpected(cmd_error(kCmd, "a flow starts at a top-level frame"));
    // Duplicates are searched through the read-only page, so a repeated add returns before a
    // writable page is requested.
    const PageKind* now = page_kind(*tab->document, tab->page);
    if (!doc_node(*tab->document, tab->page)) return std::unexpected(CmdError::no_such_node(tab->page));
    Json out = Json::object();
    out["start"] = *start;
    if (now)
        for (const Flow& f : now->flows)
            if (f.start == *start) {
                out["name"] = f.name;
                return out;
            }
    auto page = current_page_mut(*tab);
    if (!page) return std::unexpected(page.error());
    PageKind* p = (*page)->as_mut<PageKind>();
    if (!p) return std::unexpected(cmd_error(kCmd, "not a page"));
    // The default name is worked out from the flows already there, so this must come before the
    // push_back.
    std::string name = proto_flow_name_filter(cmd_arg_str_opt(args, "name")).value_or(proto_default_flow_name(p->flows));
    // Copied into the reply before `name` is moved into the flow below.
    out["name"] = name;
    p->flows.push_back(Flow{std::move(name), *start, ""});
    return out;
}

// Changes only the fields given. `name` is trimmed and may not be blank, while `description` is
// stored as it came and may be empty, which clears it.
CmdResult cmd_proto_flow_rename(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view kCmd = "proto.flow.rename";
    auto start = cmd_arg_node_id(kCmd, args, "start");
    if (!start) return std::unexpected(start.error());
    std::optional<std::string> name = cmd_arg_str_opt(args, "name");
    if (name) {
        name = std::string(unicode_trim(*name));
        if (name->empty()) return std::unexpected(cmd_error(kCmd, "`name` can't be empty"));
    }
    const auto description = cmd_arg_str_opt(args, "description");
    auto page = current_page_mut(*ctx.tab);
    if (!page) return std::unexpected(page.error());
    PageKind* p = (*page)->as_mut<PageKind>();
    if (!p) return std::unexpected(cmd_error(kCmd, "not a page"));
    for (Flow& f : p->flows) {
        if (f.start != *start) continue;
        // Moving out of `name` inside the loop works because the function returns in this same
        // pass, after the first flow with that start.
        if (name) f.name = std::move(*name);
        if (description) f.description = *description;
        return cmd_ok();
    }
    return std::unexpected(cmd_error(kCmd, "no flow starts at that frame"));
}

// Succeeds even when no flow starts at the frame, so removing twice gives the same result as
// removing once.
CmdResult cmd_proto_flow_remove(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view kCmd = "proto.flow.remove";
    auto start = cmd_arg_node_id(kCmd, args, "start");
    if (!start) return std::unexpected(start.error());
    auto page = current_page_mut(*ctx.tab);
    if (!page) return std::unexpected(page.error());
    if (PageKind* p = (*page)->as_mut<PageKind>()) std::erase_if(p->flows, [&](const Flow& f) { return f.start == *start; });
    return cmd_ok();
}

// Differs from cmd_proto_preview only in the effect sent and the command name in errors. The tab
// may be null, which start_frame checks.
CmdResult cmd_proto_present(const CmdCtx& ctx, const Json& args) {
    return start_frame("proto.present", kEffectPresent, ctx.engine, ctx.tab, args);
}

CmdResult cmd_proto_preview(const CmdCtx& ctx, const Json& args) {
    return start_frame("proto.preview", kEffectPreview, ctx.engine, ctx.tab, args);
}

CmdResult cmd_proto_close_preview(const CmdCtx& ctx, const Json&) {
    engine_push_effect(ctx.engine, std::string(kEffectPreviewClose), Json::object());
    return cmd_ok();
}

// Gathers only the options that were given and sends them as one effect at the end, so a bad value
// in any of them sends nothing.
CmdResult cmd_proto_present_options(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view kCmd = "proto.presentOptions";
    Json options = Json::object();
    if (const Json* scale = cmd_arg_value_opt(args, "scale")) {
        static constexpr std::string_view kScales[] = {"fit", "fitWidth", "fill", "actual"};
        if (!scale->is_string() || std::ranges::find(kScales, scale->get_ref<const std::string&>()) == std::end(kScales))
            return std::unexpected(cmd_error(kCmd, "scale: fit|fitWidth|fill|actual"));
        options["scale"] = *scale;
    }
    for (std::string_view key : {"deviceFrame", "hotspotHints", "inspect"}) {
        const Json* v = cmd_arg_value_opt(args, key);
        if (!v) continue;
        if (!v->is_boolean()) return std::unexpected(cmd_error_owned(kCmd, fmt::format("{}: true|false", key)));
        options[std::string(key)] = *v;
    }
    if (options.empty())
        return std::unexpected(cmd_error(kCmd, "nothing to set: scale, deviceFrame, hotspotHints or inspect"));
    engine_push_effect(ctx.engine, std::string(kEffectPresentOptions), std::move(options));
    return cmd_ok();
}

// Reads and checks the arguments first, then merges them into a copy of the page's settings. The
// page is written only if that copy passes the colour check and differs from what is stored.
CmdResult cmd_proto_settings(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view kCmd = "proto.settings";
    const Json* bg = cmd_arg_value_opt(args, "background");
    const std::optional<Color> background = bg ? cmd_json_color(*bg) : std::nullopt;
    if (bg && !background)
        return std::unexpected(cmd_error(kCmd, "`background` must be a colour (\"#RRGGBB\", [r, g, b] or {r, g, b})"));
    const auto device = cmd_arg_str_opt(args, "device");
    std::optional<DeviceRotation> rotation;
    if (const Json* r = cmd_arg_value_opt(args, "rotation")) {
        // A number is turned into its JSON text so that both forms go through the same parser: 90
        // is read as "90". Any other JSON type leaves `rotation` empty and gets the same error.
        if (r->is_string()) rotation = doc_parse_rotation(r->get_ref<const std::string&>());
        else if (r->is_number()) rotation = doc_parse_rotation(r->dump());
        if (!rotation) return std::unexpected(cmd_error(kCmd, "rotation: portrait|landscape"));
    }
    std::optional<double> side[2];
    const std::string_view side_keys[2] = {"width", "height"};
    for (int i = 0; i < 2; ++i) {
        const Json* v = cmd_arg_value_opt(args, side_keys[i]);
        if (!v) continue;
        // A value that isn't a number becomes NaN, which the finite check below refuses with the
        // same message as an out-of-range one.
        const double d = v->is_number() ? v->get<double>() : std::nan("");
        if (!std::isfinite(d) || d < 1)
            return std::unexpected(cmd_error_owned(kCmd, fmt::format("{}: 1–10000 points", side_keys[i])));
        // Lowered to the limit, then rounded to whole points: 12000 is stored as 10000 and 320.5
        // as 321, while 0.6 was already refused for being under 1.
        side[i] = std::round(std::min(d, kCustomMax));
    }
    std::optional<bool> responsive;
    if (const Json* v = cmd_arg_value_opt(args, "responsive")) {
        if (!v->is_boolean()) return std::unexpected(cmd_error(kCmd, "responsive: true|false"));
        responsive = v->get<bool>();
    }
    std::optional<std::string> color;
    if (const Json* v = cmd_arg_value_opt(args, "color")) {
        if (!v->is_string()) return std::unexpected(cmd_error(kCmd, "color: one of the device's colour names"));
        color = std::string(unicode_trim(v->get_ref<const std::string&>()));
    }
    const Node* page = doc_node(*ctx.tab->document, ctx.tab->page);
    if (!page) return std::unexpected(CmdError::no_such_node(ctx.tab->page));
    const PageKind* kind = page->as<PageKind>();
    if (!kind) return std::unexpected(cmd_error(kCmd, "not a page"));
    PrototypeSettings s = kind->prototype;
    if (background) s.background = *background;
    if (device) s.device = *device;
    if (rotation) s.rotation = *rotation;
    // Giving either side switches to the custom device, even over a `device` in the same call. A
    // side left out keeps its stored value, so `width` alone changes only x.
    if (side[0] || side[1]) {
        if (side[0]) s.custom_size.x = *side[0];
        if (side[1]) s.custom_size.y = *side[1];
        s.device = "Custom size";
    }
    if (responsive) s.responsive = *responsive;
    // Looked up after device and size are settled, so the colour is checked against the device
    // being set and not the one being replaced.
    const auto preset = doc_device_preset(s);
    const auto names = color_names(preset);
    if (!color) {
        // With no `color` given, a stored colour that the resulting device doesn't offer is
        // dropped, so a change of device can't leave a foreign colour behind.
        if (std::ranges::find(names, s.color) == names.end()) s.color.clear();
    } else if (color->empty()) {
        s.color.clear();
    } else {
        // Matches without regard to ASCII case but stores the device's own spelling, which the
        // exact comparison above relies on in later calls.
        const auto it = std::ranges::find_if(names, [&](const std::string& n) { return ascii_iequal(n, *color); });
        if (it == names.end()) return std::unexpected(proto_device_color_error(kCmd, names));
        s.color = *it;
    }
    // Settings that come out equal return here, before a writable page is requested.
    if (s == kind->prototype) return cmd_ok();
    // The node was found to be a page above, so the result of as_mut isn't tested again below.
    auto w = current_page_mut(*ctx.tab);
    if (!w) return std::unexpected(w.error());
    (*w)->as_mut<PageKind>()->prototype = std::move(s);
    return cmd_ok();
}

// Does nothing for a size that isn't finite, a missing node or one that isn't frame-like. An
// infinite width is therefore ignored, not clamped to the upper limit.
void proto_fit_layer_to_screen(Document& doc, NodeId id, double width, double height,
                               const EngineServices& services) {
    if (!std::isfinite(width) || !std::isfinite(height)) return;
    const Node* n = doc_node(doc, id);
    if (!n || !doc_kind_is_frame_like(n->kind)) return;
    width = std::clamp(width, kScreenMin, kScreenMax);
    height = std::clamp(height, kScreenMin, kScreenMax);
    // Compared after clamping, so asking for a width of 0 on a frame already 1 wide counts as no
    // change and skips the document copy.
    if (std::abs(n->width - width) < 1e-9 && std::abs(n->height - height) < 1e-9) return;
    // Cleared before the copy and the resize, so neither `before` nor the resized document carries
    // change marks from earlier edits.
    doc.changed.clear();
    // The copy must be taken before the resize, since reconciling compares against the state
    // before it. A failed resize skips reconciling.
    const Document before = doc;
    if (cmd_node_resize(doc, id, width, height)) engine_doc_reconcile(doc, before, services);
}

}  // namespace zelto
