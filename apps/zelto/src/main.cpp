// Program entry. The full start-up (logging, command line, engine, window) arrives with the application issue.
#include <cstdio>
#include <cstring>

namespace {
constexpr const char* kVersionLine = "Zelto 0.5.1\n";
}

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-V") == 0 || std::strcmp(argv[i], "--version") == 0) {
            std::fputs(kVersionLine, stdout);
            return 0;
        }
    }
    std::fputs("zelto: the window is not built yet; try --version\n", stderr);
    return 1;
}
