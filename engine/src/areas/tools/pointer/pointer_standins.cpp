// Stand-ins for the pointer tools' neighbours that are not built yet (see the header).
#include "zelto/engine/tools/pointer_standins.hpp"


namespace zelto {

bool tool_follow_stop_standin(Engine&) { return false; }

}  // namespace zelto
