// Position keys: the key between two bounds, runs of keys, and which texts are keys.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "zelto/collab/position_key.hpp"

namespace zelto {
namespace {

using Bound = std::optional<std::string_view>;

// Checks keys that sort as plain strings: one key made between two optional bounds, a run of them,
// and the rule for which texts are keys. Here a result becomes one string, so that the first table
// can list keys and errors in the same column. Keys that come out are also compared with their
// bounds and passed to the validator, so order and validity are checked apart from the exact text.
std::string outcome(const std::expected<std::string, PositionKeyError>& r) {
    return r ? *r : "error: " + position_key_error_text(r.error());
}

TEST(PositionKey, KeyBetweenBounds) {
    const std::string top(27, 'z');
    // An A followed by 26 zeros is itself refused as a key, so the key below A0...01 has to be
    // those zeros with one more digit, z.
    const std::string smallest_next = "A" + std::string(25, '0') + "1";
    const std::string smallest_z = "A" + std::string(26, '0') + "z";
    struct Case {
        Bound a, b;
        std::string want;
    };
    // Digits run 0-9, A-Z, a-z, worth 0 to 61, and a middle digit rounds up: between a0 and a1 it
    // is 31, V; between a0 and a0V it is 15.5, so 16, G; between a0V and a1 it is 46.5, so 47, l.
    for (const auto& [a, b, want] : std::to_array<Case>({
             {{}, {}, "a0"},
             {"a0", {}, "a1"},
             {"a9", {}, "aA"},
             {"az", {}, "b00"},
             {"Zz", {}, "a0"},
             {top, {}, top + "V"},
             {{}, "a0", "Zz"},
             {{}, "b00", "az"},
             {{}, "a05", "a0"},
             {{}, smallest_next, smallest_z},
             {{}, smallest_z, "A" + std::string(26, '0') + "V"},
             {"a0", "a1", "a0V"},
             {"a0", "a0V", "a0G"},
             {"a0V", "a1", "a0l"},
             {"a0", "a01", "a00V"},
             {"Zz", "a0", "ZzV"},
             {"a1", "a0", "error: position keys out of order"},
             {"a0", "a0", "error: position keys out of order"},
             {"a00", {}, "error: invalid position key a00"},
             {{}, "a", "error: invalid position key a"},
         })) {
        SCOPED_TRACE(std::string(a.value_or("-")) + " .. " + std::string(b.value_or("-")));
        const auto got = position_key_between(a, b);
        EXPECT_EQ(outcome(got), want);
        if (got) {
            if (a) {
                EXPECT_LT(*a, *got);
            }
            if (b) {
                EXPECT_LT(*got, *b);
            }
            EXPECT_TRUE(position_key_validate(*got));
        }
    }
}

TEST(PositionKey, RunsOfKeys) {
    struct Case {
        Bound a, b;
        std::size_t n;
        std::vector<std::string> want;
    };
    // With both bounds given, the three keys are the halfway key a0V and the halves on either side
    // of it. With one bound open they step by whole numbers and still come out ascending.
    for (const auto& [a, b, n, want] : std::to_array<Case>({
             {{}, {}, 3, {"a0", "a1", "a2"}},
             {"a0", "a1", 3, {"a0G", "a0V", "a0l"}},
             {{}, "a0", 2, {"Zy", "Zz"}},
             {"a1", {}, 2, {"a2", "a3"}},
             {"a0", "a1", 0, {}},
         })) {
        auto got = position_keys_between(a, b, n);
        ASSERT_TRUE(got) << position_key_error_text(got.error());
        EXPECT_EQ(*got, want);
    }
    // Many keys between two close bounds ascend strictly and stay valid.
    auto many = position_keys_between("a0", "a1", 1000);
    ASSERT_TRUE(many);
    ASSERT_EQ(many->size(), 1000u);
    for (std::size_t i = 0; i < many->size(); ++i) {
        EXPECT_TRUE(position_key_validate((*many)[i])) << (*many)[i];
        if (i > 0) {
            EXPECT_LT((*many)[i - 1], (*many)[i]);
        }
    }
    EXPECT_EQ(position_key_error_text(position_keys_between("a1", "a0", 2).error()), "position keys out of order");
}

TEST(PositionKey, WhichTextsAreKeys) {
    // The last digit is 1 because a key may not end in a fraction digit 0, as a00 shows. One
    // character more, 129, is too long.
    const std::string long_ok = "a0" + std::string(125, 'V') + "1";
    ASSERT_EQ(long_ok.size(), 128u);
    EXPECT_TRUE(position_key_validate(long_ok));
    EXPECT_TRUE(position_key_validate("a0"));
    EXPECT_TRUE(position_key_validate("Zz"));
    const std::string huge(1 << 20, 'a');
    for (const std::string& bad : {std::string("a00"), std::string("a"), std::string(), long_ok + "1", std::string("0a"),
                                   std::string("a0-"), std::string("a0\xc3\xa9"), "A" + std::string(26, '0'), huge}) {
        auto v = position_key_validate(bad);
        ASSERT_FALSE(v) << bad;
        EXPECT_EQ(v.error(), PositionKeyError(PositionKeyInvalid{bad.substr(0, 40)}));
    }
    // At most 40 characters are shown, whole ones.
    std::string wide;
    for (int i = 0; i < 45; ++i) wide += "\xc3\xa9";
    // The text is 90 bytes of two-byte characters, so 40 whole characters are 80 bytes.
    auto v = position_key_validate(wide);
    ASSERT_FALSE(v);
    EXPECT_EQ(position_key_error_text(v.error()), "invalid position key " + wide.substr(0, 80));
}

}  // namespace
}  // namespace zelto
