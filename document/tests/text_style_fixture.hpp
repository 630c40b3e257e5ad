#pragma once
// Text styles for tests that only need styles to differ.
#include "zelto/document/text_data.hpp"

namespace zelto::test {

inline TextStyle sized(double size) {
    TextStyle s;
    s.font_size = size;
    return s;
}

}  // namespace zelto::test
