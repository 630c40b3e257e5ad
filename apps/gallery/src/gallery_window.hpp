#pragma once
// The gallery's window: SDL2 with an OpenGL 3 context, the toolkit and the interface's host context,
// fed the platform's events as the program's own window is.
#include <functional>
#include <string_view>

namespace zelto::gallery {

// Runs until the window is closed; each reported line goes to `report`. With `report_frames`, window
// tests also get "frame N" after every frame, "frame N idle" when it left no frame owed. 0 on success.
int run_gallery_window(const std::function<void(std::string_view)>& report, bool report_frames = false);

}  // namespace zelto::gallery
