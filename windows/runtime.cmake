# The programs' runtime: the DLLs they import, Qt's platform and style plugins, Qt's Chinese
# translation, and a qt.conf that makes the programs' folder Qt's prefix. At configure time it is
# put beside the build's programs, every DLL of the runtime's folders, so that the tests and the
# build's own tools run under Wine as installed; the install takes only the DLLs that the
# programs and the plugins import (install_runtime.cmake).
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
  OUTPUT_VARIABLE compiler_dll OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
get_filename_component(compiler_runtime ${compiler_dll} DIRECTORY)
# Where imports are found: the libraries, the compiler's runtime and MinGW's own (zlib).
set(runtime_folders ${VISTEL_WINDOWS_PREFIX}/bin ${compiler_runtime} /usr/x86_64-w64-mingw32/lib)

set(plugins ${VISTEL_WINDOWS_PREFIX}/plugins)
set(platform_plugins ${plugins}/platforms/qwindows.dll ${plugins}/platforms/qoffscreen.dll)
file(GLOB style_plugins ${plugins}/styles/*.dll)
find_file(QT_CHINESE_TRANSLATION qtbase_zh_CN.qm PATHS /usr/share/qt6/translations NO_DEFAULT_PATH
  NO_CMAKE_FIND_ROOT_PATH REQUIRED)

set(folder ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
foreach(runtime_folder ${runtime_folders})
  file(GLOB dlls ${runtime_folder}/*.dll)
  file(COPY ${dlls} DESTINATION ${folder})
endforeach()
file(COPY ${platform_plugins} DESTINATION ${folder}/platforms)
file(COPY ${style_plugins} DESTINATION ${folder}/styles)
file(COPY ${QT_CHINESE_TRANSLATION} DESTINATION ${folder}/translations)
file(COPY qt.conf DESTINATION ${folder})

install(FILES qt.conf DESTINATION .)
install(FILES ${platform_plugins} DESTINATION platforms)
install(FILES ${style_plugins} DESTINATION styles)
install(FILES ${QT_CHINESE_TRANSLATION} DESTINATION translations)
# The installed files whose imports are installed: the programs and the plugins.
set(installed_plugins)
foreach(plugin ${platform_plugins} ${style_plugins})
  file(RELATIVE_PATH plugin ${plugins} ${plugin})
  list(APPEND installed_plugins ${plugin})
endforeach()
install(CODE "set(VISTEL_RUNTIME_PROGRAMS $<TARGET_FILE_NAME:vistel> $<TARGET_FILE_NAME:wastool>)
  set(VISTEL_RUNTIME_PLUGINS ${installed_plugins})
  set(VISTEL_RUNTIME_FOLDERS ${runtime_folders})
  set(VISTEL_OBJDUMP ${CMAKE_OBJDUMP})")
install(SCRIPT install_runtime.cmake)
