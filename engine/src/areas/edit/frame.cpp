// The frame area: frames from presets, the preset list and swapping orientation.
#include <algorithm>
#include <cmath>
#include <compare>
#include <tuple>

#include <fmt/format.h>

#include "zelto/base/json.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "core/command_modules.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/node_create.hpp"
#include "shared/props/node_resize.hpp"

#include "frame.hpp"
#include "zelto/base/ascii.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

namespace {

// Lookup stops at the first matching name and the preset list is sent out in this order, so a name
// repeated in another category, even in different case, could be listed but not found.
constexpr auto kPresets = std::to_array<FramePreset>({
    {"Phone", "iPhone 16", 393, 852},
    {"Phone", "iPhone 16 Pro", 402, 874},
    {"Phone", "iPhone 16 Pro Max", 440, 956},
    {"Phone", "iPhone 16 Plus", 430, 932},
    {"Phone", "iPhone SE", 320, 568},
    {"Phone", "Android Compact", 412, 917},
    {"Phone", "Android Medium", 700, 840},
    {"Tablet", "iPad mini 8.3", 744, 1133},
    {"Tablet", "iPad Pro 11\"", 834, 1194},
    {"Tablet", "iPad Pro 12.9\"", 1024, 1366},
    {"Tablet", "Surface Pro 8", 1440, 960},
    {"Tablet", "Android Expanded", 1280, 800},
    {"Desktop", "MacBook Air", 1280, 832},
    {"Desktop", "MacBook Pro 14\"", 1512, 982},
    {"Desktop", "MacBook Pro 16\"", 1728, 1117},
    {"Desktop", "Desktop", 1440, 1024},
    {"Desktop", "Wireframe", 1440, 1024},
    {"Desktop", "TV", 1280, 720},
    {"Presentation", "Slide 16:9", 1920, 1080},
    {"Presentation", "Slide 4:3", 1024, 768},
    {"Watch", "Apple Watch Series 10 42mm", 187, 223},
    {"Watch", "Apple Watch 41mm", 176, 215},
    {"Watch", "Apple Watch 45mm", 198, 242},
    {"Paper", "A4", 595, 842},
    {"Paper", "A5", 420, 595},
    {"Paper", "A6", 297, 420},
    {"Paper", "Letter", 612, 792},
    {"Paper", "Tabloid", 792, 1224},
    {"Social media", "Instagram post", 1080, 1350},
    {"Social media", "Instagram story", 1080, 1920},
    {"Social media", "Facebook post", 1200, 630},
    {"Social media", "X post", 1200, 675},
    {"Social media", "LinkedIn post", 1200, 1200},
    {"Social media", "YouTube thumbnail", 1280, 720},
    {"Social media", "Dribbble shot", 1600, 1200},
});

// Rounding to the nearest whole number, halves away from zero, kept as a JSON number.
Json rounded(double v) { return Json(std::round(v)); }

}  // namespace

// The view points at a constant table with static storage, so it stays valid for the whole run.
std::span<const FramePreset> frame_presets() { return kPresets; }

// Matches the whole name, ignoring the case of ASCII letters: "iphone se" finds the 320 by 568
// row, while a category such as "Phone" finds nothing. The pointer leads into the constant table,
// so callers don't own it; null means no such preset.
const FramePreset* frame_preset_find(std::string_view name) {
    for (const auto& p : kPresets)
        if (ascii_iequal(p.name, name)) return &p;
    return nullptr;
}

// Works on a copy of the arguments, fills in what the preset supplies, then leaves the creation to
// cmd_node_create. Without a preset, only the type is set here.
CmdResult cmd_frame_create(const CmdCtx& ctx, const Json& args) {
    Json copy = args;
    if (auto name = cmd_arg_str_opt(args, "preset")) {
        const FramePreset* p = frame_preset_find(*name);
        if (!p) return std::unexpected(CmdError::invalid_params("frame.create", fmt::format("unknown preset `{}`", *name)));
        if (copy.is_object()) {
            // Given values win over the preset: "A4" with a width of 700 makes a frame of 700 by
            // 842. The test is for presence, so a key given as null also counts as given.
            if (!copy.contains("width")) copy["width"] = Json(p->width);
            if (!copy.contains("height")) copy["height"] = Json(p->height);
            if (!copy.contains("name")) copy["name"] = std::string(p->name);
        }
        const bool x_num = cmd_arg_number_opt(args, "x").has_value();
        const bool y_num = cmd_arg_number_opt(args, "y").has_value();
        // Automatic placement needs all three to be absent. A single numeric coordinate or a
        // parent turns it off, and the arguments then go on as the caller wrote them.
        if (!x_num && !y_num && !cmd_parent_arg(args)) {
            DocTab* tab = ctx.tab;
            if (!tab) return std::unexpected(CmdError::no_document());
            const Document& doc = *tab->document;
            std::optional<Rect> best;
            if (const Node* page = doc_node(doc, tab->page)) {
                for (NodeId child : page->children) {
                    auto box = doc_node_world_bounds(doc, child);
                    // A child without bounds, or with an infinite or NaN right or top edge, can't
                    // anchor the new frame and is passed over.
                    if (!box || !std::isfinite(box->y0) || !std::isfinite(box->x1)) continue;
                    // Later children win ties; the total order keeps -0 below +0.
                    if (!best || std::strong_order(box->x1, best->x1) >= 0) best = box;
                }
            }
            double x = 0, y = 0;
            // The top edge comes from the same child as the right edge, not from the highest one
            // on the page. If the rightmost child ends at 900 and starts at a height of 40, the
            // frame goes to 1000, 40.
            if (best) {
                x = best->x1 + 100;
                y = best->y0;
            } else {
                // With nothing on the page to stand beside, the preset is centred on the viewport.
                // For "A4" around 0, 0 this gives -297.5 and -421, and rounding makes the first
                // -298.
                x = tab->viewport.cx - p->width / 2;
                y = tab->viewport.cy - p->height / 2;
            }
            if (copy.is_object()) {
                copy["x"] = rounded(x);
                copy["y"] = rounded(y);
            }
        }
    }
    // Overwrites any type the caller passed, so this command can't create another kind of layer.
    // Arguments that aren't an object pass through untouched.
    if (copy.is_object()) copy["type"] = "frame";
    return cmd_node_create(ctx, copy);
}

// Reads nothing but the constant table, which is why its catalogue row can do without a document.
// Each row repeats its category, and rows keep the table's order.
CmdResult cmd_frame_presets(const CmdCtx&, const Json&) {
    Json out = Json::array();
    for (const auto& p : kPresets) {
        Json row = Json::object();
        row["category"] = std::string(p.category);
        row["name"] = std::string(p.name);
        row["width"] = json_normalize(Json(p.width));
        row["height"] = json_normalize(Json(p.height));
        out.push_back(std::move(row));
    }
    return out;
}

// Trades width and height of every target as a resize does, so children follow; the executor
// puts everything back when one of them fails.
CmdResult cmd_frame_swap_orientation(const CmdCtx& ctx, const Json& args) {
    auto ids = ctx.target_ids("frame.swapOrientation", args);
    if (!ids) return std::unexpected(ids.error());
    // All sizes are read before the first resize. Resizing a parent can change a child that is
    // also a target, and the child must trade the size it had at the start. Ids without a layer
    // are left out.
    std::vector<std::tuple<NodeId, double, double>> sizes;
    for (NodeId id : *ids)
        if (const Node* n = doc_node(*ctx.tab->document, id)) sizes.emplace_back(id, n->width, n->height);
    // Looked up once for all targets; a missing row or one without a handler sends each of them
    // through cmd_node_resize instead.
    const CommandSpec* resize = engine_command_lookup("transform.resize");
    for (auto [id, w, h] : sizes) {
        if (!resize || !resize->handler) {
            // Without the resize command, the applier's own resize: children follow their constraints.
            if (auto r = cmd_node_resize(ctx.doc(), id, h, w); !r) return std::unexpected(r.error());
            continue;
        }
        // One call per layer, because each has its own size to trade: 393 by 852 is requested as
        // width 852 and height 393.
        Json a = Json::object();
        a["ids"] = Json::array({Json(static_cast<std::uint64_t>(id))});
        a["width"] = Json(h);
        a["height"] = Json(w);
        // The first refusal is returned as it came, and the remaining targets are not tried.
        if (auto r = resize->run(ctx, a); !r) return r;
    }
    return cmd_ok();
}

// The frame area's rows in catalogue order.
std::span<const CommandSpec> frame_rows() {
    // Static, so the returned span still points at live rows after the call; they are built once,
    // on first use.
    static const CommandSpec kRows[] = {
        {"frame.create", "Create frame",
         "{preset? (name from FRAME_PRESETS), x?, y?, width?, height?, parent?, index?, name?, props?, select? (default true)} (a preset "
         "without x/y "
         "lands to the right of the page's frames)",
         cmd_frame_create, true, {}, 1020},
        {"frame.swapOrientation", "Swap orientation", "{ids?} (portrait ⇄ landscape: width and height trade places)",
         cmd_frame_swap_orientation, true, {}, 1120},
        {"frame.presets", "List frame presets", "{}", cmd_frame_presets, false, {.needs_document = false}, 1130},
    };
    return kRows;
}

}  // namespace zelto
