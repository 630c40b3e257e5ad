/*
 * Reads a pair of numbers from a command's JSON arguments, leaving the key lookup to json_get and
 * supplying only the conversion.
 */
#include "zelto/engine/typed_args.hpp"

namespace zelto {

std::expected<std::optional<std::pair<double, double>>, CmdError> json_get_number_pair(std::string_view cmd,
                                                                                      const Json& args,
                                                                                      std::string_view key) {
    return json_get<std::pair<double, double>>(
        cmd, args, key, [](const Json& v) -> std::expected<std::pair<double, double>, std::string> {
            if (!v.is_array()) return std::unexpected("invalid type: expected a sequence of two numbers");
            // The length is checked before the elements are read: [3, 4.5] gives the pair, [1, 2,
            // 3] reports length 3, and [1, "2"] fails the type test below.
            if (v.size() != 2) return std::unexpected(fmt::format("invalid length {}, expected 2 numbers", v.size()));
            if (!v[0].is_number() || !v[1].is_number())
                return std::unexpected("invalid type: expected a sequence of two numbers");
            return std::pair{v[0].get<double>(), v[1].get<double>()};
        });
}

}  // namespace zelto
