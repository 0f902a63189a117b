# Run by cpack once it has made the Debian package (CPACK_POST_BUILD_SCRIPTS).
#
# CPack gives every package with a shared object under /usr/lib a postinst and
# a postrm that only run ldconfig. The engine's one shared object is its private
# module in /usr/lib/ixoengine/, which the dynamic linker never searches, so
# those scripts have nothing to do: the package is made again without them.
# Scripts that do anything besides ldconfig are kept.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  set(tree ${package}.tree)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND dpkg-deb --raw-extract ${package} ${tree} COMMAND_ERROR_IS_FATAL ANY)
  set(dropped FALSE)
  foreach(script postinst postrm)
    if(EXISTS ${tree}/DEBIAN/${script})
      file(READ ${tree}/DEBIAN/${script} text)
      string(REGEX REPLACE "^#!/bin/sh\n|set -e\n|if \\[ \"\\$1\" = \"[a-z]+\" \\]; then\n\tldconfig\nfi\n|\n" "" rest "${text}")
      if(rest STREQUAL "")
        file(REMOVE ${tree}/DEBIAN/${script})
        set(dropped TRUE)
      endif()
    endif()
  endforeach()
  if(dropped)
    execute_process(COMMAND dpkg-deb --root-owner-group -Zxz --build ${tree} ${package}
                    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  endif()
  file(REMOVE_RECURSE ${tree})
endforeach()
