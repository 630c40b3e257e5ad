// The widget gallery: each change of a widget's value is one line on standard output.
#include <cstdio>
#include <string_view>

#include "gallery_window.hpp"

int main(int argc, char** argv) {
    // "--frames": a line per frame drawn, for the window tests that wait on them.
    const bool frames = argc > 1 && std::string_view(argv[1]) == "--frames";
    return zelto::gallery::run_gallery_window(
        [](std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
            std::fflush(stdout);
        },
        frames);
}
