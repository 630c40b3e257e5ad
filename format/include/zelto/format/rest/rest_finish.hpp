#pragma once
// What refers to other layers by REST id, resolved once every layer exists: instances and their
// properties, prototype links and flows, and the closing reports.
#include "zelto/format/rest/rest_state.hpp"

namespace zelto {

// Moves what the finishing pass reads of each pending layer (an instance's component, properties and
// overrides; prototype links; overlay settings) out of the import's tree into the import's own small objects,
// and drops the pointers into the file's tables: after it, the tree may be freed.
void rest_keep_for_finish(RestImport& im);
void rest_finish_import(RestImport& im);

}  // namespace zelto
