// arrange.tidy: the rows the layers roughly form, each ordered left to right, placed on a grid of
// one cell size with one gap across and down.
#include <algorithm>
#include <cmath>

#include "arrange.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/args.hpp"
#include "areas/edit/structure.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/doc_tab.hpp"

namespace zelto {

namespace {

// Plain functions, because arrange_sort_by takes its key as a function pointer.
double top_edge(const Rect& r) { return r.y0; }
double left_edge(const Rect& r) { return r.x0; }

// Rows in reading order: a record joins the last row when its centre lies strictly inside the
// vertical extent of one of that row's records.
std::vector<std::vector<TargetBox>> form_rows(std::vector<TargetBox> boxes) {
    // With the tops ascending, only the last row has to be tested for each record.
    arrange_sort_by(boxes, top_edge);
    std::vector<std::vector<TargetBox>> rows;
    for (const TargetBox& t : boxes) {
        const double cy = (t.box.y0 + t.box.y1) / 2;
        // Any member can admit a record, so a row may drift downwards: after 0–40, a box at 10–60
        // joins with centre 35, and one at 30–70 joins through the second with centre 50. A centre
        // exactly on an edge doesn't join.
        const bool joins = !rows.empty() && std::any_of(rows.back().begin(), rows.back().end(), [&](const TargetBox& o) {
            return o.box.y0 < cy && cy < o.box.y1;
        });
        if (joins)
            rows.back().push_back(t);
        else
            rows.push_back({t});
    }
    return rows;
}

}  // namespace

// The average is the row's span less its widths, shared among the gaps: boxes at 0–20, 50–70 and
// 100–120 give (120 - 60) / 2 = 30. Only extremes and sums count, so the rows needn't be sorted by
// left edge yet. Overlapping rows come out negative and never beat the starting 0.
double tidy_default_spacing(const std::vector<std::vector<TargetBox>>& rows) {
    double best = 0;
    for (const auto& row : rows) {
        if (row.size() < 2) continue;
        double lo = row.front().box.x0, hi = row.front().box.x1, widths = 0;
        for (const TargetBox& t : row) {
            lo = std::min(lo, t.box.x0);
            hi = std::max(hi, t.box.x1);
            widths += t.box.x1 - t.box.x0;
        }
        const double average = (hi - lo - widths) / static_cast<double>(row.size() - 1);
        if (!std::isnan(average) && average > best) best = average;
    }
    return std::max(best, 10.0);
}

CmdResult cmd_arrange_tidy(const CmdCtx& ctx, const Json& args) {
    auto targets = arrange_topmost_targets("arrange.tidy", ctx.tab, args);
    if (!targets) return std::unexpected(targets.error());
    Document& doc = doc_mut(*ctx.tab);
    ParentWorlds parents;
    const std::vector<TargetBox> boxes = arrange_target_boxes(doc, *targets, parents);
    if (boxes.size() < 2) return cmd_ok();
    std::vector<std::vector<TargetBox>> rows = form_rows(boxes);

    // The grid starts at the top left of the common box, and its cell takes the largest width and
    // the largest height, which may come from different layers.
    double x0 = boxes.front().box.x0, y0 = boxes.front().box.y0, cell_w = 0, cell_h = 0;
    for (const TargetBox& t : boxes) {
        x0 = std::min(x0, t.box.x0);
        y0 = std::min(y0, t.box.y0);
        cell_w = std::max(cell_w, t.box.x1 - t.box.x0);
        cell_h = std::max(cell_h, t.box.y1 - t.box.y0);
    }
    // A given spacing is used as it stands, even below 10 or negative; the lower bound applies to
    // the default alone.
    const double gap = cmd_arg_number_opt(args, "spacing").value_or(tidy_default_spacing(rows));

    for (std::size_t r = 0; r < rows.size(); ++r) {
        arrange_sort_by(rows[r], left_edge);
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const TargetBox& t = rows[r][c];
            // Boxes measured before the first move still serve here, since no target is an
            // ancestor of another and so none carries another along. With x0 = 0, cells 50 wide
            // and a gap of 10, column 2 starts at 120; a box now at 100 moves by 20.
            const double dx = x0 + static_cast<double>(c) * (cell_w + gap) - t.box.x0;
            const double dy = y0 + static_cast<double>(r) * (cell_h + gap) - t.box.y0;
            if (auto ok = cmd_node_move_by(doc, t.id, dx, dy, "arrange.tidy", "spacing", &parents); !ok)
                return std::unexpected(ok.error());
        }
    }
    return cmd_ok();
}

}  // namespace zelto
