// The building walk's split of the root's long list: the same tree, position and budgets as one walk.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "zelto/format/fig/kiwi_decode.hpp"
#include "zelto/format/fig/schema_text.hpp"

namespace zelto {
namespace {

class FigKiwiSplitDecode : public ::testing::Test {
protected:
    KiwiSchema schema = compile_schema_text(
                            "message M uint n=1, M child=6, uint[] list=5, string s=7, bool b=11, M[] kids=12\n")
                            .value();
    std::uint32_t m() const { return *kiwi_find_definition(schema, "M"); }
};

TEST_F(FigKiwiSplitDecode, ALongListOfTheRootBuiltOnWorkersEqualsTheOneWalk) {
    // 3,000 records under the root, each with a nested record (messages begun inside the list), a text
    // long enough to be boxed in some, and a list; then a field after the list.
    KiwiBytes b{0x0C};
    kiwi_write_varuint(b, 3000);
    for (std::uint32_t i = 0; i < 3000; ++i) {
        b.push_back(0x01);
        kiwi_write_varuint(b, i);
        b.push_back(0x07);
        kiwi_write_string(b, i % 3 == 0 ? fmt::format("a text longer than the placed ones {}", i) : fmt::format("t{}", i));
        if (i % 2 == 0) {
            b.push_back(0x06);
            b.push_back(0x0B);
            b.push_back(0x01);
            b.push_back(0x00);
        }
        b.push_back(0x05);
        kiwi_write_varuint(b, i % 4);
        for (std::uint32_t k = 0; k < i % 4; ++k) kiwi_write_varuint(b, k);
        b.push_back(0x00);
    }
    b.push_back(0x07);
    kiwi_write_string(b, "after");
    b.push_back(0x00);
    b.push_back(0xEE);

    KiwiReader plain(schema, b);
    const auto one_walk = decode_kiwi_message(plain, m(), 0);
    ASSERT_TRUE(one_walk) << one_walk.error();
    const std::uint64_t needed = 100'000'000 - plain.scalar_budget;
    for (const std::uint64_t scalars : {needed, std::uint64_t{100'000'000}}) {
        KiwiReader checker(schema, b, KiwiLimits{20'000'000, scalars});
        ASSERT_TRUE(check_kiwi_message(checker, m(), 0));
        ASSERT_TRUE(checker.split.complete);
        EXPECT_EQ(checker.split.starts.size(), 3000u);
        KiwiReader reader(schema, b, KiwiLimits{20'000'000, scalars});
        reader.message_sizes = checker.message_sizes;
        reader.split = checker.split;
        const auto split = decode_kiwi_message(reader, m(), 0);
        ASSERT_TRUE(split) << split.error();
        EXPECT_TRUE(*split == *one_walk);
        EXPECT_EQ(split->find("s")->as_str(), "after");
        EXPECT_EQ(reader.cursor.pos, b.size() - 1);
        EXPECT_EQ(reader.cursor.pos, checker.cursor.pos);
        EXPECT_EQ(reader.budget, checker.budget);
        EXPECT_EQ(reader.scalar_budget, checker.scalar_budget);
        EXPECT_EQ(reader.next_message, checker.message_sizes.size());
    }
    // One slot short, the checking walk refuses.
    KiwiReader short_one(schema, b, KiwiLimits{20'000'000, needed - 1});
    EXPECT_EQ(check_kiwi_message(short_one, m(), 0).error(), "message: too many values");
}

}  // namespace
}  // namespace zelto
