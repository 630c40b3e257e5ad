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

template <class K, class V, int kLeafCap, int kInnerCap, class Tally>
class PersistentMap;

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
    // The persistent map lends records from one of its chunks to the copies made of it without
    // counting them again: the lending chunk, which such a copy holds, keeps them alive.
    template <class, class, int, int, class>
    friend class PersistentMap;
    Shared uncounted() const noexcept { return Shared(box_); }
    void forget_uncounted() noexcept { box_ = nullptr; }
    void count_again() noexcept {
        if (box_) box_->count.fetch_add(1, std::memory_order_relaxed);
    }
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

template <class V>
inline constexpr bool kIsShared = false;
template <class T>
inline constexpr bool kIsShared<Shared<T>> = true;

// Cow<T>: a value field that copies share until one of them writes to it. An empty field holds
// no record and reads as the default T, so default fields cost no allocation; `mut()` makes the
// record unique (allocating or copying it first) before handing out a writable reference.
template <class T>
class Cow {
    Shared<T> p_;

    static const T& default_value() {
        static const T value{};
        return value;
    }

public:
    Cow() noexcept = default;
    Cow(T value) : p_(Shared<T>::make(std::move(value))) {}
    Cow(const Cow&) noexcept = default;
    Cow(Cow&&) noexcept = default;
    Cow& operator=(const Cow&) noexcept = default;
    Cow& operator=(Cow&&) noexcept = default;
    Cow& operator=(T value) {
        p_ = Shared<T>::make(std::move(value));
        return *this;
    }

    const T& operator*() const noexcept { return get(); }
    const T* operator->() const noexcept { return &get(); }
    const T& get() const noexcept { return p_ ? *p_.get() : default_value(); }
    T& mut() {
        if (!p_) p_ = Shared<T>::make();
        return p_.make_mut();
    }
    // Back to the default, dropping the record.
    void reset() noexcept { p_ = nullptr; }
    // True when no record is held (the field reads as the default).
    bool is_default_record() const noexcept { return !p_; }
    // The same stored record, or both empty.
    bool shares_with(const Cow& o) const noexcept { return p_.same(o.p_); }

    friend bool operator==(const Cow& a, const Cow& b) { return a.p_.same(b.p_) || a.get() == b.get(); }
};

}  // namespace zelto
