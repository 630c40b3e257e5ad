/*
 * Turns a failed GUI check into an InternalError naming the expression, file and line.
 */
#include <string>

#include "zelto/base/internal_error.hpp"
#include "zelto_imconfig.hpp"

namespace zelto {
void imgui_assert_failed(const char* expr, const char* file, int line) {
    throw InternalError(std::string("GUI check failed: ") + expr + " (" + file + ":" + std::to_string(line) + ")");
}
}  // namespace zelto
