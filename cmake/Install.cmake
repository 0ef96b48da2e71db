# What `cmake --install` puts where (standard GNU folders), and the Debian package made from it
# by `cpack -G DEB`.

set(ORDEL_APP_ID org.ordellab.ordelLab)
set(linux_assets ${PROJECT_SOURCE_DIR}/assets/linux)

foreach(program ordelLab ordelcap ordelsim-device)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

if(ORDEL_BUILD_UI)
  file(GLOB installed_pictures ${PROJECT_SOURCE_DIR}/assets/bitmaps/*.bmp)
  install(FILES ${installed_pictures} DESTINATION ${CMAKE_INSTALL_DATADIR}/ordelLab/bitmaps)
  install(FILES ${linux_assets}/${ORDEL_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${linux_assets}/${ORDEL_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${linux_assets}/ordelLab.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${linux_assets}/ordelLab.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps)
  install(FILES ${linux_assets}/ordelLab-waveform.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/docs/man/ordelLab.1 ${PROJECT_SOURCE_DIR}/docs/man/ordelcap.1
              ${PROJECT_SOURCE_DIR}/docs/man/ordelsim-device.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_PACKAGE_NAME ordellab)
set(CPACK_PACKAGE_VENDOR "ordelLab")
set(CPACK_PACKAGE_CONTACT "ordelLab developers <ordellab@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "front end for two-channel serial-port oscilloscopes and a waveform generator")
set(CPACK_PACKAGE_DESCRIPTION
    "ordelLab shows and controls small digital storage oscilloscopes and an arbitrary-waveform\n"
    "generator connected to a serial port. Includes ordelcap, a headless capture tool, and\n"
    "ordelsim-device, a simulated device for trying both without hardware.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6widgets6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6core6 (>= 6.4)")
# The shared libraries the programs link, found by dpkg-shlibdeps, are added to the above.
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "desktop-file-utils, shared-mime-info")
include(CPack)
