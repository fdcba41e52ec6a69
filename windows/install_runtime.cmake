# Run by the install (runtime.cmake) once the programs and the plugins are in place: installs
# beside the programs every DLL that the installed VISTEL_RUNTIME_PROGRAMS and
# VISTEL_RUNTIME_PLUGINS import, and the DLLs those import in turn, found in VISTEL_RUNTIME_FOLDERS
# (the first folder that has one); fails naming any import that is neither found there nor a DLL
# of Windows itself. Windows matches DLL names whatever their case, so this does too
# (file(GET_RUNTIME_DEPENDENCIES) looks for the name in lower case, which a Linux folder lacks).
set(installed "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
list(TRANSFORM VISTEL_RUNTIME_PROGRAMS PREPEND "${installed}/" OUTPUT_VARIABLE programs)
list(TRANSFORM VISTEL_RUNTIME_PLUGINS PREPEND "${installed}/" OUTPUT_VARIABLE plugins)

# The DLLs of Windows itself (and its API sets), which no package ships; names in lower case.
set(windows_dlls advapi32 authz bcrypt comctl32 comdlg32 crypt32 d2d1 d3d11 d3d12 d3d9 dwmapi
  dwrite dxgi gdi32 imm32 kernel32 mpr msvcrt netapi32 ntdll ole32 oleaut32 opengl32 setupapi
  shell32 shlwapi user32 userenv uxtheme version winmm ws2_32 wtsapi32 shcore dxguid wininet secur32)
list(JOIN windows_dlls "|" windows_names)

# runtime_NAME: the file of each DLL of the runtime's folders, by its name in lower case.
foreach(folder ${VISTEL_RUNTIME_FOLDERS})
  file(GLOB dlls RELATIVE ${folder} ${folder}/*.dll)
  foreach(dll ${dlls})
    string(TOLOWER ${dll} name)
    if(NOT DEFINED runtime_${name})
      set(runtime_${name} ${folder}/${dll})
    endif()
  endforeach()
endforeach()

# Breadth first over the imports, as objdump lists them.
set(queue ${programs} ${plugins})
set(seen)
set(unknown)
while(queue)
  list(POP_FRONT queue file)
  execute_process(COMMAND ${VISTEL_OBJDUMP} -p ${file} OUTPUT_VARIABLE dump
    COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
  list(TRANSFORM imports REPLACE "^DLL Name: " "")
  foreach(dll ${imports})
    string(TOLOWER ${dll} name)
    list(FIND seen ${name} earlier)
    if(earlier GREATER -1 OR name MATCHES "^api-ms-win-|^(${windows_names})\\.dll$")
      continue()
    endif()
    list(APPEND seen ${name})
    if(NOT DEFINED runtime_${name})
      get_filename_component(importer ${file} NAME)
      list(APPEND unknown "${importer} imports ${dll}")
      continue()
    endif()
    file(INSTALL ${runtime_${name}} DESTINATION "${CMAKE_INSTALL_PREFIX}")
    list(APPEND queue ${runtime_${name}})
  endforeach()
endwhile()
if(unknown)
  list(JOIN unknown "; " unknown)
  message(FATAL_ERROR "Neither shipped nor Windows' own: ${unknown}")
endif()
