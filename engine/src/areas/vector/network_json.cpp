// The network as `vector.edit.state` reports it, kept apart from the engine's headers: the value
// codec's records share names with the shape builder's.
#include "zelto/codec/vector_codec.hpp"
#include "areas/vector/overlay.hpp"

namespace zelto {

Json vec_network_json(const VectorNetwork& net) { return json_ser_vector_network_e(net); }

}  // namespace zelto
