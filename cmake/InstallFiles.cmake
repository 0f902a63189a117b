# What installing lays out besides the programs and the desktop host module,
# whose rules stand beside their targets. Under the prefix:
#
#   bin/ixoengine, bin/ixo
#   lib/ixoengine/ixoengine-desktop.so, ixoengine-browser.so, ixoengine-media.so
#   share/applications/ixoengine.desktop               (from data/ixoengine.desktop.in)
#   share/icons/hicolor/scalable/apps/ixoengine.svg
#   share/mime/packages/ixoengine.xml                   (from data/ixoengine-mime.xml)
#   share/man/man1/ixoengine.1.gz, ixo.1.gz             (from docs/man/)
#   share/doc/ixoengine/copyright, changelog.gz         (cmake/DebianPackage.cmake)
#
# The generated files are made by the target ixo_install_files, which building
# ixoengine builds too.

set(IXO_INSTALL_FILES_DIR ${CMAKE_BINARY_DIR}/install_files)
find_program(IXO_GZIP gzip REQUIRED)
add_custom_target(ixo_install_files ALL)
add_dependencies(ixoengine ixo_install_files)

# Compresses source into IXO_INSTALL_FILES_DIR/NAME.gz at the best level and
# without the file's name and time, as Debian wants: the same text always
# makes the same bytes.
function(ixo_install_gzip source name)
  set(copy ${IXO_INSTALL_FILES_DIR}/${name})
  add_custom_command(OUTPUT ${copy}.gz
                     COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
                     COMMAND ${IXO_GZIP} -9 -n -f ${copy}
                     DEPENDS ${source} VERBATIM)
  add_custom_target(ixo_install_${name} DEPENDS ${copy}.gz)
  add_dependencies(ixo_install_files ixo_install_${name})
endfunction()

foreach(page ixoengine.1 ixo.1)
  ixo_install_gzip(${CMAKE_SOURCE_DIR}/docs/man/${page} ${page})
  install(FILES ${IXO_INSTALL_FILES_DIR}/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# The desktop integration comes from data/. A file missing there is left out of
# the installation, and the configuration says which.
set(data ${CMAKE_SOURCE_DIR}/data)
set(missing_data_files)
foreach(file ixoengine.svg ixoengine.desktop.in ixoengine-mime.xml)
  if(NOT EXISTS ${data}/${file})
    list(APPEND missing_data_files data/${file})
  endif()
endforeach()
if(missing_data_files)
  list(JOIN missing_data_files ", " missing_list)
  message(WARNING "Not installed, missing: ${missing_list}")
endif()

if(EXISTS ${data}/ixoengine.svg)
  install(FILES ${data}/ixoengine.svg DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps)
endif()
if(EXISTS ${data}/ixoengine-mime.xml)
  install(FILES ${data}/ixoengine-mime.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/mime/packages
          RENAME ixoengine.xml)
endif()
# The desktop entry installed for every user starts the engine found on PATH;
# a user's own installation (ixoengine /setup) names its program by its path.
if(EXISTS ${data}/ixoengine.desktop.in)
  set(EXEC ixoengine)
  configure_file(${data}/ixoengine.desktop.in ${IXO_INSTALL_FILES_DIR}/ixoengine.desktop @ONLY)
  unset(EXEC)
  install(FILES ${IXO_INSTALL_FILES_DIR}/ixoengine.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
endif()
