# The installed program and its Debian package (scripts/package). The program
# goes to bin/, the app library and the sync core to a private folder,
# lib/brindlewick, which the program finds through its run path; the desktop
# entry (also the handler of brindlewick: links), the icons and the AppStream
# metainfo go to share/. CPack makes the .deb with its dependencies read by
# dpkg-shlibdeps.
include(GNUInstallDirs)

# A private folder of the package has no multiarch part.
set(BW_INSTALL_LIBDIR "lib/brindlewick")
# Relative, so that the installed tree works wherever it lies (a package, or cmake --install --prefix).
set(BW_INSTALL_RPATH "$ORIGIN/../${BW_INSTALL_LIBDIR}")

set(_bw_packaging "${PROJECT_SOURCE_DIR}/packaging/linux")

function(bw_install_linux_program)
  if(NOT TARGET brindlewick)
    return()
  endif()
  set_target_properties(brindlewick PROPERTIES INSTALL_RPATH "${BW_INSTALL_RPATH}")
  # The app library needs nothing of its own folder: the sync core is loaded by its path.
  set_target_properties(brindlewick_app PROPERTIES INSTALL_RPATH "")
  install(TARGETS brindlewick RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
  install(TARGETS brindlewick_app LIBRARY DESTINATION "${BW_INSTALL_LIBDIR}" NAMELINK_SKIP)
  install(FILES "${BW_SYNC_CORE_PATH}" DESTINATION "${BW_INSTALL_LIBDIR}"
    PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  install(FILES "${_bw_packaging}/brindlewick.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
  install(FILES "${_bw_packaging}/org.brindlewick.Brindlewick.metainfo.xml"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
  foreach(_size 64 128 256)
    install(FILES "${PROJECT_SOURCE_DIR}/assets/img/app_icon_${_size}.png"
      DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps" RENAME brindlewick.png)
  endforeach()
  install(FILES "${PROJECT_SOURCE_DIR}/assets/img/app_icon-512.png"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/512x512/apps" RENAME brindlewick.png)

  # Debian wants a copyright file and a compressed changelog in the package's doc folder.
  set(_doc "${CMAKE_INSTALL_DATADIR}/doc/brindlewick")
  install(FILES "${_bw_packaging}/copyright" DESTINATION "${_doc}")
  set(_changelog "${PROJECT_BINARY_DIR}/packaging/changelog")
  file(WRITE "${_changelog}"
    "brindlewick (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
    "  * Built from the Brindlewick sources.\n\n"
    " -- Brindlewick developers <${BW_PACKAGE_CONTACT}>  Thu, 01 Jan 2026 00:00:00 +0000\n")
  add_custom_command(OUTPUT "${_changelog}.gz"
    COMMAND gzip -n -9 -c "${_changelog}" > "${_changelog}.gz"
    DEPENDS "${_changelog}" VERBATIM)
  add_custom_target(bw_package_changelog ALL DEPENDS "${_changelog}.gz")
  install(FILES "${_changelog}.gz" DESTINATION "${_doc}")
endfunction()

# The maintainer named in the package and its changelog.
set(BW_PACKAGE_CONTACT "maintainers@brindlewick.org")
bw_install_linux_program()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brindlewick)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${BW_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Brindlewick developers <${BW_PACKAGE_CONTACT}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "personal prompt library for AI chat services")
set(CPACK_PACKAGE_DESCRIPTION
    "Brindlewick keeps prompts in coloured categories, finds them by search, fills\n"
    "prompt templates through typed input forms and sends the result to an AI chat\n"
    "service. It works offline first, syncs across devices after sign-in and lives\n"
    "on the desktop as a panel that slides in from a screen edge.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The private folder is searched for the app library when dpkg-shlibdeps reads the program.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${PROJECT_BINARY_DIR}/lib")
# What the app loads at run time, which no linker records: its QML modules and the X11 platform plugin.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-layouts, qml6-module-qtquick-window, qml6-module-qtquick-templates, qml6-module-qtqml-workerscript, qml6-module-qtquick-dialogs, qml6-module-qt-labs-folderlistmodel, qml6-module-qt-labs-platform, qml6-module-qtquick-shapes, qml6-module-qtqml, qml6-module-qtqml-models, qml6-module-qt5compat-graphicaleffects, qt6-qpa-plugins, libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring, fonts-noto-core")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_INSTALL_DIRECTORY brindlewick)
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
include(CPack)
