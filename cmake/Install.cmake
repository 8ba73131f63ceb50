# `cmake --install build [--prefix P]` (P is /usr/local unless given): the plug-in bundles
# into the folders hosts scan, the standalone program as `ostrada` and `ostrada-render`, and
# what a Linux desktop and shell expect beside them: a desktop entry with its icons,
# AppStream metainfo, manual pages and bash completion. scripts/package.sh builds the Debian
# package from these same rules.
include(GNUInstallDirs)

# Hosts scan <prefix>/lib/vst3 and <prefix>/lib/lv2 only for /usr and /usr/local (whatever
# the distribution's library folder is called). With a prefix in the home, set these to
# absolute folders: $HOME/.vst3 and $HOME/.lv2.
set(OSTRADA_VST3_INSTALL_DIR "lib/vst3" CACHE STRING
    "Folder the VST3 bundle is installed into, relative to the prefix or absolute")
set(OSTRADA_LV2_INSTALL_DIR "lib/lv2" CACHE STRING
    "Folder the LV2 bundle is installed into, relative to the prefix or absolute")

# The desktop entry, the metainfo and the icons are named after this reverse-domain ID.
set(OSTRADA_APP_ID "audio.corvane.ostrada")
set(OSTRADA_ICON_SIZES 16 24 32 48 64 128 256 512)
set(OSTRADA_ICON_DIR "${PROJECT_BINARY_DIR}/icons/hicolor")
set(OSTRADA_PACKAGING_DIR "${PROJECT_SOURCE_DIR}/packaging")

function(ostrada_add_install_rules plugin)
    add_subdirectory("${PROJECT_SOURCE_DIR}/tools/make-icons" "${PROJECT_BINARY_DIR}/tools/make-icons")

    # The bundles as built (descriptions, and JUCE 8's module information), each module
    # installed as a target so that `--strip` applies to it.
    foreach(format VST3 LV2)
        set(bundle "$<GENEX_EVAL:$<TARGET_PROPERTY:${plugin}_${format},JUCE_PLUGIN_ARTEFACT_FILE>>")
        set(folder "${OSTRADA_${format}_INSTALL_DIR}")
        install(DIRECTORY "${bundle}" DESTINATION "${folder}" USE_SOURCE_PERMISSIONS
                PATTERN "*.so" EXCLUDE)
    endforeach()
    get_target_property(product ${plugin} JUCE_PRODUCT_NAME)
    # The module's folder inside the VST3 bundle is named after the architecture (x86_64-linux).
    get_target_property(module_folder ${plugin}_VST3 LIBRARY_OUTPUT_DIRECTORY)
    get_filename_component(module_folder "${module_folder}" NAME)
    install(TARGETS ${plugin}_VST3 LIBRARY DESTINATION
            "${OSTRADA_VST3_INSTALL_DIR}/${product}.vst3/Contents/${module_folder}")
    install(TARGETS ${plugin}_LV2 LIBRARY DESTINATION "${OSTRADA_LV2_INSTALL_DIR}/${product}.lv2")

    # Programs are lower-case on Linux; the build keeps the product's name.
    install(PROGRAMS "$<TARGET_FILE:${plugin}_Standalone>" DESTINATION "${CMAKE_INSTALL_BINDIR}" RENAME ostrada)
    # Installed under another name, it is stripped here when `--strip` asks for it.
    install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
            set(program \"${CMAKE_INSTALL_BINDIR}/ostrada\")
            if(NOT IS_ABSOLUTE \"\${program}\")
                set(program \"\${CMAKE_INSTALL_PREFIX}/\${program}\")
            endif()
            execute_process(COMMAND \"${CMAKE_STRIP}\" \"\$ENV{DESTDIR}\${program}\" COMMAND_ERROR_IS_FATAL ANY)
        endif()")
    install(TARGETS ostrada-render RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")

    install(FILES "${OSTRADA_PACKAGING_DIR}/${OSTRADA_APP_ID}.desktop"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
    install(FILES "${OSTRADA_PACKAGING_DIR}/${OSTRADA_APP_ID}.metainfo.xml"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
    install(DIRECTORY "${OSTRADA_ICON_DIR}/" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor")
    install(FILES "${OSTRADA_PACKAGING_DIR}/ostrada.1" "${OSTRADA_PACKAGING_DIR}/ostrada-render.1"
            DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
    # Named after the command, so that bash-completion loads it when that command is completed.
    install(FILES "${OSTRADA_PACKAGING_DIR}/ostrada-render.bash-completion"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/bash-completion/completions" RENAME ostrada-render)

    # The files above, checked where they are written: the manual pages and the completion
    # against the built renderer's own options, the desktop files by their validators.
    if(OSTRADA_BUILD_TESTS)
        set(checks "${OSTRADA_PACKAGING_DIR}/tests")
        add_test(NAME Packaging.ManPages
                 COMMAND "${checks}/man-pages.sh" "$<TARGET_FILE:ostrada-render>" "${OSTRADA_PACKAGING_DIR}")
        add_test(NAME Packaging.DesktopEntryAndMetainfo
                 COMMAND "${checks}/desktop-files.sh" "${OSTRADA_PACKAGING_DIR}/${OSTRADA_APP_ID}.desktop"
                         "${OSTRADA_PACKAGING_DIR}/${OSTRADA_APP_ID}.metainfo.xml")
        add_test(NAME Packaging.BashCompletion
                 COMMAND "${checks}/bash-completion.sh" "$<TARGET_FILE:ostrada-render>"
                         "${OSTRADA_PACKAGING_DIR}/ostrada-render.bash-completion")
        set_tests_properties(Packaging.ManPages Packaging.DesktopEntryAndMetainfo Packaging.BashCompletion
                             PROPERTIES TIMEOUT 120)
    endif()
endfunction()
