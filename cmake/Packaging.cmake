# The Debian package, made by CPack from the install rules: "cmake --build build --target package" writes
# build/morvale_<version>_<architecture>.deb, installing under /usr.
#
# Dependencies are computed, never listed by hand: dpkg-shlibdeps finds the packages of the shared
# libraries the programs link, and the Qt plugins the programs load at run time (no link shows them) are
# looked up the same way, by the package that owns each plugin file.

# The Qt plugins the programs load by name: the two database drivers, the X11 platform, the SVG icons.
# Their CMake files lie beside those of the module that loads them (Qt Sql, Qt Gui).
set(morvale_runtime_plugins QSQLiteDriverPlugin QMYSQLDriverPlugin QXcbIntegrationPlugin QSvgIconPlugin)
set(morvale_plugin_packages)
foreach(plugin ${morvale_runtime_plugins})
  find_package(Qt6${plugin} CONFIG QUIET PATHS ${Qt6Sql_DIR} ${Qt6Gui_DIR} NO_DEFAULT_PATH)
  if(NOT TARGET Qt6::${plugin})
    message(WARNING "The Qt plugin ${plugin} is not installed; the package cannot depend on its package")
    continue()
  endif()
  get_target_property(plugin_file Qt6::${plugin} LOCATION)
  execute_process(COMMAND dpkg-query --search ${plugin_file} OUTPUT_VARIABLE owner RESULT_VARIABLE status
                  ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  # "libqt6sql6-sqlite:amd64: /usr/lib/.../libqsqlite.so"
  if(status EQUAL 0 AND owner MATCHES "^([^:,]+)")
    list(APPEND morvale_plugin_packages ${CMAKE_MATCH_1})
  else()
    message(WARNING "No installed package owns ${plugin_file}; the package does not depend on it")
  endif()
endforeach()
list(REMOVE_DUPLICATES morvale_plugin_packages)
list(JOIN morvale_plugin_packages ", " morvale_plugin_depends)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morvale)
set(CPACK_PACKAGE_VENDOR "Velmora Software")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Velmora Software <packages@velmora.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "gage crib program for the machine shop")
# The long description, in lines Debian's tools show as they are (under 80 characters).
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "Morvale lists the part programs that have gage kits, shows the kit lines of the"
       "selected one, and records where every kit and library gage is: checked out to"
       "the machine, back in the crib, incomplete, out with another kit or kept at a"
       "machine. It checks kits out and in, puts alternate gages on kit lines, finds"
       "the part programs whose kits use a gage, shows gage pictures and prints kit"
       "reports designed inside the program. Its data live in SQLite database files or"
       "on a MySQL or MariaDB server."
       ""
       "The command-line companion morvalectl runs the same kit commands for scripts"
       "and barcode stations.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${morvale_plugin_depends}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
