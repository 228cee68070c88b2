# WebView2 support for the Windows program: our own COM declarations, the reference owner and
# object bases, and the built-in runtime loader (its rules are the portable
# corvane_windows_rules). Included from the top level for Windows builds only.
add_library(corvane_wv2_support STATIC
  ${CMAKE_CURRENT_LIST_DIR}/wv2_loader_system_win32.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wv2_loader_win32.cpp)
target_include_directories(corvane_wv2_support PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(corvane_wv2_support
  PUBLIC corvane_support corvane_os corvane_windows_rules ole32 advapi32 shell32 version)
