// Generated layout, corner and guide records: each reads back equal from every source and writes the
// same bytes again.
#include "generated_records.hpp"

namespace zelto {
namespace {

using namespace zelto::test;

TEST(GeneratedForms, LayoutAndGuideRecordsReadBackAndWriteTheSameBytes) {
    RecordGen g;
    for (int i = 0; i < 150; ++i) {
        round_trip(g.child_layout());
        round_trip(g.auto_layout());
        round_trip(Corners{{g.number(), g.number(), g.number(), g.number()}, g.number()});
        round_trip(Guide{g.flip(), g.number()});
        if (HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace zelto
