#pragma once
// The interface state's names for headers that only pass it by reference; the definitions are in
// state.hpp, which a source includes once it reads or builds the state.
#include <cstdint>

namespace zelto::shell {

struct UiState;
struct WindowUi;
struct WindowExtra;
struct SecondaryWindow;
struct WindowFrame;
struct A11yRegions;
struct BatchRename;
struct HostClipboardImage;
struct RepaintAsk;
struct CommentsUi;
struct LayersUi;
struct VersionsUi;
enum class A11yRegion : std::uint8_t;
enum class RightTab : std::uint8_t;

}  // namespace zelto::shell
