# The whole game in the browser: the shared renderer on WebGL2, the mixer on Web Audio, the
# html5 input and localStorage, with the scenes and fonts packed as one preloaded data file,
# beside our own page (index.html) in the build folder.
file(GLOB RENDER_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/render/*.cpp)
add_library(platform_render STATIC ${RENDER_SOURCES})
target_link_libraries(platform_render PUBLIC host PRIVATE truckgame_warnings)
target_compile_definitions(platform_render PRIVATE TRUCKGAME_FONT_DIR="${TRUCKGAME_FONT_DIR}")

file(GLOB WEB_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/web/*.cpp)
list(REMOVE_ITEM WEB_SOURCES ${CMAKE_SOURCE_DIR}/src/platform/web/main.cpp)
add_library(platform_web STATIC ${WEB_SOURCES} ${CMAKE_SOURCE_DIR}/src/platform/audio/Mixer.cpp)
target_link_libraries(platform_web PUBLIC platform_render PRIVATE truckgame_warnings)

# The fonts and the folder they come from are named in cmake/SystemFiles.cmake.
set(WEB_FONT_DIR ${TRUCKGAME_FONT_DIR})
set(WEB_FONTS "")
set(font_pairs ${TRUCKGAME_FONTS})
list(LENGTH font_pairs font_count)
math(EXPR font_last "${font_count} - 1")
foreach(i RANGE 0 ${font_last} 2)
  list(GET font_pairs ${i} font)
  list(APPEND WEB_FONTS ${font})
endforeach()
# SHELL: keeps each repeated --preload-file (options are otherwise de-duplicated).
set(WEB_PACKED "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/scenes@/data/scenes")
set(WEB_PACKED_FILES)
foreach(font ${WEB_FONTS})
  list(APPEND WEB_PACKED "SHELL:--preload-file ${WEB_FONT_DIR}/${font}@/fonts/${font}")
  list(APPEND WEB_PACKED_FILES ${WEB_FONT_DIR}/${font})
endforeach()
file(GLOB_RECURSE WEB_SCENE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/scenes/*)
list(APPEND WEB_PACKED_FILES ${WEB_SCENE_FILES})
# The game's settings file: ad units, store addresses.
list(APPEND WEB_PACKED "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/settings/game.json@/data/settings/game.json")
list(APPEND WEB_PACKED_FILES ${CMAKE_SOURCE_DIR}/settings/game.json)

add_executable(truckgame ${CMAKE_SOURCE_DIR}/src/platform/web/main.cpp)
target_link_libraries(truckgame PRIVATE game platform_web truckgame_warnings)
set_target_properties(truckgame PROPERTIES SUFFIX ".js")
# The packed files are inputs of the link: a changed scene packs again.
set_target_properties(truckgame PROPERTIES LINK_DEPENDS "${WEB_PACKED_FILES}")
target_link_options(truckgame PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sENVIRONMENT=web
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  ${WEB_PACKED})

# Our own page, its script and the service worker beside the game, every served file under a
# name hashed from its content and with a gzip and a brotli copy (pack.js).
find_program(TRUCKGAME_NODE NAMES node nodejs REQUIRED)
set(WEB_SHELL ${CMAKE_SOURCE_DIR}/src/platform/web/shell)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/index.html ${CMAKE_BINARY_DIR}/sw.js
  COMMAND ${TRUCKGAME_NODE} ${CMAKE_SOURCE_DIR}/src/platform/web/pack.js ${CMAKE_BINARY_DIR} ${WEB_SHELL}
  DEPENDS truckgame ${WEB_SHELL}/index.html ${WEB_SHELL}/shell.js ${WEB_SHELL}/sw.js
          ${CMAKE_SOURCE_DIR}/src/platform/web/pack.js
  COMMENT "Hashing and compressing the browser build's files"
  VERBATIM)
add_custom_target(web_site ALL DEPENDS ${CMAKE_BINARY_DIR}/index.html ${CMAKE_BINARY_DIR}/sw.js)
