#pragma once
// What refers to other layers by REST id, resolved once every layer exists: instances and their
// properties, prototype links and flows, and the closing reports.
#include "zelto/format/rest/rest_state.hpp"

namespace zelto {

// Copies what the finishing pass reads of each layer queued since the last call (an instance's
// component, properties and overrides; prototype links; overlay settings) out of its JSON into the
// import's own tree: after it, that JSON may be cleared.
void rest_keep_for_finish(RestImport& im);
// Drops the pointers into the file's tables, once every layer is made.
void rest_forget_file_tables(RestImport& im);
void rest_finish_import(RestImport& im);

}  // namespace zelto
