# The Debian package of the console (`cpack` in the build folder, or
# `cmake --build build --target package`), under /usr: the console and the
# demonstration server (bin), their data files (share/norvane-console, where
# the console finds them when they are not beside it), their manual pages,
# the desktop entry and the icons, the copyright file (what the package
# carries and links, the list of "Mentions légales") and the changelog.
# tests/scripts/test_paquet_debian.py builds it and checks it as Debian does.
set(NV_VERSION_PAQUET ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH})
set(CPACK_PACKAGE_VERSION ${NV_VERSION_PAQUET})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME norvane-console)
set(CPACK_PACKAGE_VENDOR "Norvane")
set(CPACK_PACKAGE_CONTACT "Norvane <assistance@norvane.fr>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Administration console of the timetable-management servers")
# Lines of at most 80 characters, as Debian reads them.
set(CPACK_PACKAGE_DESCRIPTION
    "Finds the timetable-management servers of the network, connects to them\nand operates them: web publication, user base, mail and Internet settings,\njournal, updates, printing, support requests.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION admin)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.norvane.fr")
# The libraries the programs link, found by dpkg-shlibdeps; plus those loaded
# on first use (HTTP, PDF), which no link names, and Qt's platform plugins
# (the window system's connection) and the system's fonts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# xdg-utils: xdg-open, the handler of the links, documents and folders the console opens.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4 (>= 7.88), libqpdf29, qt6-qpa-plugins, fontconfig, xdg-utils")
# Spell checking uses the system's French dictionary when there is one.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hunspell-fr")
# Only what the install rules name: the programs' own components.
set(CPACK_STRIP_FILES ON)
include(CPack)

# Installs `source` (NV_VERSION_PAQUET put in its @NV_VERSION_PAQUET@)
# compressed as Debian wants it (gzip -9, no name nor time stamp inside) into
# `destination` as `nom`.gz, made by the target `cible` with the programs.
function(nv_installer_compresse cible source destination nom)
  set(texte ${CMAKE_CURRENT_BINARY_DIR}/paquet/${nom})
  configure_file(${source} ${texte} @ONLY)
  add_custom_command(OUTPUT ${texte}.gz
    COMMAND gzip -9nkf ${texte}
    DEPENDS ${texte}
    COMMENT "Compressing ${nom} for the package")
  add_custom_target(${cible}_${nom} ALL DEPENDS ${texte}.gz)
  install(FILES ${texte}.gz DESTINATION ${destination})
endfunction()
