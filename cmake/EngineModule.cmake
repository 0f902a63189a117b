# ixo_engine_module(TARGET OUTPUT_NAME NAME ENTRY SOURCE LIBRARY LIB): one of
# the engine's modules, which ixoengine opens with dlopen from its own folder
# (or, installed, from lib/ixoengine/): ENTRY holds the module's one exported
# entry point, LIB (a folder library) everything else. The module carries its
# own copy of LIB and the folders beneath, kept out of its exported symbols,
# and is installed readable but not executable, as shared objects are: it is
# only ever opened.
function(ixo_engine_module target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "OUTPUT_NAME;ENTRY;LIBRARY" "")
  add_library(${target} MODULE ${ARG_ENTRY})
  get_target_property(headers ${ARG_LIBRARY} IXO_VISIBLE_HEADERS)
  target_include_directories(${target} PRIVATE ${headers})
  target_link_libraries(${target} PRIVATE ${ARG_LIBRARY})
  target_link_options(${target} PRIVATE -Wl,--exclude-libs,ALL)
  set_target_properties(${target} PROPERTIES
    PREFIX "" OUTPUT_NAME ${ARG_OUTPUT_NAME} LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/app
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  install(TARGETS ${target} LIBRARY DESTINATION ${IXO_INSTALL_MODULE_DIR}
          PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()
