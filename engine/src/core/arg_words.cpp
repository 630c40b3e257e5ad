#include "core/arg_words.hpp"

#include "zelto/base/ascii.hpp"

namespace zelto {

bool cmd_is_auto(std::string_view text) { return ascii_iequal(text, "auto"); }

}  // namespace zelto
