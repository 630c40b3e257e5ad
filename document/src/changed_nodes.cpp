#include <algorithm>
#include <atomic>

#include "zelto/document/document.hpp"

namespace zelto {

namespace {
constexpr std::size_t kKeptTailCapacity = 4096;
}  // namespace

ChangedNodes::ChangedNodes(ChangedNodes&& o) noexcept
    : set_(std::move(o.set_)),
      tail_(std::move(o.tail_)),
      bound_(o.bound_),
      has_bound_(o.has_bound_),
      last_(o.last_),
      has_last_(o.has_last_) {
    o.reset_hints();
}

ChangedNodes& ChangedNodes::operator=(ChangedNodes&& o) noexcept {
    if (this != &o) {
        set_ = std::move(o.set_);
        tail_ = std::move(o.tail_);
        bound_ = o.bound_;
        has_bound_ = o.has_bound_;
        last_ = o.last_;
        has_last_ = o.has_last_;
        o.reset_hints();
    }
    return *this;
}

bool ChangedNodes::tail_owned() const {
    if (!tail_ || tail_.use_count() != 1) return false;
    // Pairs with the release of the last other holder, whose reads must finish before ours write.
    std::atomic_thread_fence(std::memory_order_acquire);
    return true;
}

void ChangedNodes::set_insert(NodeId id) {
    set_.insert(id, 0);
    last_ = id;
    has_last_ = true;
    if (!has_bound_ || id > bound_) bound_ = id;
    has_bound_ = true;
}

// Moves the list into the set, for a write the list can't take.
void ChangedNodes::fold_tail() {
    if (tail_empty()) return;
    for (NodeId id : *tail_) set_.insert(id, 0);
    bound_ = tail_->back();
    has_bound_ = true;
    if (tail_owned())
        tail_->clear();
    else
        tail_.reset();
}

void ChangedNodes::insert_slow(NodeId id) {
    const bool above = tail_empty() ? !has_bound_ || id > bound_ : id > tail_->back();
    if (above) {
        if (!tail_owned()) {
            fold_tail();
            tail_ = std::make_shared<std::vector<NodeId>>();
        }
        tail_->push_back(id);
        return;
    }
    if (!tail_empty() && id >= tail_->front()) {
        if (std::binary_search(tail_->begin(), tail_->end(), id)) return;
        fold_tail();
    }
    set_insert(id);
}

void ChangedNodes::erase(NodeId id) {
    if (!tail_empty() && id >= tail_->front()) {
        if (id == tail_->back() && tail_owned()) {
            tail_->pop_back();
            return;
        }
        if (!std::binary_search(tail_->begin(), tail_->end(), id)) return;
        fold_tail();
    }
    set_.erase(id);
    if (has_last_ && last_ == id) has_last_ = false;
}

bool ChangedNodes::contains(NodeId id) const {
    if (has_last_ && id == last_) return true;
    if (!tail_empty() && id >= tail_->front()) return std::binary_search(tail_->begin(), tail_->end(), id);
    return set_.contains(id);
}

void ChangedNodes::clear() {
    set_.clear();
    // A small list is kept for the next edit; a big one would hold its memory for as long as the
    // document lives.
    if (tail_owned() && tail_->capacity() <= kKeptTailCapacity)
        tail_->clear();
    else
        tail_.reset();
    reset_hints();
}

std::vector<NodeId> ChangedNodes::ids() const {
    std::vector<NodeId> out;
    out.reserve(size());
    for (auto [id, unused] : set_) out.push_back(id);
    if (tail_) out.insert(out.end(), tail_->begin(), tail_->end());
    return out;
}

std::vector<NodeId> ChangedNodes::take() {
    std::vector<NodeId> out;
    if (set_.empty() && tail_owned()) {
        // Nothing in the set: the list is the answer as it stands.
        out = std::move(*tail_);
        tail_->clear();
    } else {
        out = ids();
    }
    clear();
    return out;
}

}  // namespace zelto
