// Random text as a user's expression over a small variable store. Whatever parses must evaluate without
// fault, show as text, and that text must read back and show the same.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "expr_fixture.hpp"
#include "zelto/document/expr_display.hpp"
#include "zelto/document/expr_eval.hpp"
#include "zelto/document/expr_parse.hpp"

using namespace zelto;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Variables store = expr_test::make_store();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto e = expr_parse(text, store);
    if (!e) return 0;
    (void)expr_eval(*e, store, {});
    (void)expr_variable_refs(*e);
    const std::string shown = expr_to_text(*e, store);
    // The length limit is on typed text; the display spells numbers out in full and spaces its operators, so
    // a long expression may show longer than the parser reads.
    const auto starts = std::count_if(shown.begin(), shown.end(), [](char c) { return (c & 0xC0) != 0x80; });
    if (static_cast<std::size_t>(starts) > kExprMaxChars) return 0;
    auto again = expr_parse(shown, store);
    if (!again) {
        std::fprintf(stderr, "shown text does not parse: [%s]: %s\n", shown.c_str(), again.error().message.c_str());
        std::abort();
    }
    // The same text again: a negated plain number ("-(3)" shows as "-3") reads back as the number itself.
    if (const std::string twice = expr_to_text(*again, store); twice != shown) {
        std::fprintf(stderr, "shown text changes when read again: [%s] -> [%s]\n", shown.c_str(), twice.c_str());
        std::abort();
    }
    return 0;
}
