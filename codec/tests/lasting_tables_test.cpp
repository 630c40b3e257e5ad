// The record tables the codecs make once lie together in the lasting area, not on the heap of whichever
// thread first read or wrote a record of their kind, where each kept a page for as long as the process ran.
#include <gtest/gtest.h>

#include <thread>

#include "zelto/base/lasting_alloc.hpp"
#include "zelto/codec/branch_review_codec.hpp"
#include "zelto/codec/effect_codec.hpp"
#include "zelto/codec/text_codec.hpp"

namespace zelto {
namespace {

// A table made on another thread (as a server's reading threads make them) is in the area all the same:
// one made in place, one from a list of fields, one built field by field.
TEST(LastingTables, RecordTablesLieInTheAreaWhicheverThreadMadeThem) {
    const void* made[3] = {};
    std::thread([&] {
        made[0] = RecordTraits<Effect>::def().fields.data();
        made[1] = RecordTraits<ReviewSide>::def().fields.data();
        made[2] = RecordTraits<TextStyle>::def().fields.data();
    }).join();
    const char* names[3] = {"Effect", "ReviewSide", "TextStyle"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        ASSERT_NE(made[i], nullptr);
        EXPECT_TRUE(lasting_in_area(made[i]));
    }
}

}  // namespace
}  // namespace zelto
