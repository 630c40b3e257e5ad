#pragma once
// Explicit variable modes of a page or layer, checked against the imported collections.
#include "zelto/format/flat_value.hpp"
#include "zelto/document/node.hpp"
#include "zelto/format/rest/rest_state.hpp"

namespace zelto {

// "explicitVariableModes": collection id -> mode id, for collections and modes that were imported.
TextMap rest_read_explicit_modes(RestImport& im, FlatValue node);

}  // namespace zelto
