/*
 * Checks, in one forward pass over a byte range and without building a tree, whether text has the
 * shape isPlainXml's declaration describes. PlainXmlReader keeps one cursor p that each reading
 * step advances and never moves past end. Each step returns false at the first byte it cannot
 * accept, and that false goes straight up to readDocument. Nesting is tracked with a counter
 * instead of recursion, so the stack use does not depend on the input.
 */
#include "PlainXml.h"

#include <cstring>

namespace
{
class PlainXmlReader
{
public:
    PlainXmlReader (const char* text, size_t size, int maxDepthToAllow)
        : p (text),
          end (text + size),
          maxDepth (maxDepthToAllow)
    {
    }

    // Leading misc, exactly one root, trailing misc, and then nothing else. A second root, or a
    // processing instruction after the root, stops skipMisc (false) short of end, so p == end
    // fails. Example: "<?xml version='1.0'?><r a=\"x\"/>" skips the declaration, reads the empty
    // root at depth zero and ends exactly at end.
    bool readDocument()
    {
        if (! skipMisc (true) || ! readElement())
            return false;
        return skipMisc (false) && p == end;
    }

private:
    static bool isSpace (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    static bool isNameChar (char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == ':' || c == '.';
    }

    // Compares only when at least the prefix's length of bytes remains, so memcmp never reads past
    // end.
    bool at (const char* prefix) const
    {
        const auto length = std::strlen (prefix);
        return static_cast<size_t> (end - p) >= length && std::memcmp (p, prefix, length) == 0;
    }

    void skipSpace()
    {
        while (p < end && isSpace (*p))
            ++p;
    }

    // Past the next `terminator`. The skipped text may hold no "<?": the parser looks for
    // its declaration anywhere in the document.
    bool skipPast (const char* terminator)
    {
        for (; p < end; ++p)
        {
            if (at (terminator))
            {
                p += std::strlen (terminator);
                return true;
            }
            if (at ("<?"))
                return false;
        }
        return false;
    }

    // White space and comments, and before the root also the declaration and other
    // processing instructions.
    bool skipMisc (bool beforeRoot)
    {
        for (;;)
        {
            skipSpace();
            if (at ("<!--"))
            {
                p += 4;
                if (! skipPast ("-->"))
                    return false;
            }
            else if (beforeRoot && at ("<?"))
            {
                p += 2;
                if (! skipPast ("?>"))
                    return false;
            }
            else
            {
                return true;
            }
        }
    }

    // Accepts any run of name characters, so a name may start with a digit, '-' or '.'; an empty
    // run is the only failure.
    bool readName()
    {
        const auto* start = p;
        while (p < end && isNameChar (*p))
            ++p;
        return p != start;
    }

    // At '&': a reference with its closing semicolon, as the parser reads it.
    bool readReference()
    {
        ++p;
        const auto* start = p;
        while (p < end && (isNameChar (*p) || *p == '#'))
            ++p;
        // Needs at least one character before ';', so "&;" fails, and so does an "&amp" cut off by
        // the end of the text. The name is not checked against any list, so "&foo;" and "&#38;"
        // pass alike.
        if (p == start || p == end || *p != ';')
            return false;
        ++p;
        return true;
    }

    bool readAttributeValue()
    {
        if (p == end || (*p != '"' && *p != '\''))
            return false;

        const char quote = *p++;
        while (p < end && *p != quote)
        {
            // A raw '<' is refused inside a value, and every '&' must form a whole reference.
            if (*p == '<')
                return false;
            if (*p == '&')
            {
                if (! readReference())
                    return false;
            }
            else
            {
                ++p;
            }
        }
        // The text ended before the closing quote.
        if (p == end)
            return false;
        ++p;
        return true;
    }

    // At '<': a start tag and its attributes.
    bool readStartTag (bool& isEmpty)
    {
        ++p;
        if (! readName())
            return false;

        for (;;)
        {
            const auto* beforeSpace = p;
            skipSpace();
            if (at ("/>"))
            {
                p += 2;
                isEmpty = true;
                return true;
            }
            if (at (">"))
            {
                ++p;
                isEmpty = false;
                return true;
            }
            // Requires white space before each attribute. At p == beforeSpace, as in <a
            // b='1'c='2'>, nothing separated the previous value from this name.
            if (p == beforeSpace || ! readName())
                return false;
            skipSpace();
            if (! at ("="))
                return false;
            ++p;
            skipSpace();
            if (! readAttributeValue())
                return false;
        }
    }

    // At '<': the root element and everything inside it, without recursion.
    bool readElement()
    {
        if (! at ("<"))
            return false;

        // Counts the elements still open. An empty root ends at once, and an empty child never
        // raises depth. Example with maxDepth 2: <a><b><c/></b></a> reaches depth 2 and passes,
        // while <a><b><c></c></b></a> reaches 3 and fails.
        int depth = 0;
        for (;;)
        {
            bool isEmpty = false;
            if (! readStartTag (isEmpty))
                return false;
            if (isEmpty && depth == 0)
                return true;
            if (! isEmpty && ++depth > maxDepth)
                return false;

            // Content up to the next child's start tag, closing elements on the way.
            for (;;)
            {
                // The text ran out with elements still open.
                if (p == end)
                    return false;
                if (at ("</"))
                {
                    p += 2;
                    if (! readName())
                        return false;
                    skipSpace();
                    if (! at (">"))
                        return false;
                    ++p;
                    if (--depth == 0)
                        return true;
                }
                else if (at ("<!--"))
                {
                    p += 4;
                    if (! skipPast ("-->"))
                        return false;
                }
                else if (at ("<![CDATA["))
                {
                    p += 9;
                    if (! skipPast ("]]>"))
                        return false;
                }
                else if (*p == '<')
                {
                    // A child's start tag: back to the outer loop, which reads it at the current
                    // depth.
                    break;
                }
                else if (*p == '&')
                {
                    if (! readReference())
                        return false;
                }
                else
                {
                    // Ordinary text, including '>', is taken byte by byte.
                    ++p;
                }
            }
        }
    }

    const char* p;
    const char* const end;
    const int maxDepth;
};
} // namespace

bool isPlainXml (const char* text, size_t size, int maxDepth)
{
    return PlainXmlReader (text, size, maxDepth).readDocument();
}
