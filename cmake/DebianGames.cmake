# Run by CPack on the staged package, before it is packed: Debian's policy
# keeps games in /usr/games, so the program moves there from /usr/bin (it
# finds its demo adventure in ../share/korv from either).
set(staged "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr")
if(EXISTS "${staged}/bin/korv")
  file(MAKE_DIRECTORY "${staged}/games")
  file(RENAME "${staged}/bin/korv" "${staged}/games/korv")
  file(REMOVE_RECURSE "${staged}/bin")
endif()
