# The install tree on Windows, one folder: the programs and the preset folders, the guide and the
# reference in guide/ (docs/), the licence, README.txt and the licences of the libraries shipped in
# licenses/; the runtime beside the programs (runtime.cmake).
install(TARGETS vistel wastool RUNTIME DESTINATION .)
foreach(folder ${VISTEL_PRESET_FOLDERS})
  install(DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${folder} DESTINATION .)
endforeach()

# A text file as Windows reads it, with its line ends; made again when the source changes.
set(texts ${CMAKE_CURRENT_BINARY_DIR}/texts)
function(windows_text source destination)
  file(READ ${source} text)
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${destination} "${text}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
endfunction()

windows_text(${PROJECT_SOURCE_DIR}/LICENSE ${texts}/LICENSE.txt)
windows_text(${CMAKE_CURRENT_SOURCE_DIR}/README.txt ${texts}/README.txt)
install(FILES ${texts}/LICENSE.txt ${texts}/README.txt DESTINATION .)

# The licence of every library shipped (giflib and libimagequant are linked in statically): the
# copyright files of their Debian sources, which scripts/windows-libraries.sh fetches beside the
# libraries, and of the MinGW packages.
get_filename_component(library_sources ${VISTEL_WINDOWS_PREFIX}/../sources ABSOLUTE)
foreach(package qt6-base libpng1.6 libwebp giflib libimagequant)
  file(GLOB copyright ${library_sources}/${package}-*/debian/copyright)
  list(LENGTH copyright count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "Not one source of ${package} in ${library_sources}: ${copyright}")
  endif()
  windows_text(${copyright} ${texts}/licenses/${package}.txt)
endforeach()
foreach(package gcc-mingw-w64-base mingw-w64-common libz-mingw-w64)
  windows_text(/usr/share/doc/${package}/copyright ${texts}/licenses/${package}.txt)
endforeach()
install(DIRECTORY ${texts}/licenses DESTINATION .)
