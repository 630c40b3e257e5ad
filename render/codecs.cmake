# Image codecs and colour management used by decoding and raster export.
target_link_libraries(zelto_render PRIVATE PNG::PNG JPEG::JPEG PkgConfig::WEBP GIF::GIF TIFF::TIFF PkgConfig::LCMS2
                      ZLIB::ZLIB)
if(TARGET zelto_render_tests)
  target_link_libraries(zelto_render_tests PRIVATE PNG::PNG JPEG::JPEG PkgConfig::WEBP GIF::GIF TIFF::TIFF
                        PkgConfig::LCMS2 ZLIB::ZLIB)
endif()
