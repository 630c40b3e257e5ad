#include "node_map_read.hpp"

#include <tbb/blocked_range.h>
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "zelto/codec/node_codec.hpp"

namespace zelto {

namespace {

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

}  // namespace

CodecResult<NodeMap> node_map_read_entries(JsonReader& r, const NodeMapPieces& sizes) {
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

    // A piece counts only where the text read so far ends exactly at its start; past a wrong guess
    // the caller's reader goes on alone up to the next guess.
    auto adopt = [&](Piece& p) {
        for (auto& [id, n] : p.entries) put(id, std::move(n));
        std::vector<std::pair<NodeId, NodeRef>>().swap(p.entries);
        return std::move(p.stop);
    };
    Stop s = adopt(pieces[0]);
    while (s.end == End::limit) {
        const std::size_t next = s.at.at;
        const auto it = std::lower_bound(from.begin() + 1, from.end(), next);
        if (it != from.end() && *it == next) {
            s = adopt(pieces[static_cast<std::size_t>(it - from.begin())]);
            continue;
        }
        r.rewind(s.at);
        s = read_run(r, false, it == from.end() ? kNoLimit : *it, put);
    }
    return finish(r, out, s);
}

}  // namespace zelto
