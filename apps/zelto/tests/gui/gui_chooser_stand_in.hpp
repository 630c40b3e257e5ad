#pragma once
// A file chooser for window tests: a program on the PATH that answers with the path the test wrote into
// its answer file (or cancels when there is none). Made before the program starts, so it inherits the PATH.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace zelto::gui_test {

struct ChooserStandIn {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("zelto_gui_chooser_" + std::to_string(::getpid()));
    std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ChooserStandIn() {
        std::filesystem::create_directories(dir / "bin");
        std::ofstream(dir / "bin" / "zenity") << "#!/bin/sh\n"
                                                 "[ -s \"$ZELTO_TEST_CHOOSER_ANSWER\" ] || exit 1\n"
                                                 "cat \"$ZELTO_TEST_CHOOSER_ANSWER\"\n";
        std::filesystem::permissions(dir / "bin" / "zenity", std::filesystem::perms::owner_all);
        ::setenv("PATH", ((dir / "bin").string() + ":" + old_path).c_str(), 1);
        ::setenv("ZELTO_TEST_CHOOSER_ANSWER", (dir / "answer").string().c_str(), 1);
    }
    ~ChooserStandIn() {
        ::setenv("PATH", old_path.c_str(), 1);
        ::unsetenv("ZELTO_TEST_CHOOSER_ANSWER");
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void answer(const std::filesystem::path& p) { std::ofstream(dir / "answer") << p.string() << "\n"; }
};

}  // namespace zelto::gui_test
