# Files built into a program: a generated source defines, for each file, a
# function NAME() in NAMESPACE that returns the file's bytes as a
# std::string_view (declared in HEADER, which the source includes).
#
#   ixo_embed_files(TARGET target OUTPUT generated.cpp HEADER folder/header.h NAMESPACE ns
#                   FILES Name1 path1 Name2 path2 ...)
#
# The source is made again whenever one of the files changes.
function(ixo_embed_files)
  cmake_parse_arguments(PARSE_ARGV 0 ARG "" "TARGET;OUTPUT;HEADER;NAMESPACE" "FILES")
  set(inputs)
  set(pairs ${ARG_FILES})
  while(pairs)
    list(POP_FRONT pairs name file)
    list(APPEND inputs ${file})
  endwhile()
  string(REPLACE ";" "|" encoded_files "${ARG_FILES}")
  add_custom_command(
    OUTPUT ${ARG_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${ARG_OUTPUT} -DHEADER=${ARG_HEADER} -DNAMESPACE=${ARG_NAMESPACE}
            "-DFILES=${encoded_files}" -P ${CMAKE_SOURCE_DIR}/cmake/EmbedFiles.cmake
    DEPENDS ${inputs} ${CMAKE_SOURCE_DIR}/cmake/EmbedFiles.cmake
    COMMENT "Embedding ${inputs}"
    VERBATIM)
  target_sources(${ARG_TARGET} PRIVATE ${ARG_OUTPUT})
endfunction()

# Run as a script (cmake -P): writes the source.
if(CMAKE_SCRIPT_MODE_FILE AND OUTPUT)
  string(REPLACE "|" ";" pairs "${FILES}")
  set(text "// Made by cmake/EmbedFiles.cmake from the files named below: change those, not this.\n")
  string(APPEND text "#include \"${HEADER}\"\n\nnamespace ${NAMESPACE} {\n")
  while(pairs)
    list(POP_FRONT pairs name file)
    file(READ ${file} hex HEX)
    string(LENGTH "${hex}" hex_length)
    math(EXPR length "${hex_length} / 2")
    # Sixteen bytes a line; one more byte, a zero, keeps an empty file's array legal.
    set(lines "")
    set(at 0)
    while(at LESS hex_length)
      string(SUBSTRING "${hex}" ${at} 32 line)
      string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," line "${line}")
      string(APPEND lines "    ${line}\n")
      math(EXPR at "${at} + 32")
    endwhile()
    get_filename_component(file_name ${file} NAME)
    string(APPEND text "\n// ${file_name}\nstd::string_view ${name}() {\n  static const unsigned char kBytes[] = {\n")
    string(APPEND text "${lines}    0x00};\n")
    string(APPEND text "  return std::string_view(reinterpret_cast<const char*>(kBytes), ${length});\n}\n")
  endwhile()
  string(APPEND text "\n}  // namespace ${NAMESPACE}\n")
  file(WRITE ${OUTPUT} "${text}")
endif()
