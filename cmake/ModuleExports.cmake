# The plug-in modules export their entry points and nothing else. Everything else in them,
# JUCE's hosting libraries (lilv, serd, sord, zix, sratom) and template instances included,
# stays local, so a host that loads libraries of the same names never binds to ours. A
# Windows DLL exports only what is marked for export, which JUCE does for the entry points.
function(ostrada_export_only_entry_points target map_file)
    if(TARGET ${target} AND NOT WIN32 AND NOT APPLE)
        target_link_options(${target} PRIVATE "-Wl,--version-script=${map_file}")
        set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${map_file}")
    endif()
endfunction()
