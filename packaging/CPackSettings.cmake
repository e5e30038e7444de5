# The Debian package. Run by `scripts/package`; dependencies come from dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zub-programmer)
set(CPACK_PACKAGE_VENDOR "The Zub Programmer developers")
set(CPACK_PACKAGE_CONTACT "${ZUB_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "control bench for a DCC command station and decoder programmer")
set(CPACK_PACKAGE_DESCRIPTION
    "Zub Programmer drives the Programmer, a small serial-attached command station
and decoder programmer for model railways. Through it you switch track power
and watch voltage, current and protection state, drive locomotive decoders,
switch accessory decoders, read and write decoder CVs, keep CV files, shape
speed curves and read signal-drawing libraries.

zub-sim serves a simulated Programmer on a pseudo-terminal, so everything can
be tried without hardware.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them: the display plugins and SVG icon support.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
