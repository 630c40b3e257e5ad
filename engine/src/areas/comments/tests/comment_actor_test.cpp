// Who a comment message belongs to for the local user: under a proved key, the key alone; else the
// names it holds. And the name written under a key: the one asked for, without the host's suffix.
#include <gtest/gtest.h>

#include <array>

#include "zelto/document/comment.hpp"
#include "zelto/engine/comment_actor.hpp"

namespace zelto {
namespace {

TEST(CommentActor, AKeyedMessageIsOwnedByItsKeyAndTheNameWrittenLosesTheHostsSuffix) {
    struct Named {
        const char* given;
        const char* asked;
        const char* renamed;
        const char* written;
    };
    for (const auto& [given, asked, renamed, written] : std::to_array<Named>({
             {"Ann (2)", "Ann", "", "Ann"},
             {"Ann (12)", "Ann", "", "Ann"},
             {"Ann", "Ann", "", "Ann"},
             {"Bea (3)", "Ann", "Bea", "Bea"},
             {"Ann (x)", "Ann", "", "Ann (x)"},
             {"Ann ()", "Ann", "", "Ann ()"},
             {"Annie (2)", "Ann", "", "Annie (2)"},
             {"Guest 4", "", "", "Guest 4"},
         })) {
        SCOPED_TRACE(given);
        EXPECT_EQ(comment_keyed_name(given, asked, renamed), written);
    }

    CommentActor keyed = comment_actor_named("Ann (2)");
    keyed.key = "ed25519:me";
    const CommentActor plain = comment_actor_named("Ann");
    const auto message = [](const char* author, const char* key) {
        Message m;
        m.author = author;
        m.author_key = key;
        return m;
    };
    struct Owned {
        const char* what;
        Message m;
        bool by_keyed;
        bool by_plain;
    };
    for (const auto& [what, m, by_keyed, by_plain] : std::to_array<Owned>({
             {"its key under the plain name", message("Ann", "ed25519:me"), true, true},
             {"another key under its name", message("Ann (2)", "ed25519:other"), false, false},
             {"no key, its given name", message("Ann (2)", ""), true, false},
             {"no key, the plain name", message("Ann", ""), false, true},
         })) {
        SCOPED_TRACE(what);
        EXPECT_EQ(keyed.owns_message(m), by_keyed);
        EXPECT_EQ(plain.owns_message(m), by_plain);
    }
}

}  // namespace
}  // namespace zelto
