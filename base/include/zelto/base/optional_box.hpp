#pragma once
// An optional value held behind a pointer, for a record that keeps a value of a type its header only
// declares: the record stays complete, and copies and destruction work without the type's header.
// The operations that need the whole type (filling the box) take its copy and delete functions along,
// so only the files that fill a box need the type's header. Copies are deep; empty or moved-from
// reads as no value, as a std::optional does.
#include <type_traits>
#include <utility>

namespace zelto {

// The converting constructor and assignment look at the box's own type first: copying a box of a type
// that is only declared must not ask whether that type is constructible.
template <class T>
class OptionalBox {
public:
    OptionalBox() noexcept = default;
    OptionalBox(const OptionalBox& other) : ops_(other.ops_), value_(other.value_ ? ops_->copy(*other.value_) : nullptr) {}
    OptionalBox(OptionalBox&& other) noexcept
        : ops_(std::exchange(other.ops_, nullptr)), value_(std::exchange(other.value_, nullptr)) {}
    template <class U = T>
        requires(!std::is_same_v<std::remove_cvref_t<U>, OptionalBox>) && std::is_constructible_v<T, U&&>
    OptionalBox(U&& value) : ops_(&kOps), value_(new T(std::forward<U>(value))) {}  // implicit, as an optional's
    ~OptionalBox() { reset(); }

    OptionalBox& operator=(const OptionalBox& other) {
        if (this != &other) {
            OptionalBox copy(other);
            swap(copy);
        }
        return *this;
    }
    OptionalBox& operator=(OptionalBox&& other) noexcept {
        OptionalBox taken(std::move(other));
        swap(taken);
        return *this;
    }
    template <class U = T>
        requires(!std::is_same_v<std::remove_cvref_t<U>, OptionalBox>) && std::is_constructible_v<T, U&&>
    OptionalBox& operator=(U&& value) {
        OptionalBox made(std::forward<U>(value));
        swap(made);
        return *this;
    }

    template <class... Args>
    T& emplace(Args&&... args) {
        OptionalBox made;
        made.value_ = new T(std::forward<Args>(args)...);
        made.ops_ = &kOps;
        swap(made);
        return *value_;
    }
    void reset() noexcept {
        if (value_) ops_->destroy(value_);
        value_ = nullptr;
        ops_ = nullptr;
    }
    void swap(OptionalBox& other) noexcept {
        std::swap(ops_, other.ops_);
        std::swap(value_, other.value_);
    }

    bool has_value() const noexcept { return value_ != nullptr; }
    explicit operator bool() const noexcept { return value_ != nullptr; }
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return value_; }
    const T* operator->() const { return value_; }

private:
    struct Ops {
        T* (*copy)(const T&);
        void (*destroy)(T*) noexcept;
    };
    static T* copy_value(const T& v) { return new T(v); }
    static void destroy_value(T* v) noexcept { delete v; }
    static constexpr Ops kOps{&copy_value, &destroy_value};

    const Ops* ops_ = nullptr;
    T* value_ = nullptr;
};

}  // namespace zelto
