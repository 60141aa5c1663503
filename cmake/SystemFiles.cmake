# Files of the system that the build or the installed game reads, each beside the Debian
# package that holds it. tools/setup installs these packages; a file that is missing stops the
# configure step here, naming the file and its package, rather than a build step deep in ninja
# or a game that draws no text.

# The faces the game draws its texts with: packed into the browser build's data, read from
# this folder by the desktop game at run time.
set(TRUCKGAME_FONT_DIR /usr/share/fonts/truetype/dejavu)
set(TRUCKGAME_FONTS
    DejaVuSans.ttf fonts-dejavu-core
    DejaVuSans-Bold.ttf fonts-dejavu-core
    DejaVuSans-Oblique.ttf fonts-dejavu-extra
    DejaVuSans-BoldOblique.ttf fonts-dejavu-extra)
# The desktop's frame-time overlay is drawn in the monospaced face.
set(TRUCKGAME_DESKTOP_FONTS DejaVuSansMono.ttf fonts-dejavu-core)
# Header-only libraries the browser build reaches through links of its own (its compiler does
# not search /usr/include).
set(TRUCKGAME_WEB_HEADERS
    /usr/include/nlohmann/json.hpp nlohmann-json3-dev
    /usr/include/stb/stb_image.h libstb-dev
    /usr/include/stb/stb_truetype.h libstb-dev)

# truckgame_require_files(OUT_PACKAGES PATH PACKAGE [PATH PACKAGE ...]): fails naming each missing
# file and its package; appends the packages (once each) to OUT_PACKAGES.
function(truckgame_require_files out)
  set(packages ${${out}})
  set(missing "")
  set(missing_packages "")
  set(args ${ARGN})
  list(LENGTH args n)
  math(EXPR last "${n} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET args ${i} path)
    list(GET args ${j} package)
    if(NOT EXISTS "${path}")
      string(APPEND missing "\n  ${path} (Debian package ${package})")
      list(APPEND missing_packages ${package})
    endif()
    list(APPEND packages ${package})
  endforeach()
  if(missing)
    list(REMOVE_DUPLICATES missing_packages)
    list(JOIN missing_packages " " missing_packages)
    message(FATAL_ERROR "these files of the system are missing:${missing}\n"
                        "tools/setup installs them, or as root: apt-get install ${missing_packages}")
  endif()
  list(REMOVE_DUPLICATES packages)
  set(${out} ${packages} PARENT_SCOPE)
endfunction()

# PATH PACKAGE pairs of the fonts, for truckgame_require_files.
function(truckgame_font_pairs out)
  set(pairs "")
  set(args ${ARGN})
  list(LENGTH args n)
  math(EXPR last "${n} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET args ${i} name)
    list(GET args ${j} package)
    list(APPEND pairs ${TRUCKGAME_FONT_DIR}/${name} ${package})
  endforeach()
  set(${out} ${pairs} PARENT_SCOPE)
endfunction()
