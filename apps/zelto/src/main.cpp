// Process entry: hands the arguments (without the program path) to the program's start-up.
#include <string>
#include <vector>

#include "zelto/app/gui_app.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return zelto::app_main(args);
}
