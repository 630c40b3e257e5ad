// Process entry: hands the arguments (without the program path) to the program's start-up.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "zelto/app/gui_app.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    try {
        return zelto::app_main(args);
    } catch (const std::exception& e) {
        // A start-up thread that could not be started, for one: the program can't run without it.
        std::fprintf(stderr, "zelto: can't start: %s\n", e.what());
        return 1;
    }
}
