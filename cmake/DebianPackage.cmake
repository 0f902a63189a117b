# The Debian package, ixoengine: `make deb` runs `cpack -G DEB` in the build
# folder. It packs what installing lays out, under /usr, with the programs and
# the module stripped, its dependencies found by dpkg-shlibdeps in the programs
# and the module, and in /usr/share/doc/ixoengine/ the copyright and a native
# changelog. The desktop's MIME and application caches are brought up to date by
# the triggers of shared-mime-info and desktop-file-utils, and the module needs
# no ldconfig (cmake/DropLdconfigScripts.cmake): no maintainer scripts.

set(IXO_PACKAGE_MAINTAINER "ixo engine developers <ixo-engine@example.org>"
    CACHE STRING "Maintainer of the Debian package, as NAME <EMAIL>")

# The package is native, so its version holds no "-": the project's version
# and, built from git, the number of commits (a later commit sorts later) and
# the commit, as 0.1.0+git412.9192fd1, with ".dirty" for a tree with changes.
set(IXO_PACKAGE_VERSION ${PROJECT_VERSION})
set(package_date "")
if(NOT IXO_BUILD_VERSION STREQUAL PROJECT_VERSION)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-list --count HEAD WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                  OUTPUT_VARIABLE commit_count OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%cD WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                  OUTPUT_VARIABLE package_date OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  string(REPLACE "${PROJECT_VERSION}-" "" commit "${IXO_BUILD_VERSION}")
  string(REGEX REPLACE "[^A-Za-z0-9.]" "." commit "${commit}")
  set(IXO_PACKAGE_VERSION "${PROJECT_VERSION}+git${commit_count}.${commit}")
endif()
# The changelog's date is the commit's, so that building again makes the same
# file; outside git it is the time of configuring (or SOURCE_DATE_EPOCH).
if(NOT package_date)
  string(TIMESTAMP package_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
endif()

file(WRITE ${IXO_INSTALL_FILES_DIR}/changelog.in
"ixoengine (${IXO_PACKAGE_VERSION}) unstable; urgency=medium

  * Build ${IXO_BUILD_VERSION} of the ixo engine.

 -- ${IXO_PACKAGE_MAINTAINER}  ${package_date}
")
# Rewritten only when the text changes, so that the compressed copy is not made again for nothing.
configure_file(${IXO_INSTALL_FILES_DIR}/changelog.in ${IXO_INSTALL_FILES_DIR}/changelog.txt COPYONLY)
ixo_install_gzip(${IXO_INSTALL_FILES_DIR}/changelog.txt changelog)
install(FILES ${CMAKE_SOURCE_DIR}/docs/copyright ${IXO_INSTALL_FILES_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/ixoengine)

find_program(IXO_DPKG dpkg)
if(IXO_DPKG)
  execute_process(COMMAND ${IXO_DPKG} --print-architecture OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ixoengine)
set(CPACK_PACKAGE_VERSION ${IXO_PACKAGE_VERSION})
set(CPACK_PACKAGE_VENDOR "The ixo engine developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "runtime for scripted desktop objects")
set(CPACK_PACKAGE_DESCRIPTION
"The ixo engine runs desktop objects: packages (.ixo) holding a tokenized
script and its pictures, whose event handlers draw borderless, shaped and
transparent windows that can be dragged and thrown across an X11 desktop.

ixoengine runs an object on the desktop, or on a virtual desktop in memory
with --headless; ixo assembles scripts and builds, lists and unpacks
packages.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${IXO_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps finds what the programs and the module link; the libraries
# opened at run time (image/pango_cairo_functions.cpp, settings/sqlite_functions.cpp)
# are named here, and the packaging test checks that each one is.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libpangocairo-1.0-0, libsqlite3-0")
# What installing for one user (ixoengine /setup) runs to register the file types,
# and the media framework's player and audio elements, which the media module
# opens as plugins (without them there is no sound).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "shared-mime-info, desktop-file-utils, xdg-utils, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/DropLdconfigScripts.cmake)
include(CPack)
