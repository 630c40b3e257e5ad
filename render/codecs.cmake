# Image codecs and colour management used by decoding and raster export.
target_link_libraries(zelto_render PRIVATE PNG::PNG JPEG::JPEG PkgConfig::WEBP GIF::GIF TIFF::TIFF PkgConfig::LCMS2
                      ZLIB::ZLIB)
if(TARGET zelto_render_tests)
  target_link_libraries(zelto_render_tests PRIVATE PNG::PNG JPEG::JPEG PkgConfig::WEBP GIF::GIF TIFF::TIFF
                        PkgConfig::LCMS2 ZLIB::ZLIB)
endif()

if(ZELTO_FUZZ)
  target_compile_options(zelto_render PRIVATE -fsanitize=fuzzer-no-link,address)
  add_executable(image_decode_fuzz ${CMAKE_CURRENT_LIST_DIR}/fuzz/image_decode_fuzz.cpp)
  target_link_libraries(image_decode_fuzz PRIVATE zelto_render)
  target_compile_options(image_decode_fuzz PRIVATE -fsanitize=fuzzer,address)
  target_link_options(image_decode_fuzz PRIVATE -fsanitize=fuzzer,address)
endif()
