#include <gtest/gtest.h>

#include "wasm_bytes.hpp"
#include "zelto/plugin/wasm/decode.hpp"

namespace zelto {
namespace {

using namespace zelto::test;

TEST(WasmDecode, SmallestModule) {
    auto m = wasm_decode(module({}));
    ASSERT_TRUE(m) << m.error();
    EXPECT_TRUE(m->functions.empty());
}

}  // namespace
}  // namespace zelto
