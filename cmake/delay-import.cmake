# xhy_delay_import(NAME DLL FUNCTION...): an import library NAME for the
# FUNCTIONs of DLL whose DLL is loaded at the first call of one of them, not
# at the program's start (dlltool's delay-load library, with the linker's
# delay-load helper). For DLLs needed only well after the window is up.
find_program(XHY_DLLTOOL NAMES ${CMAKE_DLLTOOL} ${XHY_MINGW}-dlltool REQUIRED)
function(xhy_delay_import name dll)
  set(def ${CMAKE_CURRENT_BINARY_DIR}/${name}.def)
  set(lib ${CMAKE_CURRENT_BINARY_DIR}/lib${name}.a)
  list(JOIN ARGN "\n" exports)
  file(WRITE ${def}.in "LIBRARY ${dll}\nEXPORTS\n${exports}\n")
  configure_file(${def}.in ${def} COPYONLY)
  add_custom_command(OUTPUT ${lib} COMMAND ${XHY_DLLTOOL} --input-def ${def} --output-delaylib ${lib}
                     DEPENDS ${def} VERBATIM)
  add_custom_target(${name}_make DEPENDS ${lib})
  add_library(${name} INTERFACE)
  add_dependencies(${name} ${name}_make)
  target_link_libraries(${name} INTERFACE ${lib} delayimp)
endfunction()
