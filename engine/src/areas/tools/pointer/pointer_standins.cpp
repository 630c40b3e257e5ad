// Stand-ins for the pointer tools' neighbours that are not built yet (see the header).
#include "areas/tools/pointer/pointer_standins.hpp"


namespace zelto {

bool tool_follow_stop_standin(Engine&) { return false; }

}  // namespace zelto
