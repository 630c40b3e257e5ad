#pragma once
// Custom property names for CSS, which generated code and the variables' own exports share.
#include <string>
#include <string_view>

#include "zelto/document/variables.hpp"

namespace zelto {

// "--" and the lower-cased text's letters, digits and '_' (first 80 characters looked at), each
// run of other characters one '-'; "--variable" when nothing is left.
std::string dev_css_ident(std::string_view text);
// The variable's "WEB" code name when it is a custom property name already, else an identifier.
std::string dev_css_var_name(const Variable& v);

}  // namespace zelto
