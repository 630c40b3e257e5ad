// A page's layers mapped side by side: each piece of the layer list in a context of its own that
// reads the run's index, its tree, side lists, tables and warnings then merged into the run's in
// order, renumbered, as if the run had mapped them one after the other.
#include <algorithm>
#include <atomic>
#include <iterator>
#include <memory>
#include <optional>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>

#include "zelto/format/fig/fig_map_parts.hpp"

namespace zelto {

struct FigSharedSpending {
    std::uint64_t visits_left = 0, layers_left = 0, output_left = 0;
    std::atomic<std::uint64_t> visits{0}, layers{0}, output{0};
    std::atomic<bool> spent{false};
    // The first piece's mark, and whether a piece met a record another piece produced.
    std::uint32_t first_mark = 0;
    std::atomic<bool> crossed{false};
};

namespace {

// The piece goes on no further: each of its limits is met at its next step.
bool piece_stops(FigMapContext& ctx) {
    ctx.limits.visits = 0;
    ctx.limits.layers = 0;
    ctx.limits.output = 0;
    return false;
}

}  // namespace

bool fig_piece_tells_visits(FigMapContext& ctx) {
    FigSharedSpending& s = *ctx.shared_spending;
    const std::uint64_t visits = ctx.visits - std::exchange(ctx.visits_told, ctx.visits);
    const std::uint64_t layers = ctx.mapped_count - std::exchange(ctx.layers_told, ctx.mapped_count);
    if (s.visits.fetch_add(visits, std::memory_order_relaxed) + visits > s.visits_left ||
        s.layers.fetch_add(layers, std::memory_order_relaxed) + layers > s.layers_left)
        s.spent.store(true, std::memory_order_relaxed);
    return !s.spent.load(std::memory_order_relaxed) || piece_stops(ctx);
}

bool fig_piece_tells_output(FigMapContext& ctx, std::uint64_t n) {
    FigSharedSpending& s = *ctx.shared_spending;
    if (s.output.fetch_add(n, std::memory_order_relaxed) + n > s.output_left) s.spent.store(true, std::memory_order_relaxed);
    return !s.spent.load(std::memory_order_relaxed) || piece_stops(ctx);
}

bool fig_mark_produced(FigMapContext& ctx, FigNodeTable::const_iterator record) {
    const FigNodeTable& nodes = ctx.index().nodes;
    const auto at = static_cast<std::size_t>(record - nodes.begin());
    if (!ctx.shared_produced) {
        // The table is whole before the walk starts.
        if (ctx.produced.size() != nodes.size()) ctx.produced.resize(nodes.size(), 0);
        std::uint32_t& mark = ctx.produced[at];
        if (mark != 0) return false;
        mark = ctx.produced_mark;
        return true;
    }
    std::atomic_ref<std::uint32_t> mark((*ctx.shared_produced)[at]);
    std::uint32_t was = 0;
    if (mark.compare_exchange_strong(was, ctx.produced_mark, std::memory_order_relaxed)) return true;
    // One an earlier page produced the walk in turn skips too; of two pieces, only it tells which comes first.
    FigSharedSpending& s = *ctx.shared_spending;
    if (was >= s.first_mark && was != ctx.produced_mark) s.crossed.store(true, std::memory_order_relaxed);
    return false;
}

void fig_forget_produced(FigMapContext& ctx) { std::fill(ctx.produced.begin(), ctx.produced.end(), 0); }

namespace {

// About as many pieces as this, so a few large layers among many small ones even out.
constexpr std::size_t kFigPieces = 32;

// Places in the run's side lists. Paints and effects count runs (a piece's records are adopted whole as
// one): the open run and those adopted.
struct FigListPlaces {
    std::size_t paints = 0, paint_lists = 0, effects = 0, effect_lists = 0, networks = 0, geometries = 0;
};

struct FigPiece {
    std::size_t begin = 0, end = 0;
    std::unique_ptr<FigMapContext> ctx;
    std::vector<FigPageLayer> layers;
    // Where the piece's nodes and side lists start in the run's.
    FlatRef start = 0;
    FigListPlaces at;
};

std::vector<FigPageLayer> layers_in_turn(FigMapContext& ctx, std::span<const FigChildEntry> layers) {
    std::vector<FigPageLayer> out;
    out.reserve(layers.size());
    for (const FigChildEntry& layer : layers) {
        FigPageLayer& one = out.emplace_back();
        if (const auto found = ctx.index().nodes.find(layer.guid); found != ctx.index().nodes.end())
            one.starting_point = found->second->find("prototypeStartingPoint");
        one.layer = map_fig_node(ctx, layer.guid, nullptr, FigAffine{}, {}, 0);
    }
    return out;
}

bool worth_pieces(const FigMapContext& ctx, std::size_t layers) {
    const FigLimits& l = ctx.limits;
    return !ctx.shared_index && !ctx.index().repeated_ids && layers >= 2 &&
           ctx.index().nodes.size() >= l.side_by_side_records && ctx.visits <= l.visits && ctx.mapped_count <= l.layers &&
           ctx.output_spent <= l.output;
}

// Whether the pieces spent no more than the run had left and kept every warning: a walk in turn
// would then have met no limit either, and their merge is what it would have built. A piece that met
// the layer limit holds as many layers as were left, so the layers must stay under it (its warning
// names the piece's own limit).
bool pieces_fit(const FigMapContext& ctx, const std::vector<FigPiece>& pieces, const FigSharedSpending& spending) {
    if (spending.spent.load(std::memory_order_relaxed) || spending.crossed.load(std::memory_order_relaxed)) return false;
    std::uint64_t visits = 0, layers = 0, output = 0;
    for (const FigPiece& p : pieces) {
        if (!fig_warnings_complete(*p.ctx)) return false;
        visits += p.ctx->visits;
        layers += p.ctx->mapped_count;
        output += p.ctx->output_spent;
    }
    return visits <= ctx.limits.visits - ctx.visits && layers < ctx.limits.layers - ctx.mapped_count &&
           output <= ctx.limits.output - ctx.output_spent;
}

// The run's side lists' sizes.
FigListPlaces list_sizes(const FigMapContext& ctx) {
    const RestMappedRecords& r = ctx.import_records;
    return {r.adopted_paints.size() + 1, r.paint_lists.size(), r.adopted_effects.size() + 1, r.effect_lists.size(),
            ctx.networks.size(), ctx.geometries.size()};
}

// Where each piece starts in the run's tree and lists, and where the lists end after the last; none
// when the tree would grow too large.
std::optional<FigListPlaces> place_pieces(const FigMapContext& ctx, std::vector<FigPiece>& pieces) {
    std::size_t nodes = ctx.tree.node_count();
    FigListPlaces end = list_sizes(ctx);
    for (FigPiece& p : pieces) {
        const std::size_t start = FlatJson::join_start(nodes);
        nodes = start + p.ctx->tree.node_count();
        if (nodes >= kFlatNone) return std::nullopt;
        p.start = static_cast<FlatRef>(start);
        p.at = end;
        const FigListPlaces own = list_sizes(*p.ctx);
        end.paints += own.paints;  // the piece's one run
        end.paint_lists += own.paint_lists;
        end.effects += own.effects;
        end.effect_lists += own.effect_lists;
        end.networks += own.networks;
        end.geometries += own.geometries;
    }
    return end;
}

// The piece's tree and everything naming its nodes or list places, as they will stand in the run's.
void renumber_piece(FigPiece& p) {
    FigMapContext& w = *p.ctx;
    const auto shift_places = [&](const std::vector<FlatRef>& places, std::size_t by) {
        for (const FlatRef r : places) w.tree.set_unsigned(r, w.tree.node(r).unsigned_integer + by);
    };
    shift_places(w.places.paint_lists, p.at.paint_lists);
    shift_places(w.places.effect_lists, p.at.effect_lists);
    shift_places(w.places.networks, p.at.networks);
    shift_places(w.places.geometries, p.at.geometries);
    for (RestRecordRange& range : w.import_records.paint_lists) range.run = p.at.paints;
    for (RestRecordRange& range : w.import_records.effect_lists) range.run = p.at.effects;
    w.tree.rebase(p.start);
    for (FigPageLayer& one : p.layers)
        if (one.layer) *one.layer += p.start;
    for (FigKeyed* table : {&w.styles, &w.components, &w.component_sets})
        for (auto& [key, value] : *table) value += p.start;
    for (std::vector<FlatRef>* places : {&w.places.paint_lists, &w.places.effect_lists, &w.places.networks, &w.places.geometries})
        for (FlatRef& r : *places) r += p.start;
}

template <class T>
void move_after(std::vector<T>& into, std::vector<T>& from) {
    into.insert(into.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

// Room in the run's lists for every piece's, so merging moves each entry once (a piece's paints and effects
// are adopted as runs).
void reserve_lists(FigMapContext& ctx, const FigListPlaces& end) {
    RestMappedRecords& r = ctx.import_records;
    r.adopted_paints.reserve(end.paints - 1);
    r.paint_lists.reserve(end.paint_lists);
    r.adopted_effects.reserve(end.effects - 1);
    r.effect_lists.reserve(end.effect_lists);
    ctx.networks.reserve(end.networks);
    ctx.geometries.reserve(end.geometries);
}

void merge_piece(FigMapContext& ctx, FigPiece& p) {
    FigMapContext& w = *p.ctx;
    ctx.tree.join(std::move(w.tree));
    ctx.import_records.adopted_paints.push_back(std::move(w.import_records.paints));
    move_after(ctx.import_records.paint_lists, w.import_records.paint_lists);
    ctx.import_records.adopted_effects.push_back(std::move(w.import_records.effects));
    move_after(ctx.import_records.effect_lists, w.import_records.effect_lists);
    move_after(ctx.networks, w.networks);
    move_after(ctx.geometries, w.geometries);
    move_after(ctx.places.paint_lists, w.places.paint_lists);
    move_after(ctx.places.effect_lists, w.places.effect_lists);
    move_after(ctx.places.networks, w.places.networks);
    move_after(ctx.places.geometries, w.places.geometries);
    ctx.visits += w.visits;
    ctx.mapped_count += w.mapped_count;
    ctx.output_spent += w.output_spent;
    fig_merge_warnings(ctx, w);
    // A style is described by the first layer that names it, a component by the last.
    ctx.styles.merge(w.styles);
    for (FigKeyed* table : {&ctx.components, &ctx.component_sets}) {
        FigKeyed& later = table == &ctx.components ? w.components : w.component_sets;
        later.merge(*table);
        table->swap(later);
    }
}

// The page is walked in turn after all: what its pieces marked was not produced.
std::vector<FigPageLayer> unmark_and_walk_in_turn(FigMapContext& ctx, std::span<const FigChildEntry> layers,
                                                  std::uint32_t first_mark) {
    for (std::uint32_t& mark : ctx.produced)
        if (mark >= first_mark) mark = 0;
    return layers_in_turn(ctx, layers);
}

}  // namespace

std::vector<FigPageLayer> fig_map_page_layers(FigMapContext& ctx, std::span<const FigChildEntry> layers) {
    if (!worth_pieces(ctx, layers.size())) return layers_in_turn(ctx, layers);
    FigSharedSpending spending;
    spending.visits_left = ctx.limits.visits - ctx.visits;
    spending.layers_left = ctx.limits.layers - ctx.mapped_count;
    spending.output_left = ctx.limits.output - ctx.output_spent;
    const std::size_t grain = std::max<std::size_t>(1, layers.size() / kFigPieces);
    std::vector<FigPiece> pieces;
    if (ctx.produced.size() != ctx.index().nodes.size()) ctx.produced.resize(ctx.index().nodes.size(), 0);
    spending.first_mark = ctx.next_piece_mark;
    for (std::size_t at = 0; at < layers.size(); at += grain) {
        FigPiece& p = pieces.emplace_back();
        p.begin = at;
        p.end = std::min(layers.size(), at + grain);
        p.ctx = std::make_unique<FigMapContext>();
        FigMapContext& w = *p.ctx;
        w.shared_index = &ctx.index();
        w.shared_spending = &spending;
        w.shared_produced = &ctx.produced;
        w.produced_mark = ctx.next_piece_mark++;
        w.limits = ctx.limits;
        w.limits.visits -= ctx.visits;
        w.limits.layers -= ctx.mapped_count;
        w.limits.output -= ctx.output_spent;
    }
    tbb::parallel_for(
        tbb::blocked_range<std::size_t>(0, pieces.size(), 1),
        [&](const tbb::blocked_range<std::size_t>& range) {
            for (std::size_t i = range.begin(); i != range.end(); ++i) {
                FigPiece& p = pieces[i];
                p.layers = layers_in_turn(*p.ctx, layers.subspan(p.begin, p.end - p.begin));
            }
        },
        tbb::simple_partitioner());
    if (!pieces_fit(ctx, pieces, spending)) return unmark_and_walk_in_turn(ctx, layers, spending.first_mark);
    const std::optional<FigListPlaces> end = place_pieces(ctx, pieces);
    if (!end) return unmark_and_walk_in_turn(ctx, layers, spending.first_mark);
    tbb::parallel_for(
        tbb::blocked_range<std::size_t>(0, pieces.size(), 1),
        [&](const tbb::blocked_range<std::size_t>& range) {
            for (std::size_t i = range.begin(); i != range.end(); ++i) renumber_piece(pieces[i]);
        },
        tbb::simple_partitioner());
    reserve_lists(ctx, *end);
    std::vector<FigPageLayer> out;
    out.reserve(layers.size());
    for (FigPiece& p : pieces) {
        merge_piece(ctx, p);
        move_after(out, p.layers);
    }
    return out;
}

}  // namespace zelto
