// zelto-run: answers newline-delimited JSON control requests from standard input with one engine
// holding one new empty document; one reply line per request on standard output.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "zelto/engine/control_requests.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/new_document.hpp"

int main() {
    using namespace zelto;
    std::ios::sync_with_stdio(false);
    Engine engine = engine_new_with_document(new_empty_document("Untitled"));
    std::string line;
    while (std::getline(std::cin, line)) {
        std::optional<std::string> token;
        if (const char* t = std::getenv("ZELTO_CONTROL_TOKEN")) token = t;
        ControlOutcome out = control_handle_line(engine, line, token);
        if (out.reply) {
            std::cout << *out.reply << '\n';
            std::cout.flush();
        }
        if (out.what == ControlLine::close) break;
    }
    return 0;
}
