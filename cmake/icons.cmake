# The program's icon at fixed sizes, rendered from its drawing (install/vistel.svg) for the Linux
# icon theme and the Windows icon alike:
#   vistel_render_icons(VARIABLE SIZE...)
# adds the commands that write ${CMAKE_BINARY_DIR}/icons/SIZE/vistel.png for each SIZE and lists
# those files in VARIABLE.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)

function(vistel_render_icons variable)
  set(drawing ${PROJECT_SOURCE_DIR}/install/vistel.svg)
  set(pngs)
  foreach(size ${ARGN})
    set(folder ${CMAKE_BINARY_DIR}/icons/${size})
    add_custom_command(OUTPUT ${folder}/vistel.png
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
      COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${folder}/vistel.png ${drawing}
      DEPENDS ${drawing}
      COMMENT "Rendering the ${size} x ${size} icon" VERBATIM)
    list(APPEND pngs ${folder}/vistel.png)
  endforeach()
  set(${variable} ${pngs} PARENT_SCOPE)
endfunction()
