#pragma once
// A shared owner whose holder's constness reaches what it owns: a const record gives a const object,
// and no copy, which would hand out a writable owner again. A writable holder passes it on by moving
// it or by `shared()`.
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

namespace zelto {

template <class T>
class DeepShared {
public:
    DeepShared() noexcept = default;
    DeepShared(std::nullptr_t) noexcept {}  // NOLINT(google-explicit-constructor)
    template <class U>
        requires std::is_convertible_v<U*, T*>
    DeepShared(std::shared_ptr<U> p) noexcept : p_(std::move(p)) {}  // NOLINT(google-explicit-constructor)
    DeepShared(const DeepShared&) = delete;
    DeepShared& operator=(const DeepShared&) = delete;
    DeepShared(DeepShared&&) noexcept = default;
    DeepShared& operator=(DeepShared&&) noexcept = default;
    ~DeepShared() = default;

    T* get() noexcept { return p_.get(); }
    const T* get() const noexcept { return p_.get(); }
    T& operator*() noexcept { return *p_; }
    const T& operator*() const noexcept { return *p_; }
    T* operator->() noexcept { return p_.get(); }
    const T* operator->() const noexcept { return p_.get(); }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    long use_count() const noexcept { return p_.use_count(); }

    // One more owner, as writable as this holder.
    const std::shared_ptr<T>& shared() noexcept { return p_; }
    std::shared_ptr<const T> shared() const noexcept { return p_; }
    void reset() noexcept { p_.reset(); }

    friend bool operator==(const DeepShared& a, std::nullptr_t) noexcept { return a.p_ == nullptr; }
    template <class U>
    friend bool operator==(const DeepShared& a, const std::shared_ptr<U>& b) noexcept {
        return a.p_ == b;
    }

private:
    std::shared_ptr<T> p_;
};

}  // namespace zelto
