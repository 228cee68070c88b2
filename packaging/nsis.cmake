# Windows: a per-user installer made by CPack's NSIS generator from our own script
# (windows/NSIS.template.in): CPack's stock script asks for elevation and installs per machine.
install(TARGETS corvane RUNTIME DESTINATION .)

set(CPACK_GENERATOR NSIS)
set(CPACK_MODULE_PATH ${CMAKE_CURRENT_SOURCE_DIR}/windows)
set(CPACK_PACKAGE_FILE_NAME corvane-${PROJECT_VERSION}-setup)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY ${CORVANE_APP_ID})
set(CPACK_NSIS_PACKAGE_NAME Corvane)
set(CPACK_NSIS_DISPLAY_NAME Corvane)
set(CPACK_NSIS_INSTALLED_ICON_NAME corvane.exe)
set(CPACK_NSIS_MUI_ICON ${CMAKE_SOURCE_DIR}/icons/icon.ico)
set(CPACK_NSIS_MUI_UNIICON ${CMAKE_SOURCE_DIR}/icons/icon.ico)
