# Installing: the programs in PREFIX/bin, the assets in PREFIX/share/slime
# (the program finds them there from its own place: platform/engine/AssetFolder.h),
# a desktop entry, the icon in the hicolor sizes (packaging/make_icons.sh),
# AppStream metadata, manual pages and the copyright and changelog in
# PREFIX/share/doc/slime. The programs are stripped whatever the build type.
#   cmake --install build --prefix P
#   cd build && cpack -G DEB              # a Debian package, installed in /usr
# The package puts the programs in /usr/games, as Debian does for games
# (packaging/DebGames.cmake); `lintian build/slime_*.deb` finds nothing to
# report.

# Before the programs are installed: strip them, as `--strip` would.
install(CODE "set(CMAKE_INSTALL_DO_STRIP TRUE)")
install(TARGETS slime RUNTIME DESTINATION bin)
if(TARGET slime-save)
  install(TARGETS slime-save RUNTIME DESTINATION bin)
endif()
install(DIRECTORY assets/ DESTINATION share/slime PATTERN art EXCLUDE)
install(FILES packaging/slime.desktop DESTINATION share/applications)
install(FILES packaging/org.example.slime.metainfo.xml DESTINATION share/metainfo)
foreach(size 16 24 32 48 64 128 256)
  install(FILES packaging/icons/${size}/slime.png DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES assets/art/slime_result_0.svg DESTINATION share/icons/hicolor/scalable/apps RENAME slime.svg)

# The manual pages and the changelog go compressed, as Debian expects
# (gzip -9n: the same bytes from build to build).
set(slime_gzipped)
foreach(source packaging/man/slime.6 packaging/man/slime-save.6 packaging/debian/changelog)
  get_filename_component(name ${source} NAME)
  set(out ${CMAKE_BINARY_DIR}/packaging/${name}.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/${source} > ${out}
    DEPENDS ${CMAKE_SOURCE_DIR}/${source} VERBATIM)
  list(APPEND slime_gzipped ${out})
endforeach()
add_custom_target(slime_docs ALL DEPENDS ${slime_gzipped})
install(FILES ${CMAKE_BINARY_DIR}/packaging/slime.6.gz ${CMAKE_BINARY_DIR}/packaging/slime-save.6.gz
  DESTINATION share/man/man6)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz packaging/debian/copyright DESTINATION share/doc/slime)

set(CPACK_PACKAGE_NAME slime)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "make slime: pour water and borax, stir, colour it, stretch it")
# The long description; cpack puts the summary above it and indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A game for children. Drag a cup of water and then a bottle of borax onto
the mixing bowl and stir with the spoon; in the second bowl pour colour,
stir, pour rainbow colour and stir again; then stretch the slime between
two hands with two fingers until the finished slime appears. It plays in a
window with a touch screen or a mouse alone, or headless for scripted runs.

The package also holds slime-save, which shows and writes the game's
enciphered saved files.")
set(SLIME_MAINTAINER "Slime maintainers <maintainers@users.noreply.c-seed-f3c9c942.example>"
  CACHE STRING "The Maintainer of the Debian package")
set(CPACK_PACKAGE_CONTACT "${SLIME_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# What the programs link (the C library; they carry the C++ runtime) is found by dpkg-shlibdeps;
# SDL2 is loaded only when a window opens, and the text is drawn with DejaVu Sans.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0 (>= 2.0.18), fonts-dejavu-core")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/packaging/DebGames.cmake)
include(CPack)
