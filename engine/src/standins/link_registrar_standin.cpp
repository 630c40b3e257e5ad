// Stand-in for the collaboration module's link registrar: this build runs where the installed
// package declares the zelto:// scheme, so the engine holds none.
#include "zelto/engine/link_registrar.hpp"

namespace zelto {

LinkRegistrar* engine_link_registrar(Engine&) { return nullptr; }

}  // namespace zelto
