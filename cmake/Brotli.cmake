# Brotli: the encoder runs at build time (the `brotli` tool), the decoder ships in the program.
# Natively the decoder is Debian's libbrotlidec; for the Windows cross build it is compiled for the
# target from Debian's brotli source package, fetched into the build tree (never committed).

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
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(BROTLIDEC REQUIRED IMPORTED_TARGET libbrotlidec)
  add_library(corvane_brotlidec INTERFACE)
  target_link_libraries(corvane_brotlidec INTERFACE PkgConfig::BROTLIDEC)
endif()
add_library(corvane::brotlidec ALIAS corvane_brotlidec)
