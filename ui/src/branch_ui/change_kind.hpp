#pragma once
// The compare views' byte for a reviewed change: the review lists and the marked preview use the same one.
#include "zelto/codec/compare_codec.hpp"
#include "zelto/ui/dev_mode/compare.hpp"

namespace zelto::shell {

inline ChangeKindByte change_kind_byte(ChangeKind k) {
    return k == ChangeKind::added ? 0 : k == ChangeKind::removed ? 1 : 2;
}

}  // namespace zelto::shell
