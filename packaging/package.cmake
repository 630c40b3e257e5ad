# The installed layout and the Debian package (scripts/package.sh: `cpack -G DEB` in the Release tree).
# The program, the headless runner and the server go to bin; the desktop entry, its icon, the design file's
# MIME type and the AppStream metainfo to share. The desktop entry also takes zelto:// invite links.
include(GNUInstallDirs)

# The package carries the version the program prints for --version (read again when that header changes).
set(_zelto_version_header ${PROJECT_SOURCE_DIR}/apps/zelto/include/zelto/app/command_line.hpp)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_zelto_version_header})
file(STRINGS ${_zelto_version_header} _zelto_version_line
     REGEX "kVersionNumber = \"[0-9.]+\"")
string(REGEX MATCH "[0-9]+(\\.[0-9]+)*" ZELTO_PACKAGE_VERSION "${_zelto_version_line}")
if(NOT ZELTO_PACKAGE_VERSION)
  message(FATAL_ERROR "packaging: no version number found in apps/zelto/include/zelto/app/command_line.hpp")
endif()
# Honours SOURCE_DATE_EPOCH, so a rebuild of one source gives the same metainfo.
string(TIMESTAMP ZELTO_RELEASE_DATE "%Y-%m-%d" UTC)
set(ZELTO_APP_ID app.zelto.Zelto)
set(_pkg ${PROJECT_SOURCE_DIR}/packaging)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
configure_file(${_pkg}/${ZELTO_APP_ID}.metainfo.xml.in ${PROJECT_BINARY_DIR}/packaging/${ZELTO_APP_ID}.metainfo.xml @ONLY)
# The server's example unit names the installed program.
file(READ ${PROJECT_SOURCE_DIR}/apps/zelto-server/zelto-server.service _zelto_unit)
string(REPLACE "/usr/local/bin/zelto-server" "${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/zelto-server" _zelto_unit "${_zelto_unit}")
file(WRITE ${PROJECT_BINARY_DIR}/packaging/zelto-server.service "${_zelto_unit}")

# `cmake --install` and cpack take the three programs as built; they don't build every test program first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
foreach(_t zelto zelto-run zelto-server)
  if(TARGET ${_t})
    install(TARGETS ${_t} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
install(FILES ${_pkg}/${ZELTO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_pkg}/${ZELTO_APP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The design files' icon in file managers: the MIME type's own name.
install(FILES ${_pkg}/${ZELTO_APP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes
        RENAME application-x-zelto.svg)
install(FILES ${_pkg}/${ZELTO_APP_ID}.mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME ${ZELTO_APP_ID}.xml)
install(FILES ${PROJECT_BINARY_DIR}/packaging/${ZELTO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The server runs only once its operator has written a configuration: its unit and settings are examples.
install(FILES ${PROJECT_BINARY_DIR}/packaging/zelto-server.service ${PROJECT_SOURCE_DIR}/apps/zelto-server/zelto-server.conf
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES ${_pkg}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# A manual page for each program and the package's changelog, compressed as Debian keeps them; the changelog
# names the version the program prints.
string(TIMESTAMP ZELTO_CHANGELOG_DATE "%a, %d %b %Y 00:00:00 +0000" UTC)
configure_file(${_pkg}/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)
foreach(_doc man/zelto.1 man/zelto-run.1 man/zelto-server.1 changelog)
  get_filename_component(_name ${_doc} NAME)
  set(_from ${_pkg}/${_doc})
  if(_doc STREQUAL changelog)
    set(_from ${PROJECT_BINARY_DIR}/packaging/changelog)
  else()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_from})
  endif()
  execute_process(COMMAND gzip -9nc ${_from} OUTPUT_FILE ${PROJECT_BINARY_DIR}/packaging/${_name}.gz
                  RESULT_VARIABLE _gzip)
  if(NOT _gzip EQUAL 0)
    message(FATAL_ERROR "packaging: gzip could not compress ${_from}")
  endif()
endforeach()
install(FILES ${PROJECT_BINARY_DIR}/packaging/zelto.1.gz ${PROJECT_BINARY_DIR}/packaging/zelto-run.1.gz
              ${PROJECT_BINARY_DIR}/packaging/zelto-server.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zelto)
set(CPACK_PACKAGE_VERSION ${ZELTO_PACKAGE_VERSION})
set(CPACK_PACKAGE_CONTACT "Zelto developers <developers@zelto.app>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Zelto developers <developers@zelto.app>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "design tool for interfaces and vector graphics")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Zelto draws interfaces and vector graphics on an infinite canvas, with\n\
components, styles and variables, prototypes and presentations, code and\n\
measurements for developers, libraries, plugins, and live sessions in which\n\
several people edit one file. zelto-run drives the same engine without a\n\
window, and zelto-server keeps published files and hosts their sessions.")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# The shared libraries' packages come from dpkg-shlibdeps; the interface's fonts are read from the system.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-inter | fonts-noto-core, fonts-dejavu-core")
# Opening links and folders, file choosers without a desktop portal, images on the clipboard, CJK text.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, zenity | kdialog, xclip | wl-clipboard, fonts-noto-cjk")
set(CPACK_DEBIAN_COMPRESSION_TYPE zstd)
include(CPack)

# The desktop entry, the metainfo and the MIME type pass the desktop's own validators.
add_test(NAME package_metadata_check
         COMMAND bash ${_pkg}/check-metadata.sh ${PROJECT_BINARY_DIR}/packaging/${ZELTO_APP_ID}.metainfo.xml)
