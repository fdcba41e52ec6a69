# Read by CPack for each of its generators (packages.cmake). The installer is named apart from the
# zip. The zip marks its names as UTF-8 only when CPack runs in a UTF-8 locale; in any other, the
# Chinese names would be read in the system's code page, so it is refused.
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}-setup")
elseif(CPACK_GENERATOR STREQUAL "ZIP")
  set(locale "$ENV{LC_ALL}")
  foreach(variable LC_CTYPE LANG)
    if(locale STREQUAL "")
      set(locale "$ENV{${variable}}")
    endif()
  endforeach()
  if(NOT locale MATCHES "[Uu][Tt][Ff]-?8$")
    message(FATAL_ERROR "The zip needs a UTF-8 locale for its Chinese names: LC_ALL=C.UTF-8 cpack, "
                        "or cpack --preset windows")
  endif()
endif()
