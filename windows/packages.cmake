# The packages of the install tree, both made by CPack (`cpack --preset windows`):
# vistel-VERSION-win64.zip, the folder vistel-VERSION-win64 as it is installed, and
# vistel-VERSION-win64-setup.exe, a 64-bit Unicode NSIS installer in Chinese (the project's own
# template, NSIS.template.in) with the licence page, into Program Files, with Start-menu shortcuts
# and .was, .wap and .tcp opened by Vistel (association.nsh), with Explorer's thumbnails
# (thumbnail/thumbnail.nsh).
set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_NAME Vistel)
set(CPACK_PACKAGE_VENDOR Vistel)
set(CPACK_PACKAGE_DESCRIPTION "Viewer and recolouring tool for WAS sprite files")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Vistel: WAS sprite viewer")
set(CPACK_PACKAGE_FILE_NAME vistel-${PROJECT_VERSION}-win64)
# Read for each generator: the installer's name, and the zip's locale.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_SOURCE_DIR}/package_generator.cmake)
set(CPACK_RESOURCE_FILE_LICENSE ${texts}/LICENSE.txt)

set(CPACK_MODULE_PATH ${CMAKE_CURRENT_SOURCE_DIR})
set(CPACK_PACKAGE_INSTALL_DIRECTORY Vistel)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Vistel)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_DISPLAY_NAME "Vistel ${PROJECT_VERSION}")
# Also the Start-menu folder's name.
set(CPACK_NSIS_PACKAGE_NAME Vistel)
# The programs lie in the install folder itself, where the shortcuts and the finish page find them.
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_PACKAGE_EXECUTABLES vistel "Vistel 精灵查看器")
set(CPACK_NSIS_MENU_LINKS "guide/guide.zh-CN.html" "使用说明")
set(CPACK_NSIS_MUI_FINISHPAGE_RUN vistel.exe)
set(CPACK_NSIS_MUI_ICON ${VISTEL_ICON})
set(CPACK_NSIS_MUI_UNIICON ${VISTEL_ICON})
set(CPACK_NSIS_INSTALLED_ICON_NAME vistel.exe)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# PATH is left alone: NSIS reads at most 1024 characters of it, and a longer one would be cut.
set(CPACK_NSIS_MODIFY_PATH OFF)
set(CPACK_NSIS_DEFINES "!include \"${CMAKE_CURRENT_SOURCE_DIR}/association.nsh\"
!include \"${CMAKE_CURRENT_SOURCE_DIR}/thumbnail/thumbnail.nsh\"")
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "!insertmacro VistelAssociate
!insertmacro VistelAddThumbnailHandler")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "!insertmacro VistelRemoveThumbnailHandler
!insertmacro VistelDissociate")
# The values are written into CPack's configuration as they are, quotes and all.
set(CPACK_VERBATIM_VARIABLES ON)
include(CPack)
