// Process entry: hands the arguments (without the program path) to the program's start-up.
#include <langinfo.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "zelto/app/gui_app.hpp"

int main(int argc, char** argv) {
    // The windowing layer converts window titles through the character set of LC_CTYPE: in the "C"
    // locale a title with "•" or "–" is not shown. The environment's choice, else C.UTF-8.
    const char* ctype = std::setlocale(LC_CTYPE, "");
    if (!ctype || std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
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
