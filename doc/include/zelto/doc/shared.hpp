#pragma once
// Shared<T>: an immutable record shared between document copies, with an intrusive atomic count.
// A writer may change the record in place only while it holds the sole reference; the check
// reads the count with acquire ordering so every release by a former holder (e.g. the render
// thread dropping its copy) happens before the write.
#include <atomic>
#include <cstddef>
#include <utility>

#include "zelto/base/internal_error.hpp"

namespace zelto {

template <class T>
class Shared {
    struct Box {
        std::atomic<std::size_t> count{1};
        T value;
        template <class... A>
        explicit Box(A&&... a) : value(std::forward<A>(a)...) {}
    };
    Box* box_ = nullptr;

    explicit Shared(Box* b) noexcept : box_(b) {}
    void release() noexcept {
        if (box_ && box_->count.fetch_sub(1, std::memory_order_acq_rel) == 1) delete box_;
        box_ = nullptr;
    }

public:
    Shared() noexcept = default;
    Shared(std::nullptr_t) noexcept {}
    // Takes a record by value; an rvalue is moved into the new box.
    explicit Shared(T value) : box_(new Box(std::move(value))) {}
    template <class... A>
    static Shared make(A&&... a) {
        return Shared(new Box(std::forward<A>(a)...));
    }
    Shared(const Shared& o) noexcept : box_(o.box_) {
        if (box_) box_->count.fetch_add(1, std::memory_order_relaxed);
    }
    Shared(Shared&& o) noexcept : box_(std::exchange(o.box_, nullptr)) {}
    Shared& operator=(const Shared& o) noexcept {
        if (o.box_) o.box_->count.fetch_add(1, std::memory_order_relaxed);
        release();
        box_ = o.box_;
        return *this;
    }
    Shared& operator=(Shared&& o) noexcept {
        if (this != &o) {
            release();
            box_ = std::exchange(o.box_, nullptr);
        }
        return *this;
    }
    ~Shared() { release(); }

    explicit operator bool() const noexcept { return box_ != nullptr; }
    const T& operator*() const {
        zelto_assert(box_ != nullptr, "null shared record");
        return box_->value;
    }
    const T* operator->() const { return &**this; }
    const T* get() const noexcept { return box_ ? &box_->value : nullptr; }

    // True when no other holder exists; safe to write in place.
    bool unique() const noexcept { return box_ && box_->count.load(std::memory_order_acquire) == 1; }
    std::size_t use_count() const noexcept { return box_ ? box_->count.load(std::memory_order_acquire) : 0; }
    // The same stored record (not merely equal).
    bool same(const Shared& o) const noexcept { return box_ == o.box_; }

    // Writable record: copied first when another holder shares it.
    T& make_mut() {
        zelto_assert(box_ != nullptr, "null shared record");
        if (!unique()) *this = Shared(new Box(box_->value));
        return box_->value;
    }
};

}  // namespace zelto
