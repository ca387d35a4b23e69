# Run by cpack on the package's staging tree before it is packed: the
# programs move from /usr/bin to /usr/games, where Debian keeps games (the
# program finds its assets from there too: ../share/slime).
set(usr "${CPACK_TEMPORARY_DIRECTORY}/usr")
file(MAKE_DIRECTORY "${usr}/games")
foreach(program slime slime-save)
  if(EXISTS "${usr}/bin/${program}")
    file(RENAME "${usr}/bin/${program}" "${usr}/games/${program}")
  endif()
endforeach()
file(GLOB left "${usr}/bin/*")
if(NOT left)
  file(REMOVE_RECURSE "${usr}/bin")
endif()
