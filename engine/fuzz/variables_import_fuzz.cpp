// Random bytes as a variables file: the reader keeps within its limits, what it reads writes back as
// JSON it reads again and as CSS, and the import into a document either fails leaving the document
// as it was or stores no alias loop.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "areas/variables/variables_json.hpp"
#include "zelto/base/json.hpp"
#include "zelto/codec/json_text.hpp"
#include "zelto/document/variable_cycles.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_execute.hpp"
#include "zelto/engine/engine_make.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/on_tab.hpp"

using namespace zelto;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (auto parsed = codec_parse_json(text)) {
        if (auto read = rest_variables_json_read(*parsed)) {
            std::vector<const Collection*> all;
            for (const Collection& c : read->store.collections) all.push_back(&c);
            if (!rest_variables_json_read(rest_variables_json_write(read->store, all))) std::abort();
            (void)var_json_text_pretty(rest_variables_json_write(read->store, all));
            (void)var_css_text(read->store, all);
        }
    }
    EnginePtr e = engine_make_with_document(new_empty_document("Doc"));
    const TabId tab = engine_current_tab_id(*e).value_or(TabId{0});
    const Variables before = *engine_tab_by_id(*e, tab)->document->variables;
    // Text that doesn't open an object would be read as a file name: only JSON text goes in.
    const std::size_t first = text.find_first_not_of(" \t\n\r\f\v");
    if (first == std::string::npos || text[first] != '{') return 0;
    Json args = Json::object();
    args["variables"] = text;
    auto r = engine_execute(*e, tab, "variable.import", args);
    const Variables& after = *engine_tab_by_id(*e, tab)->document->variables;
    if (!r && after != before) std::abort();
    if (!doc_alias_loop_links(after).empty()) std::abort();
    return 0;
}
