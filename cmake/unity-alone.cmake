# Sources that compile alone when their folder is batched: each holds a record of an unnamed namespace's type,
# which g++ refuses outside the main file, or includes the X11 headers, whose macros (None, Bool, Window) break
# the files after it. Paths from the checkout's root.
set(ZELTO_UNITY_ALONE
  apps/zelto/src/dialog_over.cpp
  apps/zelto/src/dialog_parent.cpp
  apps/zelto/src/x11_clipboard.cpp
  apps/zelto/src/x11_own.cpp
  apps/zelto/tests/gui/gui_gallery_test.cpp
  apps/zelto/tests/gui/gui_presence_repaint_test.cpp
  apps/zelto/tests/gui/window_manager.cpp
  apps/zelto/tests/gui/x_display.cpp
  collab-net/src/guest/guest_session.cpp
  document/src/hit_test_index.cpp
  format/src/zip_writer.cpp
  render/src/page_index.cpp
)
list(TRANSFORM ZELTO_UNITY_ALONE PREPEND ${PROJECT_SOURCE_DIR}/)
# The canvas's frame defines helpers under the names other canvas files use for theirs (inside, read_input), and it
# changes often: alone, a change to it never moves another file's batch.
list(APPEND ZELTO_UNITY_ALONE ${PROJECT_SOURCE_DIR}/ui/src/areas/canvas/canvas.cpp)
# It checks what its own includes bring in, which only a unit of its own without precompiled headers shows.
list(APPEND ZELTO_UNITY_ALONE ${PROJECT_SOURCE_DIR}/document/tests/model_headers_test.cpp)
set(ZELTO_PCH_NONE ${PROJECT_SOURCE_DIR}/document/tests/model_headers_test.cpp)
# The accessibility bridge compiles alone for the bus's Message it names unqualified (ui/CMakeLists.txt), which the
# document's record in the precompiled header would meet as well.
list(APPEND ZELTO_PCH_NONE ${PROJECT_SOURCE_DIR}/ui/src/foundation/a11y/bridge.cpp)
# Two of the live-session tests generate so much code that with their batch they took a minute to compile.
list(APPEND ZELTO_UNITY_ALONE ${PROJECT_SOURCE_DIR}/engine/src/live/tests/live_sessions_test.cpp
                              ${PROJECT_SOURCE_DIR}/engine/src/live/tests/live_online_share_test.cpp)
