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

// Cow<T>: a value field of a document that copies share until one of them writes to it.
// Never null; `mut()` copies first when another document copy still holds the value.
template <class T>
class Cow {
    Shared<T> p_;

public:
    Cow() : p_(Shared<T>::make()) {}
    Cow(T value) : p_(Shared<T>::make(std::move(value))) {}
    // Moving copies the reference so a moved-from field stays readable.
    Cow(const Cow&) noexcept = default;
    Cow(Cow&& o) noexcept : p_(o.p_) {}
    Cow& operator=(const Cow&) noexcept = default;
    Cow& operator=(Cow&& o) noexcept {
        p_ = o.p_;
        return *this;
    }
    Cow& operator=(T value) {
        p_ = Shared<T>::make(std::move(value));
        return *this;
    }

    const T& operator*() const { return *p_; }
    const T* operator->() const { return p_.get(); }
    const T& get() const { return *p_; }
    T& mut() { return p_.make_mut(); }
    bool shares_with(const Cow& o) const noexcept { return p_.same(o.p_); }

    friend bool operator==(const Cow& a, const Cow& b) { return a.p_.same(b.p_) || *a.p_ == *b.p_; }
};

}  // namespace zelto
