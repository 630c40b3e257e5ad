#pragma once
// The project's JSON value by name only, for headers that pass one by reference or pointer; the
// translation units that build, read or copy values include zelto/base/json.hpp.
#include <nlohmann/json_fwd.hpp>

namespace zelto {

using Json = nlohmann::json;

}  // namespace zelto
