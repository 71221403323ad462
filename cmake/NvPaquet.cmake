# The Debian package of the console (`cpack` in the build folder, or
# `cmake --build build --target package`): the console, its resources, the
# demonstration server, the desktop entry and the icon, under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME norvane-console)
set(CPACK_PACKAGE_VENDOR "Norvane")
set(CPACK_PACKAGE_CONTACT "Norvane <assistance@norvane.fr>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Administration console of the timetable-management servers")
set(CPACK_PACKAGE_DESCRIPTION
    "Finds the timetable-management servers of the network, connects to them and operates them: web publication, user base, mail and Internet settings, journal, updates, printing, support requests.")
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
