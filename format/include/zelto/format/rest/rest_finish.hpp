#pragma once
// What refers to other layers by REST id, resolved once every layer exists: instances and their
// properties, prototype links and flows, and the closing reports.
#include "zelto/format/rest/rest_state.hpp"

namespace zelto {

void rest_finish_import(RestImport& im);

}  // namespace zelto
