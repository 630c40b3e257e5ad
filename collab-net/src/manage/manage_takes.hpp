#pragma once
// The client's side of every management request: the answers it takes to each, besides a refusal (`Failed`).
// Any other answer is the server's fault, told as such; a request added to a table stops the build here until
// the client says what it takes.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <variant>

#include "zelto/base/overload.hpp"
#include "zelto/collab/management.hpp"

namespace zelto::manage_takes_detail {

// The bit of alternative `A` of `V`, by its place in the variant.
template <class V, class A>
constexpr std::uint64_t bit() {
    static_assert(std::variant_size_v<V> <= 64);
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return ((std::is_same_v<std::variant_alternative_t<I, V>, A> ? std::uint64_t{1} << I : 0) | ...);
    }(std::make_index_sequence<std::variant_size_v<V>>{});
}
template <class V, class... A>
constexpr std::uint64_t bits() {
    return (bit<V, A>() | ...);
}

}  // namespace zelto::manage_takes_detail

namespace zelto {

// Whether `answer` is one that `takes` lets through.
template <class V>
bool manage_takes_answer(std::uint64_t takes, const V& answer) {
    return ((takes >> answer.index()) & 1) != 0;
}

inline std::uint64_t manage_takes(const manage::AdminRequest& r) {
    namespace admin = manage::admin;
    namespace answer = manage::answer;
    using manage_takes_detail::bits;
    using A = manage::ServerAnswer;
    return bits<A, answer::Failed>() |
           visit_every(r, Overload{
                              // By the key a file is published, for a new owner it is hosted.
                              [](const admin::Publish&) { return bits<A, answer::Published, answer::Hosted>(); },
                              [](const admin::PublishSaved&) { return bits<A, answer::Published, answer::Hosted>(); },
                              [](const admin::Links&) { return bits<A, answer::Links>(); },
                              [](const admin::CreateLink&) { return bits<A, answer::Link>(); },
                              [](const admin::Revoke&) { return bits<A, answer::Done>(); },
                              [](const admin::Remove&) { return bits<A, answer::Done>(); },
                              [](const admin::Rename&) { return bits<A, answer::Done>(); },
                              [](const admin::JoinCode&) { return bits<A, answer::Code>(); },
                              [](const admin::CheckFiles&) { return bits<A, answer::Owned>(); },
                              [](const admin::Operator1&) { return bits<A, answer::Files>(); },
                              [](const admin::Operator7&) { return bits<A, answer::Listing>(); },
                              [](const admin::Operator8&) { return bits<A, answer::Reports>(); },
                              // Blocking and unblocking answer with the entries blocked then.
                              [](const admin::Operator9&) { return bits<A, answer::Blocked>(); },
                              [](const admin::Operator10&) { return bits<A, answer::Blocked>(); },
                              [](const admin::Operator11&) { return bits<A, answer::Blocked>(); },
                          });
}

inline std::uint64_t manage_takes(const manage::LibraryRequest& r) {
    namespace library = manage::library;
    using manage_takes_detail::bits;
    using A = manage::LibraryAnswer;
    return bits<A, library::Failed>() |
           visit_every(r, Overload{
                              [](const library::Fetch&) { return bits<A, library::Library, library::Unchanged, library::Empty>(); },
                              [](const library::Publish&) { return bits<A, library::Published>(); },
                              [](const library::GetUsage&) { return bits<A, library::Usage>(); },
                          });
}

inline std::uint64_t manage_takes(const manage::PluginRequest& r) {
    namespace plugins = manage::plugins;
    using manage_takes_detail::bits;
    using A = manage::PluginAnswer;
    return bits<A, plugins::Failed>() |
           visit_every(r, Overload{
                              [](const plugins::List&) { return bits<A, plugins::Listed>(); },
                              [](const plugins::Fetch&) { return bits<A, plugins::Bundle>(); },
                              [](const plugins::Publish&) { return bits<A, plugins::Published>(); },
                              [](const plugins::Unpublish&) { return bits<A, plugins::Removed>(); },
                          });
}

}  // namespace zelto
