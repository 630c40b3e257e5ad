// The distribute area: equal or fixed gaps between the top-level targets along one axis; packing
// is distributing with no gap.
#include <algorithm>

#include "arrange.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/args.hpp"
#include "areas/edit/structure.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/doc_tab.hpp"

namespace zelto {

namespace {

double near_x(const Rect& r) { return r.x0; }
double near_y(const Rect& r) { return r.y0; }

CmdResult distribute_horizontal(const CmdCtx& ctx, const Json& args) { return cmd_distribute(ctx.tab, args, true); }
CmdResult distribute_vertical(const CmdCtx& ctx, const Json& args) { return cmd_distribute(ctx.tab, args, false); }

}  // namespace

// Boxes are sorted by near edge, the first stays put and the rest are laid out from it by a
// running cursor. With no spacing given the gap is what is left of the span: boxes 0-10, 20-30 and
// 50-60 have total 30 and span 60, so the gap is 15 and the near edges become 0, 25 and 50.
CmdResult cmd_distribute(DocTab* tab, const Json& args, bool horizontal) {
    auto targets = arrange_topmost_targets("distribute", tab, args);
    if (!targets) return std::unexpected(targets.error());
    Document& doc = doc_mut(*tab);
    const std::optional<double> spacing = cmd_arg_number_opt(args, "spacing");
    // Two layers have no middle one to even out, so they move only when a spacing is given; a
    // spacing of 0 counts as given.
    if (targets->size() < 3 && !spacing) return cmd_ok();
    ParentWorlds parents;
    std::vector<TargetBox> boxes = arrange_target_boxes(doc, *targets, parents);
    if (boxes.empty()) return cmd_ok();
    arrange_sort_by(boxes, horizontal ? near_x : near_y);

    const auto lo = [&](const Rect& r) { return horizontal ? r.x0 : r.y0; };
    const auto hi = [&](const Rect& r) { return horizontal ? r.x1 : r.y1; };
    double total = 0;
    for (const TargetBox& t : boxes) total += hi(t.box) - lo(t.box);
    const double span = hi(boxes.back().box) - lo(boxes.front().box);
    const double n = static_cast<double>(boxes.size());
    // Overlapping boxes give a negative gap: 0-10, 5-15 and 10-20 total 30 in a span of 20, so -5.
    // The max keeps the divisor at 1 for a single box.
    const double gap = spacing ? *spacing : (span - total) / std::max(n - 1, 1.0);

    double cursor = lo(boxes.front().box);
    for (const TargetBox& t : boxes) {
        // The shift is measured from the box as it was before the loop, so the cursor advances by
        // sizes alone.
        const double d = cursor - lo(t.box);
        auto ok = horizontal ? cmd_node_move_by(doc, t.id, d, 0, "distribute", "spacing", &parents)
                             : cmd_node_move_by(doc, t.id, 0, d, "distribute", "spacing", &parents);
        if (!ok) return std::unexpected(ok.error());
        cursor += hi(t.box) - lo(t.box) + gap;
    }
    return cmd_ok();
}

// Overrides any spacing the caller sent, in a copy because args is const. As 0 is a given spacing,
// two layers are enough to pack.
CmdResult cmd_pack(DocTab* tab, const Json& args, bool horizontal) {
    Json packed = args;
    if (packed.is_object()) packed["spacing"] = 0;
    return cmd_distribute(tab, packed, horizontal);
}

std::span<const CommandSpec> distribute_rows() {
    static const CommandSpec kRows[] = {
        {"distribute.horizontal", "Distribute horizontal spacing", "{ids?, spacing?}", distribute_horizontal, true, {}, 4070},
        {"distribute.vertical", "Distribute vertical spacing", "{ids?, spacing?}", distribute_vertical, true, {}, 4080},
    };
    return kRows;
}

}  // namespace zelto
