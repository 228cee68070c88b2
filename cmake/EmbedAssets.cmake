# corvane_embed_assets(<target> ROOT <dir> FILES <rel>... SCRIPT <rel> FUNCTION <name>)
#
# Compiles the files below ROOT into a static library: each file becomes one Brotli stream
# (quality 11; with CORVANE_BROTLI_DECODE_CHECK set, the highest quality whose stream that checker
# decodes, i.e. one that needs no word of Brotli's dictionary) keyed "/" + its path with "/" separators, and SCRIPT's SHA-256 becomes the table's
# one content-security-policy hash source. FUNCTION names the generated function that returns the
# corvane::EmbeddedAssetTable. Nothing is read at run time.

set(_corvane_embed_script "${CMAKE_CURRENT_LIST_DIR}/embed_assets_script.cmake")

function(corvane_embed_assets target)
  cmake_parse_arguments(ARG "" "ROOT;SCRIPT;FUNCTION" "FILES;DEPENDS" ${ARGN})
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}_generated.cpp")
  set(inputs "")
  foreach(file IN LISTS ARG_FILES)
    list(APPEND inputs "${ARG_ROOT}/${file}")
  endforeach()
  string(REPLACE ";" "|" files_arg "${ARG_FILES}")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND "${CMAKE_COMMAND}"
            "-DROOT=${ARG_ROOT}" "-DFILES=${files_arg}" "-DSCRIPT=${ARG_SCRIPT}"
            "-DFUNCTION=${ARG_FUNCTION}" "-DOUT=${out}" "-DBROTLI=${BROTLI_EXECUTABLE}"
            "-DDECODE_CHECK=${CORVANE_BROTLI_DECODE_CHECK}" -P "${_corvane_embed_script}"
    DEPENDS ${inputs} ${ARG_DEPENDS} "${_corvane_embed_script}"
            $<$<BOOL:${CORVANE_BROTLI_DECODE_CHECK}>:corvane_brotli_decode_check>
    COMMENT "Compressing and embedding ${target}"
    VERBATIM)
  add_library(${target} STATIC "${out}")
  target_link_libraries(${target} PUBLIC corvane_context)
endfunction()
