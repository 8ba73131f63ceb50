/*
 * Checks isPlainXml against documents shaped like the plugin's own preset files, against
 * declarations, late processing instructions and malformed markup, and against nesting depth. Each
 * string goes through plain, which passes its bytes, its length and a depth limit of 32 unless
 * told otherwise.
 */
#include <gtest/gtest.h>

#include "presets/PlainXml.h"

#include <string>

namespace
{
bool plain (const std::string& text, int maxDepth = 32)
{
    return isPlainXml (text.data(), text.size(), maxDepth);
}

// Builds depth opening a tags followed by as many closings, so nested (2) is "<a><a></a></a>", two
// levels deep.
std::string nested (int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}
} // namespace

TEST (PlainXml, AcceptsDocumentsLikeOurOwn)
{
    for (const std::string text : {
             "<PARAMS presetIndex=\"3\"><PARAM id=\"fstart\" value=\"2141.0\"/></PARAMS>",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<OSTK name=\"A &amp; B\">\r\n  <p id=\"x\" "
             "v='1'/>\r\n</OSTK>\r\n",
             "<!-- by hand --><OSTK name=\"&#x4e2d;&lt;\"><!-- note --><![CDATA[ <b> &x ]]>text &gt; more</OSTK>",
             "<OSTK/>",
             "<a b = \"1\"\tc=\"x>y\"></a >",
         })
        EXPECT_TRUE (plain (text)) << text;
}

TEST (PlainXml, RefusesDeclarationsLateInstructionsAndMalformedText)
{
    for (const std::string text : {
             "<!DOCTYPE a [<!ENTITY e \"&e;&e;\">]><a>&e;</a>",
             "<!DOCTYPE a SYSTEM \"/dev/zero\"><a/>",
             "<a><?x?>text</a>",
             "<a><!-- <?xml?> --></a>",
             "<a></a><?x?>",
             "<a v=\"<b/>\"/>",
             "<a v=\"&e\"/>",
             "<a>&</a>",
             "<a v/>",
             "<a v=1/>",
             "<a b=\"1\"c=\"2\"/>",
             "<a>",
             "<a></a>text",
             "<a/><b/>",
             "< a/>",
             "<a><!x></a>",
             "",
         })
        EXPECT_FALSE (plain (text)) << text;
}

TEST (PlainXml, NestingIsBounded)
{
    // With the default limit of 32, thirty-two levels pass and thirty-three do not; a long run of
    // unclosed '<' is refused as well.
    EXPECT_TRUE (plain (nested (32)));
    EXPECT_FALSE (plain (nested (33)));
    EXPECT_FALSE (plain (std::string (300000, '<')));
    EXPECT_TRUE (plain (nested (3), 3));
    EXPECT_FALSE (plain (nested (4), 3));
}
