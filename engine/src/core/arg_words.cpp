#include "core/arg_words.hpp"

#include "zelto/base/ascii.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/args.hpp"

namespace zelto {

bool cmd_is_auto(std::string_view text) { return ascii_iequal(text, "auto"); }

bool cmd_arg_is_word(const Json& args, std::string_view key, std::string_view word) {
    const Json* v = cmd_arg_value_opt(args, key);
    return v && v->is_string() && ascii_iequal(v->get_ref<const std::string&>(), word);
}

}  // namespace zelto
