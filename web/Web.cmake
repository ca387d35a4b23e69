# The WebAssembly build, included by the top-level CMakeLists.txt when it is
# configured with emcmake:
#
#   emcmake cmake -S . -B build-web -G Ninja && cmake --build build-web
#
# gives build-web/site/: index.html, slime.js, slime.wasm and slime.data
# (the assets), ready to be served. Same engine, scene and assets as the
# native program; the web backend (platform/backend/web) instead of the
# desktop and headless ones; the portable cipher instead of OpenSSL. Nothing
# is downloaded: no SDL port, only Debian's emscripten and header-only
# libraries, exposed through links so that /usr/include is never on the path.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
if(NOT CMAKE_BUILD_TYPE OR CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
  set(CMAKE_BUILD_TYPE Release)
endif()
# Built for size: the page downloads it. Optimised across files at the
# link (-flto): 4 % smaller with brotli, the link taking half a minute more.
# Without the libraries' own checks, as the native release builds are.
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -flto -DNDEBUG")

set(SLIME_WEB_SITE ${CMAKE_BINARY_DIR}/site)
set(web_include ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${web_include})
# Debian's node packages (terser, for the script), found through NODE_PATH.
set(web_node_path /usr/share/nodejs)
if(NOT EXISTS ${web_node_path}/terser)
  message(FATAL_ERROR "${web_node_path}/terser is missing: install node-terser")
endif()
foreach(lib nlohmann stb)
  if(NOT EXISTS /usr/include/${lib})
    message(FATAL_ERROR "/usr/include/${lib} is missing: install nlohmann-json3-dev and libstb-dev")
  endif()
  file(CREATE_LINK /usr/include/${lib} ${web_include}/${lib} SYMBOLIC)
endforeach()

# C++ exceptions are caught as natively (bad data gives an error, never a
# stopped page), with WebAssembly's own exception handling: smaller and
# quicker than emscripten's JavaScript emulation (-fexceptions), and in every
# current browser (Safari since 15.2).
option(SLIME_WEB_EXCEPTIONS "Catch C++ exceptions in the web build" ON)
set(web_eh)
if(SLIME_WEB_EXCEPTIONS)
  set(web_eh -fwasm-exceptions)
endif()
# Floating-point <charconv>, which this C++ library lacks (see the header).
set(web_compile ${web_eh} -Wno-deprecated-experimental-coroutine
  "SHELL:-include ${CMAKE_SOURCE_DIR}/platform/backend/web/compat/FloatCharconv.h")

# Every library folder, less the native backends, the SDL and software
# renderers and the native program's entry points.
set(web_srcs)
foreach(dir platform framework persistence monetization gameplay app)
  file(GLOB_RECURSE s CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  list(APPEND web_srcs ${s})
endforeach()
list(FILTER web_srcs EXCLUDE REGEX "/platform/backend/(desktop|headless)/|/platform/render/|/app/(Program|BackendFactory)\\.cpp$")

add_library(slime_web_core STATIC ${web_srcs})
target_include_directories(slime_web_core PUBLIC ${CMAKE_SOURCE_DIR} ${web_include})
target_include_directories(slime_web_core SYSTEM PUBLIC ${web_include}/stb)
target_compile_definitions(slime_web_core PUBLIC SLIME_ASSET_DIR="/assets")
target_compile_options(slime_web_core PUBLIC ${web_compile})

# The web backend and the portable cipher are held to the project's warnings.
file(GLOB web_own CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/backend/web/*.cpp ${CMAKE_SOURCE_DIR}/platform/os/CipherPortable.cpp)
set_source_files_properties(${web_own} PROPERTIES COMPILE_OPTIONS "-Wall;-Wextra;-Wpedantic;-Wno-missing-field-initializers")

file(GLOB web_program CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/src/*.cpp)
add_executable(slime_web ${web_program})
target_link_libraries(slime_web PRIVATE slime_web_core)
target_compile_options(slime_web PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
set_target_properties(slime_web PROPERTIES OUTPUT_NAME slime SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${SLIME_WEB_SITE})

find_program(SLIME_NODE NAMES node nodejs REQUIRED)
set(web_site_script ${CMAKE_SOURCE_DIR}/web/site.mjs)
file(GLOB web_sounds CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/sounds/*.wav)

# The data file carries an empty WAV per sound; the page fetches the sounds
# themselves (MP3) after the first frame and fills the clips in.
set(web_sound_stubs ${CMAKE_BINARY_DIR}/sound-stubs)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/sound-stubs.stamp
  COMMAND ${SLIME_NODE} ${web_site_script} placeholders ${CMAKE_SOURCE_DIR}/assets/sounds ${web_sound_stubs}
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/sound-stubs.stamp
  DEPENDS ${web_sounds} ${web_site_script}
  VERBATIM)
add_custom_target(slime_web_sound_stubs DEPENDS ${CMAKE_BINARY_DIR}/sound-stubs.stamp)

# Likewise each sprite: the program reads its size from a PNG header, the
# page draws the picture: the vector art the sprite was exported from, in
# site/pictures.json beside the program (the browser draws it at the
# sprite's size), or for art that holds text lossless WebP (cwebp) in the
# data file's /pictures.
find_program(SLIME_CWEBP cwebp REQUIRED)
file(GLOB web_scenes CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/scenes/*.json)
file(GLOB web_sprites CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/sprites/*.png ${CMAKE_SOURCE_DIR}/assets/art/*.svg)
set(web_sprite_stubs ${CMAKE_BINARY_DIR}/sprite-stubs)
set(web_pictures ${CMAKE_BINARY_DIR}/pictures)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/sprites.stamp
  COMMAND ${SLIME_NODE} ${web_site_script} sprites ${CMAKE_SOURCE_DIR}/assets/sprites ${CMAKE_SOURCE_DIR}/assets/art ${web_sprite_stubs} ${web_pictures} ${SLIME_WEB_SITE}/pictures.json ${web_scenes}
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/sprites.stamp
  DEPENDS ${web_sprites} ${web_scenes} ${web_site_script}
  VERBATIM)
add_custom_target(slime_web_sprites DEPENDS ${CMAKE_BINARY_DIR}/sprites.stamp)

set(web_library ${CMAKE_SOURCE_DIR}/platform/backend/web/library_slime.js)
set(web_storage_library ${CMAKE_SOURCE_DIR}/platform/backend/web/library_storage.js)
set(web_paint_library ${CMAKE_SOURCE_DIR}/platform/backend/web/library_paint.js)
set(web_compile_hints ${CMAKE_SOURCE_DIR}/platform/backend/web/compile_hints.js)
target_link_options(slime_web PRIVATE
  -Oz
  -flto
  ${web_eh}
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sFORCE_FILESYSTEM=1
  "-sEXPORTED_RUNTIME_METHODS=[ccall,cwrap,FS,UTF8ToString]"
  "SHELL:--js-library ${web_library}"
  "SHELL:--js-library ${web_storage_library}"
  "SHELL:--js-library ${web_paint_library}"
  # First in slime.js, before the data file's loader: the compile hint.
  "SHELL:--extern-pre-js ${web_compile_hints}"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${web_sound_stubs}@/assets/sounds"
  "--exclude-file=*/assets/art*"
  "--exclude-file=*/assets/sounds/*"
  "SHELL:--preload-file ${web_sprite_stubs}@/assets/sprites"
  "SHELL:--preload-file ${web_pictures}@/pictures"
  "--exclude-file=*/assets/sprites/*"
  # Called only by the page's script (platform/backend/web/WebSounds.cpp).
  "SHELL:-Wl,--undefined=slime_web_sound_decoded"
)
set_property(TARGET slime_web APPEND PROPERTY LINK_DEPENDS ${web_library} ${web_storage_library} ${web_paint_library} ${web_compile_hints})
# The script as the link writes it keeps its local names whole: shortened
# after each link (web/site.mjs minify; Debian's terser).
add_custom_command(TARGET slime_web POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=${web_node_path} ${SLIME_NODE} ${web_site_script} minify ${SLIME_WEB_SITE}/slime.js
  VERBATIM)
add_dependencies(slime_web slime_web_sound_stubs slime_web_sprites)
set_property(TARGET slime_web APPEND PROPERTY LINK_DEPENDS ${CMAKE_BINARY_DIR}/sprites.stamp ${CMAKE_BINARY_DIR}/sound-stubs.stamp)

# The assets are packed at link time: relink when one changes.
file(GLOB_RECURSE web_assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
list(FILTER web_assets EXCLUDE REGEX "/assets/art/")
set_property(TARGET slime_web APPEND PROPERTY LINK_DEPENDS ${web_assets})

# The page around the game, the sounds, the service worker and the
# precompressed copies of every file (web/site.mjs; lame encodes the sounds).
find_program(SLIME_LAME lame REQUIRED)
file(GLOB web_page_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_SOURCE_DIR}/web/sw.js
  ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest ${CMAKE_SOURCE_DIR}/web/icons/*)
add_custom_command(OUTPUT ${SLIME_WEB_SITE}/sw.js ${CMAKE_BINARY_DIR}/site.stamp
  COMMAND ${SLIME_NODE} ${web_site_script} site ${CMAKE_SOURCE_DIR}/web ${CMAKE_SOURCE_DIR}/assets/sounds ${SLIME_WEB_SITE}
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/site.stamp
  DEPENDS slime_web ${web_page_files} ${web_sounds} ${web_site_script}
  VERBATIM)
add_custom_target(slime_web_page ALL DEPENDS ${CMAKE_BINARY_DIR}/site.stamp)
