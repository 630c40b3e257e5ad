#pragma once
// A set of layer ids for the pick and marquee queries: a selection, the marquee hits and the outline
// exclusions can each hold a whole page of layers. Ids of one document are mostly dense, so a bit
// per id over their range costs far less memory traffic than hashing; ids outside that range go to
// an open-addressed table.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "zelto/document/node_id.hpp"

namespace zelto {

class PickIdSet {
public:
    // Room for about `expected` ids; the lists that will be inserted (if known) choose the range of
    // the bitmap.
    explicit PickIdSet(std::size_t expected, std::span<const NodeId> a = {}, std::span<const NodeId> b = {}) {
        if (!a.empty() || !b.empty()) {
            NodeId lo = ~NodeId{0}, hi = 0;
            for (auto list : {a, b})
                for (NodeId id : list) {
                    lo = std::min(lo, id);
                    hi = std::max(hi, id);
                }
            const std::uint64_t span = hi - lo;
            if (span / 64 <= expected + 1024) {
                lo_ = lo;
                bits_.assign(static_cast<std::size_t>(span / 64 + 1), 0);
                return;
            }
        }
        std::size_t cap = 16;
        while (cap < expected * 2) cap <<= 1;
        slots_.assign(cap, kEmpty);
    }

    // True when the id was not there yet.
    bool insert(NodeId id) {
        if (in_bits(id)) {
            std::uint64_t& word = bits_[static_cast<std::size_t>((id - lo_) / 64)];
            const std::uint64_t bit = std::uint64_t{1} << ((id - lo_) % 64);
            if (word & bit) return false;
            word |= bit;
            return true;
        }
        if (id == kEmpty) {
            const bool fresh = !has_empty_;
            has_empty_ = true;
            return fresh;
        }
        if (slots_.empty()) slots_.assign(16, kEmpty);
        if ((count_ + 1) * 2 > slots_.size()) grow();
        for (std::size_t i = slot(id);; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i] == id) return false;
            if (slots_[i] == kEmpty) {
                slots_[i] = id;
                ++count_;
                return true;
            }
        }
    }

    bool contains(NodeId id) const {
        if (in_bits(id)) return (bits_[static_cast<std::size_t>((id - lo_) / 64)] >> ((id - lo_) % 64)) & 1;
        if (id == kEmpty) return has_empty_;
        if (slots_.empty()) return false;
        for (std::size_t i = slot(id);; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i] == id) return true;
            if (slots_[i] == kEmpty) return false;
        }
    }

private:
    static constexpr NodeId kEmpty = ~NodeId{0};
    bool in_bits(NodeId id) const { return !bits_.empty() && id >= lo_ && (id - lo_) / 64 < bits_.size(); }
    std::size_t slot(NodeId id) const {
        return static_cast<std::size_t>((id * 0x9e3779b97f4a7c15ull) >> 17) & (slots_.size() - 1);
    }
    void grow() {
        std::vector<NodeId> old = std::move(slots_);
        slots_.assign(old.size() * 2, kEmpty);
        count_ = 0;
        for (NodeId id : old)
            if (id != kEmpty) insert(id);
    }

    NodeId lo_ = 0;
    std::vector<std::uint64_t> bits_;
    std::vector<NodeId> slots_;
    std::size_t count_ = 0;
    bool has_empty_ = false;
};

}  // namespace zelto
