// A page's top-level layers side by side: each piece walks its layers into a document of its own,
// numbering its nodes from the page's next id; joined in order, each piece's ids move up by the
// nodes the pieces before it made, so every layer gets the id the walk in turn gives it.
#include "rest/rest_pieces.hpp"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>

#include <tbb/parallel_for.h>
#include <tbb/parallel_invoke.h>
#include <tbb/task_arena.h>

#include "zelto/document/tree_edit.hpp"
#include "rest/rest_json.hpp"

namespace zelto {

namespace rest_pieces {

// About four pieces a core on this machine's share of cores: enough for the tasks to even out.
constexpr std::size_t kPieces = 32;

// Every node of the layers' `children` trees side by side; stops soon once past `stop`.
std::uint64_t layers_at_most(const std::vector<FlatValue>& layers, std::uint64_t stop) {
    std::atomic<std::uint64_t> total{0};
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, layers.size(), 64), [&](const tbb::blocked_range<std::size_t>& r) {
        std::vector<FlatValue> stack;
        for (std::size_t i = r.begin(); i < r.end() && total.load(std::memory_order_relaxed) <= stop; ++i) {
            std::uint64_t n = 0;
            stack.assign(1, layers[i]);
            while (!stack.empty() && n <= stop) {
                const FlatValue v = stack.back();
                stack.pop_back();
                ++n;
                for (FlatValue c : rest_get_array(v, "children")) stack.push_back(c);
            }
            total.fetch_add(n, std::memory_order_relaxed);
        }
    });
    // A run cut short leaves the total past `stop` already: the caller only asks whether it is.
    return total.load();
}

// Each layer's share of the work, to cut the pieces even without a walk of the layers: the nodes from
// it to the next layer, which in a tree built layer after layer are its own; the last one's can't be
// told from what follows, so it weighs the others' mean. Only the cut depends on it, not the result.
std::vector<std::uint64_t> node_spans(const std::vector<FlatValue>& layers) {
    std::vector<std::uint64_t> out(layers.size(), 1);
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i + 1 < layers.size(); ++i) {
        const FlatRef a = layers[i].ref(), b = layers[i + 1].ref();
        if (b > a) out[i] = b - a;
        sum += out[i];
    }
    if (layers.size() > 1) out.back() = std::max<std::uint64_t>(1, sum / (layers.size() - 1));
    return out;
}

struct Piece {
    RestImport im;
    std::size_t first = 0, end = 0;
    NodeId shift = 0;
    // Once renumbered: the records in id order, and the page's children among them.
    std::vector<NodeRef> records;
    std::vector<NodeId> top;
};

NodeId moved(NodeId id, NodeId from, NodeId shift) { return id >= from ? id + shift : id; }

// The piece's document: the page alone, the styles and variables the layers look up, ids from the page's next.
Document piece_document(const Document& doc, NodeId page) {
    Document out;
    out.next_id = doc.next_id;
    out.client = doc.client;
    out.styles = doc.styles;
    out.variables = doc.variables;
    if (const NodeRef* r = doc.nodes.find(page)) out.nodes.insert(page, *r);
    return out;
}

// Whether every piece's warnings can join the walk's as they stand: no list that may have dropped a text.
bool warnings_join_as_in_turn(const std::vector<Piece>& pieces) {
    for (const Piece& p : pieces)
        if (p.im.warnings.size() >= kImportWarningsMax) return false;
    return true;
}

// The piece's nodes, layer ids and pending entries under their ids in the page's numbering.
void renumber_piece(Piece& p, NodeId page, NodeId from) {
    const NodeId shift = p.shift;
    p.records.reserve(p.im.document.nodes.size());
    for (auto [id, ref] : p.im.document.nodes)
        if (id != page) p.records.push_back(ref);
    if (const Node* piece_page = doc_node(p.im.document, page)) p.top = piece_page->children;
    for (NodeId& c : p.top) c = moved(c, from, shift);
    // The piece's map let go, each record has one holder again and is renumbered where it lies.
    p.im.document.nodes.clear();
    for (NodeRef& r : p.records) {
        Node& n = r.make_mut();
        n.id += shift;
        if (n.parent) n.parent = moved(*n.parent, from, shift);
        for (NodeId& c : n.children) c = moved(c, from, shift);
    }
    for (RestNodeIds::Shard& s : p.im.node_ids.shards())
        for (auto& [key, value] : s) value = moved(value, from, shift);
    for (auto& [id, json] : p.im.pending_instances) id = moved(id, from, shift);
    for (auto& [id, json] : p.im.pending_reactions) id = moved(id, from, shift);
    for (RestSwapDefault& d : p.im.swap_defaults) d.owner = moved(d.owner, from, shift);
}

void join_nodes(RestImport& im, std::vector<Piece>& pieces, NodeId page) {
    for (Piece& p : pieces) {
        for (NodeRef& r : p.records) {
            const NodeId id = r->id;
            im.document.nodes.insert(id, std::move(r));
            doc_mark_changed(im.document, id);
        }
        if (Node* pg = doc_node_mut_opt(im.document, page)) pg->children.insert(pg->children.end(), p.top.begin(), p.top.end());
        im.document.next_id = p.im.document.next_id + p.shift;
    }
}

// Everything else a piece leaves, in the order of the pieces.
void join_lists(RestImport& im, std::vector<Piece>& pieces, NodeId from, std::uint64_t layers_before, std::size_t styles_before) {
    for (Piece& p : pieces) {
        im.layer_count += p.im.layer_count - layers_before;
        im.warnings.merge(std::move(p.im.warnings));
        std::ranges::move(p.im.pending_instances, std::back_inserter(im.pending_instances));
        std::ranges::move(p.im.pending_reactions, std::back_inserter(im.pending_reactions));
        std::ranges::move(p.im.swap_defaults, std::back_inserter(im.swap_defaults));
        for (auto& [id, defs] : p.im.set_property_defs) im.set_property_defs[moved(id, from, p.shift)] = std::move(defs);
        // The first layer with an id keeps its overlay: an earlier piece's or page's entry stays.
        im.overlay_nodes.merge(p.im.overlay_nodes);
        const std::vector<Style>& styles = *p.im.document.styles;
        for (std::size_t i = styles_before; i < styles.size(); ++i)
            if (!doc_style_find(*im.document.styles, styles[i].id)) im.document.styles.mut().push_back(styles[i]);
    }
}

}  // namespace rest_pieces

void rest_piece_made(RestImport& im) {
    RestPieceShare& share = *im.share;
    const std::uint64_t untold = im.layer_count - share.first - im.layers_told;
    if (untold < kRestPieceTells) return;
    im.layers_told += untold;
    if (share.made.fetch_add(untold, std::memory_order_relaxed) + untold > share.room)
        share.over.store(true, std::memory_order_relaxed);
}

bool rest_import_layers_side_by_side(RestImport& im, const std::vector<FlatValue>& layers, const RestLayerPlace& place,
                                     RestJsonSource source) {
    using namespace rest_pieces;
    if (layers.size() < 2 || source.text || im.tables || layers.front().tree() == nullptr) return false;
    // More top-level layers than the room meet the limit already. The layers are counted only when
    // they may be too few to be worth pieces; whether the limit is met the pieces tell as they go.
    const std::uint64_t room = im.max_layers > im.layer_count ? im.max_layers - im.layer_count : 0;
    if (layers.size() > room) return false;
    if (layers.size() < im.side_by_side_layers && layers_at_most(layers, im.side_by_side_layers) < im.side_by_side_layers)
        return false;
    const std::vector<std::uint64_t> each = node_spans(layers);
    std::uint64_t most = 0;
    for (const std::uint64_t n : each) most += n;
    const std::size_t count = std::min(kPieces, layers.size());
    std::vector<Piece> pieces(count);
    // Contiguous runs of about equal node counts.
    std::size_t at = 0;
    std::uint64_t done = 0;
    for (std::size_t k = 0; k < count; ++k) {
        pieces[k].first = at;
        const std::uint64_t target = most * (k + 1) / count;
        while (at < layers.size() && (k + 1 == count || done + each[at] <= target || at == pieces[k].first)) done += each[at++];
        if (layers.size() - at < count - k - 1) at = layers.size() - (count - k - 1);
        pieces[k].end = at;
    }
    const FlatJson& tree = *layers.front().tree();
    RestPieceShare share{im, {}};
    share.first = im.layer_count;
    share.room = room;
    const NodeId page = place.parent;
    for (Piece& p : pieces) {
        p.im.document = piece_document(im.document, page);
        p.im.tables = &im;
        p.im.share = &share;
        p.im.layer_count = im.layer_count;
        p.im.max_layers = im.max_layers;
    }
    tree.open_index_lanes(count);
    tbb::parallel_for(
        tbb::blocked_range<std::size_t>(0, count, 1),
        [&](const tbb::blocked_range<std::size_t>& r) {
            for (std::size_t k = r.begin(); k < r.end(); ++k) {
                const FlatJson::IndexLane lane(tree, k);
                Piece& p = pieces[k];
                for (std::size_t i = p.first; i < p.end && rest_piece_may_make(p.im); ++i)
                    rest_import_layer(p.im, layers[i], place, source);
            }
        },
        tbb::simple_partitioner());
    tree.close_index_lanes();
    // No piece refused a layer for the limit and together they made no more than the room: the walk in
    // turn meets the limit only past the room.
    std::uint64_t made = 0;
    bool limited = share.over.load();
    for (const Piece& p : pieces) {
        limited = limited || p.im.layer_count >= im.max_layers;
        made += p.im.layer_count - im.layer_count;
    }
    if (limited || made > room || !warnings_join_as_in_turn(pieces)) return false;
    const NodeId from = im.document.next_id;
    NodeId base = from;
    for (Piece& p : pieces) {
        p.shift = base - from;
        base += p.im.document.next_id - from;
    }
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count, 1), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t k = r.begin(); k < r.end(); ++k) renumber_piece(pieces[k], page, from);
    });
    // A layer id that an earlier piece or page took first: the walk in turn would have given the
    // later layer a fresh id, which only it can tell.
    std::vector<RestNodeIds*> piece_ids;
    piece_ids.reserve(count);
    for (Piece& p : pieces) piece_ids.push_back(&p.im.node_ids);
    std::optional<RestNodeIds> ids = RestNodeIds::gather(piece_ids, im.node_ids);
    if (!ids) return false;
    const std::uint64_t layers_before = im.layer_count;
    const std::size_t styles_before = im.document.styles->size();
    // Each joins members of its own.
    tbb::parallel_invoke([&] { join_nodes(im, pieces, page); },
                         [&] { im.node_ids.adopt(std::move(*ids)); },
                         [&] { join_lists(im, pieces, from, layers_before, styles_before); });
    return true;
}

}  // namespace zelto
