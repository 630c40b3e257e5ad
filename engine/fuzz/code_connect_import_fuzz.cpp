// Random bytes as a code-connect file: the import fails with its message or links what it can, and
// what it linked exports again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "zelto/base/json.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/engine_execute.hpp"
#include "zelto/engine/engine_make.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/on_tab.hpp"

using namespace zelto;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Document doc = new_empty_document("Doc");
    const NodeId page = doc.pages.front();
    (void)doc_create_node(doc, page, ComponentKind{}, "Button", 0, 0, 100, 40);
    (void)doc_create_node(doc, page, ComponentSetKind{}, "Card", 200, 0, 300, 300);
    EnginePtr e = engine_make_with_document(std::move(doc));
    const TabId tab = engine_current_tab_id(*e).value_or(TabId{0});
    Json args = Json::object();
    args["json"] = std::string(reinterpret_cast<const char*>(data), size);
    if (engine_execute(*e, tab, "codeConnect.import", args) && !engine_execute(*e, tab, "codeConnect.export", Json::object()))
        std::abort();
    return 0;
}
