#include <atomic>

#include "zelto/base/parallel_loop.hpp"
#include "zelto/codec/change_wire.hpp"
#include "zelto/collab_net/wire/wire_codec.hpp"

namespace zelto {

bool wire_write_change_list_e(WireBytes& out, const std::vector<ChangeOp>& changes, std::string& scratch, std::size_t piece) {
    wire_write_varint_e(out, changes.size());
    const std::size_t pieces = piece == 0 ? 1 : (changes.size() + piece - 1) / piece;
    if (pieces < 2) {
        for (const ChangeOp& c : changes)
            if (!wire_write_change_op_e(out, c, scratch)) return false;
        return true;
    }
    // Writing a large file's changes (their values' texts) was most of a publish's upload: each piece
    // is written on its own, then the pieces are joined in their order.
    std::vector<WireBytes> written(pieces);
    std::atomic<bool> failed{false};
    parallel_for_pieces(pieces, 1, [&](std::size_t from, std::size_t to_piece) {
        std::string text;
        for (std::size_t k = from; k != to_piece; ++k) {
            const std::size_t to = std::min(changes.size(), (k + 1) * piece);
            for (std::size_t i = k * piece; i < to; ++i)
                if (!wire_write_change_op_e(written[k], changes[i], text)) failed.store(true, std::memory_order_relaxed);
        }
    }, "zelto-wire-write");
    if (failed.load()) return false;
    std::size_t total = out.size();
    for (const WireBytes& w : written) total += w.size();
    out.reserve(total);
    for (const WireBytes& w : written) out.insert(out.end(), w.begin(), w.end());
    return true;
}

}  // namespace zelto
