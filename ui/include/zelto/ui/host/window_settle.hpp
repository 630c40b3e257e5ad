#pragma once
// Whether the toolkit's windows of the current context need another frame to settle after this one.

namespace zelto {

// Asked after the frame is rendered: a new auto-sized window kept hidden while it was measured, or one
// whose content came out another size than the window (it takes that size next frame). Without that frame
// an idle window would show the old layout, and a click would miss what moved. A window whose size is also
// set every frame never fits: it is counted for three frames in a row at most.
bool ui_toolkit_windows_settling();

}  // namespace zelto
