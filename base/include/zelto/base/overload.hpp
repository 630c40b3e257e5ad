#pragma once
// Dispatch over a variant that the compiler checks: an overload set with one overload an alternative and none
// that takes anything, so an alternative added later stops the build at every visit that doesn't answer it. The
// error names the visit's place (the instantiation's file and line) and the alternative (the failed requirement).
#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>
#include <variant>

namespace zelto {

template <class... F>
struct Overload : F... {
    using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;

// One answer for each alternative named, for a visit where several share it: each is still named, so an
// alternative added later is not answered by it unseen. `alike<A, B>([](const auto& x) { ... })`.
template <class F, class T>
struct AlikeOne {
    F f;
    decltype(auto) operator()(const T& x) const { return f(x); }
};
template <class F, class... T>
struct Alike : AlikeOne<F, T>... {
    using AlikeOne<F, T>::operator()...;
};
template <class... T, class F>
constexpr Alike<F, T...> alike(F f) {
    return Alike<F, T...>{AlikeOne<F, T>{f}...};
}

namespace overload_detail {

// No alternative of any variant: a visitor that takes it takes anything.
struct AnyType {};

template <class F, class Arg>
struct Answers {
    static_assert(std::is_invocable_v<F, Arg>,
                  "this visit has no overload for an alternative (the one in the requirement above): answer it here");
    static constexpr bool value = true;
};

template <class F, class Arg>
inline constexpr bool kNoDefault = !std::is_invocable_v<F, Arg>;

}  // namespace overload_detail

// `f` applied to what `v` holds; every alternative has an overload of its own.
template <class V, class F>
decltype(auto) visit_every(V&& v, F&& f) {
    using Variant = std::remove_cvref_t<V>;
    static_assert(overload_detail::kNoDefault<F, overload_detail::AnyType&>,
                  "this visit takes any type (a generic overload): give each alternative its own, so a new one is seen");
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        static_assert((overload_detail::Answers<F, decltype(std::get<I>(std::declval<V>()))>::value && ...));
    }(std::make_index_sequence<std::variant_size_v<Variant>>{});
    return std::visit(std::forward<F>(f), std::forward<V>(v));
}

// `f(std::type_identity<T>{})` for each alternative T of `V`, in their order: a table made per alternative (the
// operator's words), with the same checks as `visit_every`.
template <class V, class F>
constexpr auto each_alternative(F&& f) {
    static_assert(overload_detail::kNoDefault<F, std::type_identity<overload_detail::AnyType>>,
                  "this table takes any type (a generic overload): give each alternative its own, so a new one is seen");
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        static_assert(
            (overload_detail::Answers<F, std::type_identity<std::variant_alternative_t<I, V>>>::value && ...));
        return std::array{f(std::type_identity<std::variant_alternative_t<I, V>>{})...};
    }(std::make_index_sequence<std::variant_size_v<V>>{});
}

}  // namespace zelto
