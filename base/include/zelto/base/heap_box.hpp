#pragma once
// A value kept behind a pointer, so a large or rare member does not widen the record or variant that
// holds it; copies are deep. Made from anything the value is made from, like the value itself.
#include <memory>
#include <type_traits>
#include <utility>

namespace zelto {

template <class T>
class HeapBox {
public:
    HeapBox() : p_(std::make_unique<T>()) {}
    // The box itself is ruled out first: copying a record that holds a box of a type not yet complete must not
    // ask whether that type is constructible (clang refuses the question).
    template <class U>
        requires(!std::is_same_v<std::remove_cvref_t<U>, HeapBox> && std::is_constructible_v<T, U &&>)
    HeapBox(U&& v) : p_(std::make_unique<T>(std::forward<U>(v))) {}  // NOLINT(google-explicit-constructor)
    // A moved-from box copies as empty rather than reading through a null pointer.
    HeapBox(const HeapBox& o) : p_(o.p_ ? std::make_unique<T>(*o.p_) : nullptr) {}
    HeapBox(HeapBox&&) noexcept = default;
    HeapBox& operator=(const HeapBox& o) {
        if (this != &o) p_ = o.p_ ? std::make_unique<T>(*o.p_) : nullptr;
        return *this;
    }
    HeapBox& operator=(HeapBox&&) noexcept = default;
    ~HeapBox() = default;

    T& operator*() { return *p_; }
    const T& operator*() const { return *p_; }
    T* operator->() { return p_.get(); }
    const T* operator->() const { return p_.get(); }

private:
    std::unique_ptr<T> p_;
};

}  // namespace zelto
