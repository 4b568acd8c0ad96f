# korv_library(TARGET [INTERFACE] FOLDERS folder... [SOURCES file...])
#
# Declares one of the program's libraries. Its include root is a directory
# of the build tree that holds only links to the library's own folders
# (src/FOLDER, reached as "FOLDER/file.h"); a library that links another
# gets that one's root too. So a file can include only what its library
# links, and an include against the grain (the core reaching a front-end,
# the comforts or the tools) fails to build.
function(korv_library target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "INTERFACE" "" "FOLDERS;SOURCES")
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  # A folder the library no longer has leaves its link behind in a build
  # tree configured before; the link would still let it be included.
  file(GLOB entries RELATIVE ${root} ${root}/*)
  set(tops "")
  foreach(folder ${arg_FOLDERS})
    string(REGEX REPLACE "/.*" "" top ${folder})
    list(APPEND tops ${top})
  endforeach()
  foreach(entry ${entries})
    if(IS_SYMLINK ${root}/${entry} AND NOT entry IN_LIST tops)
      file(REMOVE ${root}/${entry})
    endif()
  endforeach()
  foreach(folder ${arg_FOLDERS})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT IS_SYMLINK ${root}/${folder})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
    endif()
  endforeach()
  if(arg_INTERFACE)
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${root})
  else()
    add_library(${target} STATIC ${arg_SOURCES})
    target_include_directories(${target} PUBLIC ${root})
    target_compile_options(${target} PRIVATE ${KORV_WARNINGS})
  endif()
endfunction()
