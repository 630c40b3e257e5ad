#pragma once
// X errors are handled process-wide. Those of the connections the program opens for itself (a window or a
// requestor gone before a request on it reached the server) are dropped; the others go to the handler
// there was before.
struct _XDisplay;

namespace zelto {

// From now on until `x11_quiet_end`, errors of `display` are dropped.
void x11_quiet_begin(_XDisplay* display);
// Before the display is closed.
void x11_quiet_end(_XDisplay* display);

}  // namespace zelto
