#include "node_map_read.hpp"
#include "shared_text_read.hpp"

#include <tbb/blocked_range.h>
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "zelto/codec/node_codec.hpp"
#include "zelto/codec/node_map_pieces.hpp"

namespace zelto {

// Named, not anonymous: the early read's state, declared in a header, holds its pieces.
namespace node_map_read_detail {

constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();
// More pieces than threads, so that a slow piece does not hold the others up.
constexpr std::size_t kPiecesPerThread = 4;

enum class End { limit, closed, failed };

// Where a run of entries ended: at the next entry's comma (blanks skipped), just past the map's
// `}`, or at the fault.
struct Stop {
    End end = End::failed;
    JsonReader::Mark at{};
    std::optional<CodecError> error;
    // A piece that began at a wrong guess may throw where no reader of the real entries would; it
    // is thrown on only where the piece counts.
    std::exception_ptr thrown;
};

Stop stop_at(End end, const JsonReader& r, std::optional<CodecError> error = std::nullopt) {
    return {end, r.mark(), std::move(error), nullptr};
}

// Reads entries exactly as the one-by-one loop does, handing each to `put`, until the next one
// would start at or past `limit`, the map closes, or a read fails.
template <class Put>
Stop read_run(JsonReader& r, bool first, std::size_t limit, Put&& put) {
    const codec_detail::SharedReadScope shared;
    for (;;) {
        std::uint64_t id = 0;
        auto more = r.next_id_key(first, id);
        if (!more) return stop_at(End::failed, r, std::move(more.error()));
        if (!*more) return stop_at(End::closed, r);
        if (auto c = r.colon(); !c) return stop_at(End::failed, r, std::move(c.error()));
        auto v = ValueCodec<NodeRef>::read_text(r, ReadCtx{});
        if (!v) return stop_at(End::failed, r, std::move(v.error()).within(std::to_string(id)));
        put(id, std::move(*v));
        // Only blanks are passed; the next key's read would pass them too.
        r.peek();
        if (r.offset() >= limit) return stop_at(End::limit, r);
    }
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::size_t past_blanks(std::string_view t, std::size_t i) {
    while (i < t.size() && is_blank(t[i])) ++i;
    return i;
}

// The first comma in [from, to) followed by `"<digits>":{`. In valid text its quote opens a key,
// but the key may belong to a map nested in a layer, so it is only a guess at an entry's start.
std::size_t entry_guess(std::string_view t, std::size_t from, std::size_t to) {
    while (from < to) {
        const void* hit = std::memchr(t.data() + from, ',', to - from);
        if (!hit) break;
        const auto comma = static_cast<std::size_t>(static_cast<const char*>(hit) - t.data());
        from = comma + 1;
        std::size_t j = past_blanks(t, comma + 1);
        if (j >= t.size() || t[j] != '"') continue;
        const std::size_t digits = ++j;
        while (j < t.size() && is_digit(t[j])) ++j;
        if (j == digits || j >= t.size() || t[j] != '"') continue;
        j = past_blanks(t, j + 1);
        if (j >= t.size() || t[j] != ':') continue;
        j = past_blanks(t, j + 1);
        if (j < t.size() && t[j] == '{') return comma;
    }
    return kNoLimit;
}

std::size_t pool_size() {
    return std::max<std::size_t>(
        1, std::min<std::size_t>(tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism),
                                 static_cast<std::size_t>(tbb::this_task_arena::max_concurrency())));
}

// f(k) for k in [0, n), each on a task of its own: pieces differ too much in cost for the pool to
// group them.
template <class F>
void each_piece(std::size_t n, F&& f) {
    tbb::parallel_for(
        tbb::blocked_range<std::size_t>(0, n, 1),
        [&](const tbb::blocked_range<std::size_t>& range) {
            for (std::size_t k = range.begin(); k != range.end(); ++k) f(k);
        },
        tbb::simple_partitioner());
}

CodecResult<NodeMap> finish(JsonReader& r, NodeMap& out, Stop& s) {
    if (s.thrown) std::rethrow_exception(s.thrown);
    r.rewind(s.at);
    if (s.error) return std::unexpected(std::move(*s.error));
    return std::move(out);
}

struct Piece {
    std::vector<std::pair<NodeId, NodeRef>> entries;
    Stop stop;
};

// A piece's entries handed to `put`, and where it stopped.
template <class Put>
Stop adopt(Piece& p, Put& put) {
    for (auto& [id, n] : p.entries) put(id, std::move(n));
    std::vector<std::pair<NodeId, NodeRef>>().swap(p.entries);
    return std::move(p.stop);
}

// From `s` on, a piece counts only where the text read so far ends exactly at its start (`from`,
// ascending, beside `pieces`) and it read an entry whole; past a wrong guess the caller's reader
// goes on alone up to the next start.
template <class Put>
Stop adopt_in_order(JsonReader& r, Stop s, const std::vector<std::size_t>& from, const std::vector<Piece*>& pieces,
                    Put& put) {
    while (s.end == End::limit) {
        const std::size_t next = s.at.at;
        auto it = std::lower_bound(from.begin(), from.end(), next);
        if (it != from.end() && *it == next) {
            Piece& p = *pieces[static_cast<std::size_t>(it - from.begin())];
            if (p.stop.end != End::limit || p.stop.at.at > next) {
                s = adopt(p, put);
                continue;
            }
            ++it;
        }
        r.rewind(s.at);
        s = read_run(r, false, it == from.end() ? kNoLimit : *it, put);
    }
    return s;
}

// A document's map entries stand two levels inside the text.
constexpr int kEntryDepth = kJsonMaxDepth - 2;

// A piece read while the text arrived: from the first guess in its cut's stretch, over the bytes
// there when it started, up to the next cut.
struct EarlyPiece {
    std::size_t from = kNoLimit;
    std::size_t view = 0;
    // Just past the last entry read whole.
    JsonReader::Mark last{};
    Piece piece;
};

}  // namespace node_map_read_detail

using namespace node_map_read_detail;

struct NodeMapEarlyRead::Impl {
    NodeMapPieces sizes;
    const char* data = nullptr;
    std::size_t size = 0;
    bool whole = false;
    bool off = false;
    // cuts[k] opens piece k's stretch; piece 0 is the document reader's own.
    std::vector<std::size_t> cuts;
    std::vector<EarlyPiece> pieces;
    std::size_t next = 1;
    tbb::task_group group;

    void stop() {
        group.cancel();
        group.wait();
    }

    void run(std::size_t k, std::size_t view) {
        EarlyPiece& p = pieces[k];
        p.view = view;
        const std::string_view t(data, view);
        const std::size_t end = k + 1 < cuts.size() ? cuts[k + 1] : view;
        p.from = entry_guess(t, std::min(cuts[k], view), std::min(end, view));
        if (p.from == kNoLimit) return;
        JsonReader w(t);
        w.rewind({p.from, kEntryDepth});
        p.last = w.mark();
        try {
            p.piece.stop = read_run(w, false, k + 1 < cuts.size() ? end : kNoLimit, [&](NodeId id, NodeRef n) {
                p.piece.entries.emplace_back(id, std::move(n));
                p.last = w.mark();
            });
        } catch (...) {
            p.piece.stop.thrown = std::current_exception();
        }
    }

    void start(std::size_t k, std::size_t view) {
        group.run([this, k, view] { run(k, view); });
    }
};

namespace {

thread_local NodeMapEarlyRead::Impl* t_early = nullptr;

// What the early read holds for the map that starts at `start` of `t`, taken once.
NodeMapEarlyRead::Impl* early_for(std::string_view t, JsonReader::Mark start) {
    NodeMapEarlyRead::Impl* e = t_early;
    if (e == nullptr || e->off || !e->whole || e->data != t.data() || e->size != t.size() ||
        start.depth != kEntryDepth)
        return nullptr;
    t_early = nullptr;
    return e;
}

// The map from the early pieces: the reader takes the stretch from the map's start to the first cut
// past it while they finish, then goes on as below.
CodecResult<NodeMap> read_with_early(JsonReader& r, NodeMapEarlyRead::Impl& e) {
    NodeMap out;
    auto put = [&](NodeId id, NodeRef n) { doc_nodes_insert(out, id, std::move(n)); };
    const JsonReader::Mark start = r.mark();
    const auto past = std::upper_bound(e.cuts.begin() + 1, e.cuts.end(), start.at);
    Stop s = read_run(r, true, past == e.cuts.end() ? kNoLimit : *past, put);
    e.group.wait();

    // A fault or a throw where the text was cut short is not trusted: the good entries stand and
    // the reader goes on from the last of them over the whole text.
    std::vector<std::size_t> from;
    std::vector<Piece*> pieces;
    for (std::size_t k = 1; k < e.pieces.size(); ++k) {
        EarlyPiece& p = e.pieces[k];
        if (p.from == kNoLimit || p.from < start.at) continue;
        if (p.view < e.size && (p.piece.stop.end == End::failed || p.piece.stop.thrown))
            p.piece.stop = Stop{End::limit, p.last, std::nullopt, nullptr};
        from.push_back(p.from);
        pieces.push_back(&p.piece);
    }
    s = adopt_in_order(r, std::move(s), from, pieces, put);
    return finish(r, out, s);
}

}  // namespace

NodeMapEarlyRead::NodeMapEarlyRead(NodeMapPieces sizes) : impl_(std::make_unique<Impl>()) { impl_->sizes = sizes; }

NodeMapEarlyRead::~NodeMapEarlyRead() { impl_->stop(); }

void NodeMapEarlyRead::arrived(const char* data, std::size_t bytes, std::size_t stated, bool whole) {
    Impl& e = *impl_;
    if (e.off) return;
    if (e.data == nullptr) {
        const std::size_t threads = pool_size();
        const std::size_t cuts = std::min(threads * kPiecesPerThread, stated / e.sizes.piece_bytes);
        if (threads < 2 || stated < e.sizes.parallel_from || cuts < 2) {
            e.off = true;
            return;
        }
        e.data = data;
        for (std::size_t k = 0; k < cuts; ++k) e.cuts.push_back(stated / cuts * k);
        e.pieces.resize(cuts);
    }
    if (data != e.data) return drop();
    if (whole) {
        e.whole = true;
        e.size = bytes;
        for (; e.next < e.cuts.size(); ++e.next) e.start(e.next, bytes);
        return;
    }
    // A piece starts once its stretch and some text past it are there, so that its last entry is
    // seldom cut short.
    const std::size_t slack = e.sizes.piece_bytes / 4;
    while (e.next + 1 < e.cuts.size() && e.cuts[e.next + 1] + slack <= bytes) e.start(e.next++, bytes);
}

void NodeMapEarlyRead::drop() {
    impl_->stop();
    impl_->off = true;
    impl_->pieces.clear();
}

NodeMapEarlyUse::NodeMapEarlyUse(NodeMapEarlyRead& early) : outer_(t_early) { t_early = early.impl_.get(); }

NodeMapEarlyUse::~NodeMapEarlyUse() { t_early = outer_; }

CodecResult<NodeMap> node_map_read_entries(JsonReader& r, const NodeMapPieces& sizes) {
    if (NodeMapEarlyRead::Impl* e = early_for(r.text(), r.mark())) return read_with_early(r, *e);
    NodeMap out;
    auto put = [&](NodeId id, NodeRef n) { doc_nodes_insert(out, id, std::move(n)); };
    const JsonReader::Mark start = r.mark();
    const std::string_view t = r.text();
    const std::size_t left = t.size() - start.at;
    const std::size_t threads = pool_size();
    if (threads < 2 || left < sizes.parallel_from) {
        Stop s = read_run(r, true, kNoLimit, put);
        return finish(r, out, s);
    }

    // Piece 0 starts at the first entry; piece k at the first guess past the k-th cut, if any.
    const std::size_t cuts = std::min(threads * kPiecesPerThread, left / sizes.piece_bytes);
    std::vector<std::size_t> from(cuts, kNoLimit);
    from[0] = start.at;
    each_piece(cuts - 1, [&](std::size_t i) {
        const std::size_t k = i + 1;
        from[k] = entry_guess(t, start.at + left / cuts * k, k + 1 < cuts ? start.at + left / cuts * (k + 1) : t.size());
    });
    std::erase(from, kNoLimit);

    // Each piece on a reader of its own over the whole text, so that places in errors are exact.
    std::vector<Piece> pieces(from.size());
    each_piece(from.size(), [&](std::size_t k) {
        JsonReader w(t);
        w.rewind({from[k], start.depth});
        const std::size_t limit = k + 1 < from.size() ? from[k + 1] : kNoLimit;
        Piece& p = pieces[k];
        try {
            p.stop = read_run(w, k == 0, limit, [&](NodeId id, NodeRef n) { p.entries.emplace_back(id, std::move(n)); });
        } catch (...) {
            p.stop.thrown = std::current_exception();
        }
    });

    std::vector<Piece*> order;
    for (Piece& p : pieces) order.push_back(&p);
    Stop s = adopt_in_order(r, adopt(pieces[0], put), from, order, put);
    return finish(r, out, s);
}

}  // namespace zelto
