# Installation and the Debian package (scripts/package). An installed program
# keeps its data in a per-user folder; /usr/share/lvx-mmc holds the initial
# contents of the standard folders.
include(GNUInstallDirs)

install(TARGETS lvx-mmc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET lvx-mmc-cli)
  install(TARGETS lvx-mmc-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/lvx-mmc
        PATTERN ".keep" EXCLUDE)
# The handbook and the pictures it links, beside each other as in docs/ so
# that its relative links work. A changed chapter configures again, so that
# a newly linked picture is installed too.
include(${CMAKE_CURRENT_LIST_DIR}/HandbookPictures.cmake)
file(GLOB LVX_HANDBOOK_CHAPTERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/handbuch/*.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${LVX_HANDBOOK_CHAPTERS})
install(FILES ${LVX_HANDBOOK_CHAPTERS} DESTINATION ${CMAKE_INSTALL_DATADIR}/lvx-mmc/HTMLHelp/handbuch)
lvx_handbook_pictures(LVX_HANDBOOK_PICTURES ${CMAKE_SOURCE_DIR}/docs)
list(TRANSFORM LVX_HANDBOOK_PICTURES PREPEND ${CMAKE_SOURCE_DIR}/docs/screens/)
install(FILES ${LVX_HANDBOOK_PICTURES} DESTINATION ${CMAKE_INSTALL_DATADIR}/lvx-mmc/HTMLHelp/screens)
# Empty standard folders still belong to the installation.
foreach(dir Kanaleinteilung Messpunktverwaltung Kanallisten Frequenzlisten Messdaten
            Messdaten/RFP_DatenImport DesignProtokoll HTMLHelp Grenzwerte)
  install(DIRECTORY DESTINATION ${CMAKE_INSTALL_DATADIR}/lvx-mmc/${dir})
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lvx-mmc.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lvx-mmc.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lvx-mmc)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "lvx-mmc <lvx-mmc@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Management tool of the LVX 22 MMC field-strength meter")
set(CPACK_PACKAGE_DESCRIPTION
    "Keeps channel plans and measurement point lists, writes measurement orders onto the\
 meter's memory card, brings the measured files back, shows them as spectrum graphs,\
 tables and comparisons, and fills measurement protocols (German user interface).")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libreoffice-calc-nogui | libreoffice-calc")
set(CPACK_STRIP_FILES ON)
include(CPack)
