# What `cmake --install` puts where (standard GNU folders), and the Debian package made from it
# by `cpack -G DEB`.

set(ORDEL_APP_ID org.ordellab.ordelLab)
set(ORDEL_RELEASE_DATE 2026-12-15)
set(ORDEL_MAINTAINER "ordelLab developers <ordellab@ordellab.org>")
set(linux_assets ${PROJECT_SOURCE_DIR}/assets/linux)
set(generated_assets ${PROJECT_BINARY_DIR}/assets)

# The files that carry the version, the release date or the maintainer take them from above.
# Man pages and the changelog are installed compressed, as Debian keeps them.
function(ordel_configure_gzipped source name)
  configure_file(${source} ${generated_assets}/${name} @ONLY)
  execute_process(COMMAND gzip -9nf ${generated_assets}/${name} COMMAND_ERROR_IS_FATAL ANY)
endfunction()
configure_file(${linux_assets}/${ORDEL_APP_ID}.metainfo.xml.in
               ${generated_assets}/${ORDEL_APP_ID}.metainfo.xml @ONLY)
foreach(page ordelLab ordelcap ordelsim-device)
  ordel_configure_gzipped(${PROJECT_SOURCE_DIR}/docs/man/${page}.1.in ${page}.1)
endforeach()
ordel_configure_gzipped(${PROJECT_SOURCE_DIR}/assets/debian/changelog.in changelog)
configure_file(${PROJECT_SOURCE_DIR}/assets/debian/copyright.in ${generated_assets}/copyright
               @ONLY)

# A stripped install (the package's) also drops the compilers' notes in .comment, as Debian's
# own packages are stripped.
foreach(program ordelLab ordelcap ordelsim-device)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(CODE "
      if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\"
          COMMAND_ERROR_IS_FATAL ANY)
      endif()")
  endif()
endforeach()

if(ORDEL_BUILD_UI)
  file(GLOB installed_pictures ${PROJECT_SOURCE_DIR}/assets/bitmaps/*.bmp)
  install(FILES ${installed_pictures} DESTINATION ${CMAKE_INSTALL_DATADIR}/ordelLab/bitmaps)
  install(FILES ${linux_assets}/${ORDEL_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${generated_assets}/${ORDEL_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${linux_assets}/ordelLab.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${linux_assets}/ordelLab.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps)
  install(FILES ${linux_assets}/ordelLab-waveform.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
endif()
install(FILES ${generated_assets}/ordelLab.1.gz ${generated_assets}/ordelcap.1.gz
              ${generated_assets}/ordelsim-device.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The package's changelog and its copyright and licence, where Debian looks for them.
install(FILES ${generated_assets}/changelog.gz ${generated_assets}/copyright
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/ordellab)

set(CPACK_PACKAGE_NAME ordellab)
set(CPACK_PACKAGE_VENDOR "ordelLab")
set(CPACK_PACKAGE_CONTACT "${ORDEL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "front end for two-channel serial-port oscilloscopes and a waveform generator")
# One text: the lines of a list would be joined with ';'. Each line stays within 80 columns.
set(CPACK_PACKAGE_DESCRIPTION "\
ordelLab shows and controls small digital storage oscilloscopes and an
arbitrary-waveform generator connected to a serial port. Includes ordelcap,
a headless capture tool, and ordelsim-device, a simulated device for trying
both without hardware.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_STRIP_FILES ON)
# The shared libraries the programs link, Qt among them, are found by dpkg-shlibdeps; without
# it they are named here.
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libqt6widgets6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6core6 (>= 6.4)")
endif()
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "desktop-file-utils, shared-mime-info")
include(CPack)
