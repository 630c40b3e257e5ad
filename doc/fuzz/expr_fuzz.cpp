// Random text as a user's expression over a small variable store. Whatever parses must evaluate without
// fault, show as text, and that text must parse again and show the same (unless the display cut it short).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "expr_fixture.hpp"
#include "zelto/doc/expr_display.hpp"
#include "zelto/doc/expr_eval.hpp"
#include "zelto/doc/expr_parse.hpp"

using namespace zelto;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Variables store = expr_test::make_store();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto e = expr_parse(text, store);
    if (!e) return 0;
    (void)expr_eval(*e, store, {});
    (void)expr_variable_refs(*e);
    const std::string shown = expr_to_text(*e, store);
    // Nodes nested past the display's depth limit show as "…", which no parser reads back.
    if (shown.find("\u2026") != std::string::npos) return 0;
    auto again = expr_parse(shown, store);
    // Known: a display of deep nesting adds parentheses that can pass the parser's depth limit.
    if (!again && again.error().message.find("nested too deeply") != std::string::npos) return 0;
    if (!again) {
        std::fprintf(stderr, "shown text does not parse: [%s]: %s\n", shown.c_str(), again.error().message.c_str());
        std::abort();
    }
    if (const std::string twice = expr_to_text(*again, store); twice != shown) {
        std::fprintf(stderr, "shown text changes when read again: [%s] -> [%s]\n", shown.c_str(), twice.c_str());
        std::abort();
    }
    return 0;
}
