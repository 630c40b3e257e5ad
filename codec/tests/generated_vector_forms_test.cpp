// Generated vector networks: each reads back equal from every source and writes the same bytes again.
#include "generated_records.hpp"

namespace zelto {
namespace {

using namespace zelto::test;

TEST(GeneratedForms, VectorNetworksReadBackAndWriteTheSameBytes) {
    RecordGen g;
    for (int i = 0; i < 150; ++i) {
        round_trip(g.network());
        if (HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace zelto
