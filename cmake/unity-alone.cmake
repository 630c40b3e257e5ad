# Sources that compile alone when their folder is batched: each defines a name of its own file (in an unnamed
# namespace or at file scope) that another source of its batch defines too, or holds a record of an unnamed
# namespace's type, which g++ refuses outside the main file. Paths from the checkout's root.
set(ZELTO_UNITY_ALONE
  apps/zelto/tests/gui/gui_variables_test.cpp
  apps/zelto/tests/gui/x_display.cpp
  codec/src/node_fields_layout.cpp
  codec/src/node_fields_shape.cpp
  codec/tests/change_codec_test.cpp
  codec/tests/codec_roundtrip_test.cpp
  codec/tests/comment_list_test.cpp
  codec/tests/dev_result_codec_test.cpp
  codec/tests/document_colors_test.cpp
  codec/tests/fig_value_parallel_test.cpp
  codec/tests/store_fields_test.cpp
  collab-net/src/guest/guest_session.cpp
  collab-net/tests/hub_server_test.cpp
  collab-net/tests/interop_test.cpp
  collab-net/tests/publish_test.cpp
  document/src/entry_ids.cpp
  document/src/hit_test_index.cpp
  document/tests/color_test.cpp
  document/tests/expr_display_test.cpp
  document/tests/expr_eval_test.cpp
  engine/src/areas/templates/tests/template_content_test.cpp
  engine/src/areas/templates/tests/template_dashboard_test.cpp
  engine/src/areas/templates/tests/template_landing_page_test.cpp
  engine/src/areas/vector/pointer_drag.cpp
  engine/src/areas/vector/pointer_press.cpp
  engine/src/areas/vector/tests/vector_script_test.cpp
  engine/src/shared/props/paint_stroke.cpp
  format/src/fig/codec/kiwi_decode.cpp
  format/src/fig/codec/kiwi_encode.cpp
  format/src/fig/export/fig_effect_writer.cpp
  format/src/preview.cpp
  format/src/zip_writer.cpp
  format/tests/fig/fig_fuzz_seeds_test.cpp
  format/tests/fig/fig_import_bytes_test.cpp
  format/tests/image_store_test.cpp
  format/tests/native_file_test.cpp
  format/tests/native_roundtrip_test.cpp
  pathops/curves/src/stroke_expand.cpp
  pathops/curves/src/width_outline.cpp
  pathops/curves/tests/shapes_test.cpp
  pathops/curves/tests/stroke_expand_test.cpp
  pathops/curves/tests/stroke_outline_test.cpp
  pathops/layout/src/grid_layout.cpp
  pathops/layout/src/node_size.cpp
  pdf/src/paint.cpp
  pdf/src/text.cpp
  plugin/src/sandbox.cpp
  render/src/image_cache.cpp
  render/src/page_index.cpp
  render/src/svg_import_patterns.cpp
  render/src/svg_style.cpp
  render/tests/svg_fidelity_test.cpp
  render/tests/svg_input_test.cpp
  text/src/char_class.cpp
  ui/src/panels/right/effect_rows.cpp
)
list(TRANSFORM ZELTO_UNITY_ALONE PREPEND ${PROJECT_SOURCE_DIR}/)
# It checks what its own includes bring in, which only a unit of its own shows.
list(APPEND ZELTO_UNITY_ALONE ${PROJECT_SOURCE_DIR}/document/tests/model_headers_test.cpp)
# Two of the live-session tests generate so much code that with their batch they took a minute to compile.
list(APPEND ZELTO_UNITY_ALONE ${PROJECT_SOURCE_DIR}/engine/src/live/tests/live_sessions_test.cpp
                              ${PROJECT_SOURCE_DIR}/engine/src/live/tests/live_online_share_test.cpp)
