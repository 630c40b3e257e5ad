// Random bytes as a code-connect file: the import fails with its message or links what it can, and
// what it linked exports again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "zelto/base/json.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/new_document.hpp"

using namespace zelto;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Document doc = new_empty_document("Doc");
    const NodeId page = doc.pages.front();
    (void)doc_create_node(doc, page, ComponentKind{}, "Button", 0, 0, 100, 40);
    (void)doc_create_node(doc, page, ComponentSetKind{}, "Card", 200, 0, 300, 300);
    Engine e = engine_new_with_document(std::move(doc));
    Json args = Json::object();
    args["json"] = std::string(reinterpret_cast<const char*>(data), size);
    if (e.execute("codeConnect.import", args) && !e.execute("codeConnect.export", Json::object())) std::abort();
    return 0;
}
