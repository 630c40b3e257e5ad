#pragma once
// The suite the interaction command tests share across their files.
#include "proto_fixture.hpp"

namespace zelto::test {

using ProtoInteraction = ProtoFixture;

}  // namespace zelto::test
