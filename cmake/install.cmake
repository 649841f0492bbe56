# `cmake --install BUILD [--prefix DIR]` lays the game out as a desktop expects:
#   DIR/bin/trundlewick                                   the game
#   DIR/share/trundlewick/assets/                         what it loads, found from where the game runs
#   DIR/share/applications/trundlewick.desktop            its entry in the desktop's menu
#   DIR/share/icons/hicolor/scalable/apps/trundlewick.svg its icon, and the same drawn as PNG files
#   DIR/share/icons/hicolor/NxN/apps/trundlewick.png
# The game looks for its assets at ../share/trundlewick/assets from its own folder (app/game_host.h),
# so the two folders are fixed here and do not follow GNUInstallDirs' settings.
install(TARGETS trundlewick RUNTIME DESTINATION bin)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION share/trundlewick/assets)
install(FILES ${PROJECT_SOURCE_DIR}/assets/sprites/Icons/trundlewick.svg DESTINATION share/icons/hicolor/scalable/apps)
if(TARGET icon_pngs)
  foreach(size IN LISTS TW_ICON_SIZES)
    install(FILES ${CMAKE_BINARY_DIR}/icons/trundlewick-${size}.png DESTINATION share/icons/hicolor/${size}x${size}/apps
            RENAME trundlewick.png)
  endforeach()
endif()
# The menu entry names the installed game by its whole path, whatever prefix it was installed under
# (known only when installing: `--prefix` may differ from the configured one).
set(TW_DESKTOP_TEMPLATE ${PROJECT_SOURCE_DIR}/packaging/trundlewick.desktop.in)
install(CODE "set(TW_DESKTOP_TEMPLATE \"${TW_DESKTOP_TEMPLATE}\")")
install(CODE [[
  set(TW_INSTALLED_BINARY "${CMAKE_INSTALL_PREFIX}/bin/trundlewick")
  if(TW_INSTALLED_BINARY MATCHES " ")
    set(TW_INSTALLED_BINARY "\"${TW_INSTALLED_BINARY}\"")  # a path with blanks is quoted whole
  endif()
  set(entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications/trundlewick.desktop")
  configure_file("${TW_DESKTOP_TEMPLATE}" "${entry}" @ONLY)
  message(STATUS "Installing: ${entry}")
]])
