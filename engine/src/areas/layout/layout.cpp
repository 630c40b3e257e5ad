// The layout area: grid track sizes of auto layout frames.
#include "layout.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "zelto/base/ascii.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/saturate.hpp"
#include "zelto/engine/args.hpp"
#include "core/cmd_error_doc.hpp"
#include "zelto/engine/catalogue.hpp"
#include "shared/props/grid_track_values.hpp"
#include "zelto/layout/grid_layout.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

namespace {

// Sets the sizing of one grid track on each target frame and supplies the command rows of the
// layout area. The handler checks all its arguments before it looks at a target, so a bad axis,
// index type or sizing fails with no frame changed. Per target it reads the resolved tracks,
// bounds the index by them and then writes one entry into the frame's column or row track list.
constexpr std::string_view kTrackCmd = "layout.setTrack";

CmdError track_bad(std::string msg) { return CmdError::invalid_params(std::string(kTrackCmd), std::move(msg)); }

}  // namespace

CmdResult cmd_layout_set_track(const CmdCtx& ctx, const Json& args) {
    auto ids = ctx.target_ids(kTrackCmd, args);
    if (!ids) return std::unexpected(ids.error());
    // An absent axis becomes the empty string, which matches neither group below and so ends in
    // the same error as an unknown word.
    const std::string axis = ascii_lower(cmd_arg_str_opt(args, "axis").value_or(""));
    bool columns = false;
    if (axis == "x" || axis == "col" || axis == "column" || axis == "columns") columns = true;
    else if (!(axis == "y" || axis == "row" || axis == "rows"))
        return std::unexpected(track_bad("`axis` must be columns or rows"));
    auto index_num = cmd_arg_number(kTrackCmd, args, "index");
    if (!index_num) return std::unexpected(index_num.error());
    // A fraction is cut towards zero, so 1.9 addresses track 1.
    const double index = std::trunc(*index_num);
    const Json* sizing_v = cmd_arg_value_opt(args, "sizing");
    // A missing `sizing` and one that does not convert both end as nullopt and share one error.
    const std::optional<Sizing> sizing = sizing_v ? cmd_json_sizing(*sizing_v) : std::nullopt;
    if (!sizing) return std::unexpected(track_bad("`sizing` must be fixed, hug or fill"));
    const std::optional<double> value = cmd_arg_number_opt(args, "value");
    Document& doc = ctx.doc();

    for (NodeId id : *ids) {
        std::vector<std::pair<double, double>> spans;
        // The spans are optional: when the grid does not resolve they stay empty, and the bound
        // below rests on the stored count alone.
        if (auto grid = layout_grid_resolve(doc, id)) spans = columns ? grid->columns : grid->rows;
        auto n = doc_node_mut(doc, id);
        if (!n) return std::unexpected(cmd_error_from_doc(n.error()));
        Node& node = **n;
        if (!node.layout() || node.layout()->mode != LayoutMode::grid)
            return std::unexpected(track_bad(fmt::format("node {} is not a grid auto layout frame", id)));
        AutoLayout& al = *node.layout_mut();
        // A stored count beyond the grid's limit counts as the limit: the track list never grows past it.
        const std::uint32_t stored = std::min(columns ? al.grid_columns : al.grid_rows, kMaxGridTracks);
        // Resolved tracks can outnumber the stored count: with 3 spans and a stored 2, indexes 0
        // to 2 are accepted.
        const std::size_t count = std::min<std::size_t>(std::max<std::size_t>(spans.size(), stored), kMaxGridTracks);
        // Written as a negated comparison so that NaN is refused too.
        if (!(index >= 0) || index >= double(count))
            return std::unexpected(track_bad(fmt::format("`index` must be 0..{}", count)));
        const auto i = saturating_cast<std::size_t>(index);
        double v = 0;
        switch (*sizing) {
            case Sizing::hug: v = 0; break;
            case Sizing::fill: v = value ? std::clamp(*value, 0.0, 10'000.0) : 1.0; break;
            case Sizing::fixed: {
                // Without a value the track keeps its current extent: a span from 120 to 200 gives
                // 80. A track with no span gets 100.
                double raw = value ? *value : i < spans.size() ? spans[i].second - spans[i].first : 100.0;
                if (!std::isfinite(raw)) raw = 100;
                v = std::clamp(raw, 0.0, 1'000'000.0);
                break;
            }
        }
        auto& tracks = columns ? al.column_tracks : al.row_tracks;
        // Tracks before the addressed one need entries as well. Setting index 2 on an empty list
        // makes three, the first two fill with 1; a longer list is not cut.
        if (tracks.size() < i + 1) tracks.resize(i + 1, GridTrack{Sizing::fill, 1});
        tracks[i] = GridTrack{*sizing, v};
    }
    return cmd_ok();
}

// The layout area's rows in catalogue order.
std::span<const CommandSpec> layout_rows() {
    // Static storage keeps the returned span valid after the call.
    static const CommandSpec kRows[] = {
        {"layout.add", "Add auto layout", "{ids?, direction? (horizontal|vertical|grid)}", cmd_layout_add, true, {}, 5180},
        {"layout.remove", "Remove auto layout", "{ids?}", cmd_layout_remove, true, {}, 5190},
        {"layout.suggest", "Suggest auto layout", "{ids?, direction? (horizontal|vertical|grid)}", cmd_layout_add, true, {}, 5200},
        {"layout.setTrack", "Set grid track size", R"~({ids?, axis: columns|rows, index (0-based), sizing: fixed|hug|fill, value? (fixed: px, default the track's current size; fill: fr, default 1)})~", cmd_layout_set_track, true, {}, 7010},
    };
    return kRows;
}

}  // namespace zelto
