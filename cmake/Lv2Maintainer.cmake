# Mends the maker's links in the LV2 description that JUCE's helper has just written:
#   cmake -DDESCRIPTION=<bundle>/dsp.ttl -DHOMEPAGE=<url> -P Lv2Maintainer.cmake
# JUCE writes the maker's web and e-mail addresses as links even when the plug-in gives none,
# and an empty link "<>" stands for the description file itself, which hosts then show as
# the maker's homepage and e-mail address. The homepage is given; the e-mail link is left out.
if(NOT EXISTS "${DESCRIPTION}" OR HOMEPAGE STREQUAL "")
    message(FATAL_ERROR "usage: cmake -DDESCRIPTION=<dsp.ttl> -DHOMEPAGE=<url> -P Lv2Maintainer.cmake")
endif()

file(READ "${DESCRIPTION}" text)
set(mended "${text}")
string(REPLACE "foaf:homepage <> ;" "foaf:homepage <${HOMEPAGE}> ;" mended "${mended}")
string(REGEX REPLACE "[ \t]*foaf:mbox <> ;\n" "" mended "${mended}")
if(NOT mended STREQUAL text)
    file(WRITE "${DESCRIPTION}" "${mended}")
endif()
