# Folders are the architecture: each folder below app/ and tools/ is one library
# that may include only its own headers and those of the folders beneath it.
#
# A library does not see the source tree. It compiles against a folder of its
# own under the build tree holding links to exactly the headers it may include,
# laid out as in the source tree ("interp/engine.h"). An include that points to
# a folder above fails to build with "No such file or directory".
#
#   ixo_folder_library(NAME
#     FOLDERS folder...        the source folders the library is built from
#     BENEATH library...       the folder libraries it builds on (linked publicly)
#     SOURCES file...          its sources, relative to the current list file
#     [LINK target...]         other libraries its headers need
#     [PRIVATE_LINK target...] libraries only its sources need)
function(ixo_folder_library name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "FOLDERS;BENEATH;SOURCES;LINK;PRIVATE_LINK")
  add_library(${name} ${ARG_SOURCES})

  set(visible ${ARG_FOLDERS})
  foreach(lower IN LISTS ARG_BENEATH)
    get_property(lower_visible GLOBAL PROPERTY IXO_VISIBLE_FOLDERS_${lower})
    if(NOT lower_visible)
      message(FATAL_ERROR "${name}: ${lower} must be defined before the libraries above it")
    endif()
    list(APPEND visible ${lower_visible})
  endforeach()
  list(REMOVE_DUPLICATES visible)
  set_property(GLOBAL PROPERTY IXO_VISIBLE_FOLDERS_${name} ${visible})

  set(root ${CMAKE_BINARY_DIR}/visible_headers/${name})
  file(REMOVE_RECURSE ${root})
  foreach(folder IN LISTS visible)
    file(MAKE_DIRECTORY ${root}/${folder})
    file(GLOB headers CONFIGURE_DEPENDS LIST_DIRECTORIES false RELATIVE ${CMAKE_SOURCE_DIR}/${folder}
         ${CMAKE_SOURCE_DIR}/${folder}/*.h)
    foreach(header IN LISTS headers)
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder}/${header} ${root}/${folder}/${header} SYMBOLIC)
    endforeach()
  endforeach()
  set_property(TARGET ${name} PROPERTY IXO_VISIBLE_HEADERS ${root})

  target_include_directories(${name} PRIVATE ${root})
  target_link_libraries(${name} PUBLIC ${ARG_BENEATH} ${ARG_LINK} PRIVATE ${ARG_PRIVATE_LINK})
endfunction()
