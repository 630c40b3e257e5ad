#pragma once
// Build settings of Dear ImGui for this program: a failed check throws our internal error so the
// frame guard can recover instead of the process aborting.
namespace zelto {
[[noreturn]] void imgui_assert_failed(const char* expr, const char* file, int line);
}
#define IM_ASSERT(_EXPR) ((_EXPR) ? (void)0 : ::zelto::imgui_assert_failed(#_EXPR, __FILE__, __LINE__))
