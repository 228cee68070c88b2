# WebView2 support for the Windows program: our own COM declarations and helpers, UTF-16 text, and
# the built-in runtime loader. Included from the top level for Windows builds only.
add_library(corvane_wv2_support STATIC
  ${CMAKE_CURRENT_LIST_DIR}/wide_text.cpp)
target_include_directories(corvane_wv2_support PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(corvane_wv2_support PUBLIC corvane_support ole32 advapi32 shell32 version)
