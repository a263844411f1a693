# Debian packages made by CPack (`cpack -G DEB` in the build folder): "ferrymark-cli", the command
# line without any window library, and "ferrymark", the window program, which calls the command
# line for its batch scripts. Their library dependencies are read off the binaries
# (dpkg-shlibdeps), so each package needs exactly what its program links.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ferrymark)
set(CPACK_PACKAGE_VENDOR "Ferrymark developers")
set(CPACK_PACKAGE_CONTACT "Ferrymark developers <ferrymark@localhost>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "copies tables and query results from Access databases into Oracle")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL cli gui)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION database)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_CLI_PACKAGE_NAME ferrymark-cli)
set(CPACK_COMPONENT_CLI_DESCRIPTION "Ferrymark on the command line: runs saved transfer sessions, workspaces and SQL scripts
 from Access files (.mdb, .accdb) into Oracle without a window, for scripts and cron.
 Oracle is reached through ODBC: install Oracle's ODBC driver and register a data
 source or TNS alias.")
# Oracle is reached through an ODBC driver the user installs; odbcinst registers it.
set(CPACK_DEBIAN_CLI_PACKAGE_RECOMMENDS "odbcinst")

set(CPACK_DEBIAN_GUI_PACKAGE_NAME ferrymark)
set(CPACK_COMPONENT_GUI_DESCRIPTION "Ferrymark's window program: the database trees, query windows and the four transfer
 wizards that copy Access tables and queries into Oracle and save them as sessions.")
# The window program's batch scripts call ferrymark-cli; Qt finds its display plugins in qt6-qpa-plugins.
set(CPACK_DEBIAN_GUI_PACKAGE_DEPENDS "ferrymark-cli (= ${PROJECT_VERSION}), qt6-qpa-plugins")

include(CPack)
