#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "zelto/base/optional_box.hpp"

namespace zelto {
namespace {

// A record that holds a box of a type only declared here, as a header does: copying, moving and
// destroying it need no more than the declaration.
struct Declared;
struct Holder {
    OptionalBox<Declared> box;
};
Holder copy_and_move(const Holder& h) {
    Holder copy = h;
    copy = h;
    Holder moved = std::move(copy);
    return moved;
}

// Counts live values, so a leak or a double delete shows.
struct Counted {
    static inline int live = 0;
    std::vector<int> values;
    explicit Counted(std::vector<int> v = {}) : values(std::move(v)) { ++live; }
    Counted(const Counted& o) : values(o.values) { ++live; }
    ~Counted() { --live; }
};

// Copies own their own value; moves hand the value over and leave the source empty; every value is freed.
TEST(OptionalBox, CopiesAreDeepMovesEmptyTheSourceAndNothingLeaks) {
    {
        OptionalBox<Counted> a = Counted{{1, 2}};
        OptionalBox<Counted> b = a;
        b->values.push_back(3);
        EXPECT_EQ(a->values, (std::vector<int>{1, 2}));
        EXPECT_EQ(b->values, (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(Counted::live, 2);

        OptionalBox<Counted> c = std::move(b);
        EXPECT_FALSE(b.has_value());
        EXPECT_EQ(c->values.size(), 3u);
        a = c;  // replaces a's value
        EXPECT_EQ(Counted::live, 2);
        a = std::move(c);
        EXPECT_FALSE(c);
        EXPECT_EQ(Counted::live, 1);
        const auto& same = a;  // through a reference: clang warns on a written-out self-assignment
        a = same;  // a self-assignment keeps the value
        ASSERT_TRUE(a);
        EXPECT_EQ(a->values.size(), 3u);
    }
    EXPECT_EQ(Counted::live, 0);
}

// Reads as an optional does: empty by default, filled by assignment or emplace, emptied by reset.
TEST(OptionalBox, FillsAndEmptiesAsAnOptional) {
    OptionalBox<std::string> box;
    EXPECT_FALSE(box.has_value());
    box = std::string("first");
    EXPECT_EQ(*box, "first");
    EXPECT_EQ(box.emplace(3, 'x'), "xxx");
    OptionalBox<std::string> empty;
    box = empty;
    EXPECT_FALSE(box);
    box = "again";
    box.reset();
    EXPECT_FALSE(box);
    box.reset();  // twice is harmless
    EXPECT_FALSE(box);
}

struct Declared {
    int value = 0;
};

TEST(OptionalBox, ARecordHoldingADeclaredTypeCopiesItsValue) {
    Holder h;
    h.box = Declared{7};
    const Holder copy = copy_and_move(h);
    ASSERT_TRUE(copy.box);
    EXPECT_EQ(copy.box->value, 7);
    EXPECT_NE(&*copy.box, &*h.box);
}

}  // namespace
}  // namespace zelto
