# The browser module: the core, the shared platform parts and the web
# front-end compiled to WebAssembly into korv.js and korv.wasm, which
# web/index.html loads. Included by the top-level CMakeLists.txt when
# configured with emcmake.

# The game's files through the same POSIX calls as on the desktop (the
# browser module provides them over its in-memory and stored file systems),
# and the automatic snapshot's file, the desktop's own.
add_library(korv_web_files STATIC src/hosts/posix/host_file_system.cpp
  src/hosts/posix/signals_deferred.cpp src/hosts/resume_file.cpp)
target_link_libraries(korv_web_files PUBLIC korv_platform)
target_compile_options(korv_web_files PRIVATE ${KORV_WARNINGS})

file(GLOB KORV_WEB_SOURCES CONFIGURE_DEPENDS src/hosts/web/*.cpp)
add_executable(korv_web ${KORV_WEB_SOURCES})
set_target_properties(korv_web PROPERTIES OUTPUT_NAME korv SUFFIX .js)
target_link_libraries(korv_web PRIVATE korv_core korv_platform korv_web_files)
target_compile_options(korv_web PRIVATE ${KORV_WARNINGS})

# Leaving the program is the one exception; only the run of the game
# catches it, so no other function pays for catching.
set(KORV_WEB_CATCHING "korv_web_run_game")
foreach(target korv_core korv_platform korv_web_files korv_web)
  target_compile_options(${target} PRIVATE -fexceptions
    "SHELL:-s EXCEPTION_CATCHING_ALLOWED=[${KORV_WEB_CATCHING}]")
endforeach()

# The waits suspend the game: the page's two waits and its two zlib
# streams (the automatic snapshot's) are the only imports that do, and Asyncify instruments only the functions that can be on the
# stack when they do (see web_asyncify.txt).
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS src/hosts/web/web_asyncify.txt)
file(STRINGS src/hosts/web/web_asyncify.txt KORV_WEB_ASYNCIFY REGEX "^[^#]")
string(JOIN "," KORV_WEB_ASYNCIFY_LIST ${KORV_WEB_ASYNCIFY})
set(KORV_WEB_ASYNCIFY_MODE "${KORV_WEB_ASYNCIFY_MODE}" CACHE STRING
  "How Asyncify picks the functions: only (the list), or all (every indirect call)")

target_link_options(korv_web PRIVATE
  -fexceptions
  "SHELL:-s EXCEPTION_CATCHING_ALLOWED=[${KORV_WEB_CATCHING}]"
  "SHELL:-s ASYNCIFY=1"
  "SHELL:-s ASYNCIFY_IMPORTS=[korv_web_wait,korv_web_sleep,korv_web_deflate,korv_web_inflate]"
  "SHELL:-s ASYNCIFY_STACK_SIZE=65536"
  "SHELL:-s MODULARIZE=1"
  "SHELL:-s EXPORT_NAME=KorvModule"
  "SHELL:-s ENVIRONMENT=web"
  "SHELL:-s INITIAL_MEMORY=16777216"
  "SHELL:-s EXPORTED_FUNCTIONS=[_korv_web_run,_korv_web_key,_korv_web_text,_malloc]"
  "SHELL:-s EXPORTED_RUNTIME_METHODS=[ccall,FS,IDBFS,stringToUTF8]"
  -lidbfs.js
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/src/hosts/web/web_library.js")
if(NOT KORV_WEB_ASYNCIFY_MODE STREQUAL "all")
  target_link_options(korv_web PRIVATE "SHELL:-s 'ASYNCIFY_ONLY=[${KORV_WEB_ASYNCIFY_LIST}]'")
endif()
set_property(TARGET korv_web APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/hosts/web/web_library.js ${CMAKE_SOURCE_DIR}/src/hosts/web/web_asyncify.txt)
