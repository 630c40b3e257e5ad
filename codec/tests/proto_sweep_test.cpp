// Generated interactions and expressions: each written as text reads back the same from text,
// buffered content and the value tree, and writes the same bytes again.
#include "proto_sweep.hpp"

namespace zelto {
namespace {

using namespace zelto::test;

TEST(ProtoSweep, GeneratedInteractionsAndExpressionsTravelThroughEverySource) {
    Gen g(20261217);
    for (int i = 0; i < 150; ++i) {
        expect_sweep(g.interaction());
        expect_sweep(g.expr(0));
    }
}

}  // namespace
}  // namespace zelto
