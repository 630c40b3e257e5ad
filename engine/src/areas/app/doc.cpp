// The doc area: switching between the open documents' tabs and the home tab.
#include "areas/files/file.hpp"
#include "areas/files/file_tabs.hpp"
#include "zelto/engine/catalogue.hpp"

namespace zelto {

// The rows only bind names to handlers from the files area. They are marked as needing no
// document, so they can run from the home tab with nothing open. `doc.switch` is the one row whose
// usage text names an argument, `index`.
std::span<const CommandSpec> doc_rows() {
    static const CommandSpec kRows[] = {
        {"doc.switch", "Switch document",
         R"~({index})~",
         cmd_doc_switch, false, {.needs_document = false}, 8280},
        {"doc.nextTab", "Next tab",
         R"~({})~",
         cmd_doc_next_tab, false, {.needs_document = false}, 8290},
        {"doc.previousTab", "Previous tab",
         R"~({})~",
         cmd_doc_previous_tab, false, {.needs_document = false}, 8300},
        {"doc.list", "List documents",
         R"~({})~",
         cmd_doc_list, false, {.needs_document = false}, 8310},
        {"doc.home", "Home",
         R"~({})~",
         cmd_doc_home, false, {.needs_document = false}, 8320},
    };
    return kRows;
}

}  // namespace zelto
