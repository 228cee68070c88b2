# Brotli: the encoder runs at build time (the `brotli` tool), the decoder ships in the program.
# Natively the decoder is Debian's libbrotlidec; for the Windows cross build it is compiled for the
# target from Debian's brotli source package, fetched into the build tree (never committed).
# CORVANE_BROTLI_DECODE_CHECK names the build machine's checker of streams (Windows only).

find_program(BROTLI_EXECUTABLE brotli REQUIRED)

if(WIN32)
  set(_brotli_root "${CMAKE_BINARY_DIR}/_deps/brotli-source")
  file(GLOB _brotli_src_dirs "${_brotli_root}/brotli-*")
  if(NOT _brotli_src_dirs)
    execute_process(
      COMMAND "${CMAKE_SOURCE_DIR}/scripts/fetch-brotli-source.sh" "${_brotli_root}"
      RESULT_VARIABLE _brotli_fetch)
    if(NOT _brotli_fetch EQUAL 0)
      message(FATAL_ERROR "could not fetch Debian's brotli source into ${_brotli_root}")
    endif()
    file(GLOB _brotli_src_dirs "${_brotli_root}/brotli-*")
  endif()
  list(GET _brotli_src_dirs 0 _brotli_dir)
  file(GLOB _brotli_dec_sources "${_brotli_dir}/c/common/*.c" "${_brotli_dir}/c/dec/*.c")
  add_library(corvane_brotlidec STATIC ${_brotli_dec_sources})
  target_include_directories(corvane_brotlidec SYSTEM PUBLIC "${_brotli_dir}/c/include")
  target_compile_options(corvane_brotlidec PRIVATE -w)
  # Without Brotli's built-in dictionary (123 KB of the exe): a stream that would need one of its
  # words fails to decode. The embed step makes streams that need none, and proves it by decoding
  # each with this same decoder built for the build machine.
  target_compile_definitions(corvane_brotlidec PRIVATE BROTLI_EXTERNAL_DICTIONARY_DATA)
  find_program(CORVANE_HOST_CC NAMES cc gcc REQUIRED)
  set(CORVANE_BROTLI_DECODE_CHECK "${CMAKE_BINARY_DIR}/brotli_decode_check")
  add_custom_command(
    OUTPUT "${CORVANE_BROTLI_DECODE_CHECK}"
    COMMAND "${CORVANE_HOST_CC}" -O1 -w -DBROTLI_EXTERNAL_DICTIONARY_DATA
            "-I${_brotli_dir}/c/include" ${_brotli_dec_sources}
            "${CMAKE_SOURCE_DIR}/cmake/brotli_decode_check.c" -o "${CORVANE_BROTLI_DECODE_CHECK}"
    DEPENDS ${_brotli_dec_sources} "${CMAKE_SOURCE_DIR}/cmake/brotli_decode_check.c"
    COMMENT "Building the build machine's copy of the dictionary-less Brotli decoder"
    VERBATIM)
  add_custom_target(corvane_brotli_decode_check DEPENDS "${CORVANE_BROTLI_DECODE_CHECK}")
else()
  set(CORVANE_BROTLI_DECODE_CHECK "")
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(BROTLIDEC REQUIRED IMPORTED_TARGET libbrotlidec)
  add_library(corvane_brotlidec INTERFACE)
  target_link_libraries(corvane_brotlidec INTERFACE PkgConfig::BROTLIDEC)
endif()
add_library(corvane::brotlidec ALIAS corvane_brotlidec)
