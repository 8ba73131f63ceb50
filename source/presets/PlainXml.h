#pragma once

#include <cstddef>

// Whether text is plain, well-formed XML of the kind our own files hold: an optional
// declaration, comments and processing instructions before one root element; elements with
// quoted attributes, text, references such as &amp;, comments and CDATA sections inside;
// white space and comments after it. Nothing else: no document type declaration, no
// processing instruction once the root has begun (not even inside a comment), and at most
// maxDepth elements open at once.
//
// JUCE's parser trusts its input. On text of this kind it takes its ordinary path; on
// anything else it may recurse without bound, expand entities that name other files, or
// loop forever.
bool isPlainXml (const char* text, size_t size, int maxDepth);
