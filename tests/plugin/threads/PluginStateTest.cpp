/*
 * Tests how KickProcessor writes its state into a JUCE binary XML block and reads it back. The
 * helpers save, restore and edit blocks by going through getStateInformation, setStateInformation
 * and an XML edit in between, and framed builds raw blocks whose claimed length can be anything.
 * The tests check the exact bytes and attributes, round trips of parameters, envelopes and sample
 * paths, and that malformed, hostile or out-of-range blocks leave the instance unchanged or keep
 * the sound finite. StateWithSamples writes small WAV files and one junk file into a temporary
 * folder for the tests that load samples.
 */
#include <gtest/gtest.h>

#include "EnvelopeLists.h"

#include "KickEngineTestAccess.h"
#include "ParameterGoldens.h"

#include "KickTestHelpers.h"
#include "SampleFiles.h"
#include "engine/EqualsExactly.h"
#include "plugin/KickProcessor.h"
#include "files/TopBank.h"
#include "presets/EnvelopeText.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

using namespace samplefiles;
using kicktest::settleTopReload;

namespace
{
juce::MemoryBlock save (KickProcessor& processor)
{
    // A fresh block on each call, so a save never carries bytes left over from an earlier one.
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void restore (KickProcessor& processor, const juce::MemoryBlock& block)
{
    // The size is narrowed to int because setStateInformation takes an int. The largest block
    // built here, with a 32 MiB attribute, still fits.
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}

std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& block)
{
    // getXmlFromBinary returns null when the block holds no parsable XML. Callers that dereference
    // the result rely on the block being one this instance saved.
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), static_cast<int> (block.getSize()));
}

// The block with its XML changed, framed again.
juce::MemoryBlock edited (const juce::MemoryBlock& block, const std::function<void (juce::XmlElement&)>& edit)
{
    // Dereferenced without a check, so edited only accepts blocks that parse, in practice those
    // that save produced.
    auto xml = xmlOf (block);
    edit (*xml);
    juce::MemoryBlock result;
    // Re-framed with JUCE's own writer, so the edited block carries a correct header and length.
    juce::AudioProcessor::copyXmlToBinary (*xml, result);
    return result;
}

juce::MemoryBlock withAttribute (const juce::MemoryBlock& block, const char* name, const juce::String& value)
{
    // setAttribute replaces an attribute that exists and appends one that does not. That is how
    // the tests overwrite presetIndex or the paths, or add an attribute the processor does not
    // know.
    return edited (block, [&] (juce::XmlElement& root) { root.setAttribute (name, value); });
}

float valueOf (KickProcessor& processor, const char* id)
{
    // The raw parameter value is the plain value in the parameter's own range, not the 0..1 host
    // value.
    return processor.getParameterTree().getRawParameterValue (id)->load();
}

void setValue (KickProcessor& processor, const char* id, float plainValue)
{
    auto* parameter = processor.getParameterTree().getParameter (id);
    // setValueNotifyingHost takes a normalised value, so the plain value is first mapped into 0..1
    // through the parameter's range.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

// Text in the framing of JUCE's copyXmlToBinary, with the length it claims.
juce::MemoryBlock framed (juce::uint32 length, const juce::String& text)
{
    juce::MemoryOutputStream out;
    // JUCE's writeInt writes little-endian, the same order the fresh-instance test reads the
    // length back with littleEndianInt.
    out.writeInt (0x21324356);
    out.writeInt (static_cast<int> (length));
    out << text;
    // The trailing zero byte follows the text, as in blocks the processor saves.
    out.writeByte (0);
    return out.getMemoryBlock();
}

juce::MemoryBlock framed (const juce::String& text)
{
    // Claims the text's UTF-8 byte count plus one, which reaches over the trailing zero. For
    // "<a/>" that is 4 + 1 = 5.
    return framed (static_cast<juce::uint32> (text.getNumBytesAsUTF8() + 1), text);
}

struct StateWithSamples : testing::Test
{
    // Each fixture instance writes its own files, so a test that deletes or replaces one does not
    // affect the next test.
    StateWithSamples()
    {
        // 4410 frames at 44100 Hz give 0.1 s. The two kicks differ in pitch (60 and 90 Hz) so that
        // swapping one for the other changes both the state and the engine.
        write (kickFile, 44100.0, 1, 4410, decayingSine (60.0, 44100.0));
        write (otherKickFile, 44100.0, 1, 4410, decayingSine (90.0, 44100.0));
        // A 2000-frame top whose first 300 samples are 0.6 and the rest silence.
        write (topFile, 44100.0, 1, 2000, [] (int, int i) { return i < 300 ? 0.6f : 0.0f; });
        // The file has a .wav name and text content but no audio, so decoding it fails.
        junkFile.replaceWithText ("RIFF, but no audio");
    }

    // Declared before the file members, which are built from temp.file. Members are constructed in
    // declaration order, so the folder exists first.
    TempFolder temp;
    juce::File kickFile = temp.file ("kick.wav"), otherKickFile = temp.file ("other kick.wav");
    juce::File topFile = temp.file ("top.wav"), junkFile = temp.file ("junk.wav");
};
} // namespace

TEST (PluginState, FreshInstanceSavesOneLineOfXmlWithTheFiveAttributes)
{
    KickProcessor processor;
    // Layout of the block: four magic bytes, a four-byte length, the text, then a zero byte. A
    // 100-byte block therefore holds 91 bytes of text.
    const auto block = save (processor);
    const auto* bytes = static_cast<const char*> (block.getData());
    const auto size = block.getSize();

    ASSERT_GT (size, 9u);
    EXPECT_EQ (juce::String (bytes, 4), "VC2!");
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), size - 9);
    EXPECT_EQ (bytes[size - 1], 0);

    const auto text = juce::String::fromUTF8 (bytes + 8, static_cast<int> (size - 9));
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    // The text is on one line: no carriage return or line feed anywhere.
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    const auto xml = xmlOf (block);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMS");
    const char* attributes[] { "presetIndex", "kickPath", "customTopPath", "ampEnv", "pitchEnv" };
    // The count and the order of the five attributes are both fixed, and checked index by index.
    ASSERT_EQ (xml->getNumAttributes(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (xml->getAttributeName (i), attributes[i]);
    EXPECT_EQ (xml->getStringAttribute ("presetIndex"), "0");
    // A fresh instance has no sample paths and no envelopes, so these four attributes are empty.
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ (xml->getAttributeValue (i), "") << attributes[i];

    // One PARAM child per parameter, each found by its id and holding the same value the parameter
    // tree reports.
    EXPECT_EQ (xml->getNumChildElements(), numParameters);
    for (int i = 0; i < numParameters; ++i)
    {
        const auto* param = xml->getChildByAttribute ("id", parameterId (i));
        ASSERT_NE (param, nullptr) << parameterId (i);
        EXPECT_EQ (param->getTagName(), "PARAM");
        EXPECT_FLOAT_EQ (static_cast<float> (param->getDoubleAttribute ("value")),
                         valueOf (processor, parameterId (i)));
    }
}

// Hosts keep these blocks in their projects: the text is fixed to the byte, the parameters
// in the byte order of their ids and every float written as the double it widens to.
TEST (PluginState, BlockIsExactlyTheTextHostsHaveStored)
{
    KickProcessor processor;
    // The envelope and the two parameters are moved off their defaults, so the golden text also
    // covers non-default values.
    processor.getLayers().setAmpEnvelope (
        juce::Array<EnvelopePoint> ({ EnvelopePoint { 0.0f, 1.0f }, EnvelopePoint { 0.5f, 0.25f } }));
    setValue (processor, "fend", 52.5f);
    setValue (processor, "solotop", 1.0f);

    const juce::String expected (parametergoldens::storedBlock);
    // Unlike the one-argument framed, the claimed length here excludes the trailing zero, matching
    // the check in the fresh-instance test.
    EXPECT_EQ (save (processor), framed (static_cast<juce::uint32> (expected.getNumBytesAsUTF8()), expected));
}

// A block saved before velocity and key tracking existed names neither: both come back at
// their defaults, whatever the instance had before.
TEST (PluginState, ABlockWithoutTheNewerParametersRestoresThemAtTheirDefaults)
{
    KickProcessor source;
    // fend is set so the test can show that the parameters still present in the old block are
    // restored.
    setValue (source, "fend", 52.5f);
    const auto old = edited (save (source),
                             [] (juce::XmlElement& root)
                             {
                                 // removeChildElement with true also deletes the removed child.
                                 // The ids are looked up by attribute, not by position.
                                 for (const auto* id : { "velsens", "keytrack" })
                                     root.removeChildElement (root.getChildByAttribute ("id", id), true);
                             });
    // Confirms that both children existed and were removed, so the block really lacks them.
    ASSERT_EQ (xmlOf (old)->getNumChildElements(), numParameters - 2);

    KickProcessor processor;
    // Non-default values before the restore make sure the restore resets the missing parameters,
    // not merely leaves them alone.
    setValue (processor, "velsens", 0.7f);
    setValue (processor, "keytrack", 1.0f);
    restore (processor, old);
    EXPECT_EQ (valueOf (processor, "velsens"), 0.0f);
    EXPECT_EQ (valueOf (processor, "keytrack"), 0.0f);
    EXPECT_EQ (valueOf (processor, "fend"), 52.5f);
}

TEST (PluginState, EnvelopeTextWritesFourDecimalsAndReadsTokenByToken)
{
    // Each point is written as "x,y;" with four decimals, rounded: -0.123456 becomes -0.1235.
    EXPECT_EQ (envelopeToText (envelopeList ({ { 0.0f, 1.0f }, { 0.25f, 0.5f } })), "0.0000,1.0000;0.2500,0.5000;");
    EXPECT_EQ (envelopeToText (envelopeList ({ { -0.123456f, 12.5f } })), "-0.1235,12.5000;");
    EXPECT_EQ (envelopeToText ({}), "");

    struct Case
    {
        const char* text;
        juce::Array<EnvelopePoint> expected;
    };
    const Case cases[] {
        // Empty, blank, one-part and three-part tokens are skipped; the last ";" is optional.
        { "0.1,0.5;;x;0.2,0.3,0.4;  ;0.3,0.2", envelopeList ({ { 0.1f, 0.5f }, { 0.3f, 0.2f } }) },
        { "", {} },
        // Numbers are read up to the first character that cannot continue them.
        { " 0.7kg, 0.25;abc,1;", envelopeList ({ { 0.7f, 0.25f }, { 0.0f, 1.0f } }) },
        // A point that is not finite would silence or blow up the kick.
        { "nan,0.5;0.2,inf;0.4,0.1;", envelopeList ({ { 0.4f, 0.1f } }) },
        // So would a finite one far out of range; up to 1e6 each way is kept.
        { "0,3e38;0.5,-1000001;1000001,0.5;1,1000000;-1000000,-1000000;",
          envelopeList ({ { 1.0f, 1.0e6f }, { -1.0e6f, -1.0e6f } }) },
    };
    // Arrays compare element by element through EnvelopePoint's equality.
    for (const auto& c : cases)
        EXPECT_EQ (envelopeFromText (c.text), c.expected) << c.text;
}

TEST_F (StateWithSamples, SaveAndRestoreKeepEverythingWithoutApplyingThePreset)
{
    KickProcessor source;
    // Preset 5 is selected first, so the restored instance must report it as current without
    // applying its values over fstart.
    source.getPresetSession().selectPreset (5);
    setValue (source, "fstart", 1234.0f); // differs from preset 5
    setValue (source, "poly", 1.0f);
    juce::Array<EnvelopePoint> amp;
    for (int i = 0; i < 40; ++i) // longer than the engine uses: all of it is kept
        amp.add ({ static_cast<float> (i) / 39.0f, 1.0f / static_cast<float> (i + 3) });
    source.getLayers().setAmpEnvelope (amp);
    source.getLayers().setPitchEnvelope (envelopeList ({ { 0.0f, 0.876543f }, { 1.0f, 0.123456f } }));
    ASSERT_TRUE (source.getLayers().loadKickSample (kickFile));
    ASSERT_TRUE (source.getLayers().loadCustomTop (topFile));
    const auto block = save (source);

    KickProcessor restored;
    restore (restored, block);

    EXPECT_EQ (restored.getCurrentProgram(), 5);
    // The tolerance is one millionth of the source value, so a parameter at 0 must come back
    // exactly 0.
    for (int i = 0; i < numParameters; ++i)
        EXPECT_NEAR (valueOf (restored, parameterId (i)), valueOf (source, parameterId (i)),
                     std::abs (valueOf (source, parameterId (i))) * 1.0e-6f)
            << parameterId (i);
    EXPECT_NEAR (valueOf (restored, "fstart"), 1234.0f, 0.01f);

    // Mirrors the four-decimal text format: 0.876543 comes back as 0.8765.
    const auto round4 = [] (float v) { return juce::String (v, 4).getFloatValue(); };
    const auto restoredAmp = restored.getLayers().getAmpEnvelope();
    ASSERT_EQ (restoredAmp.size(), 40);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ (restoredAmp[i], (EnvelopePoint { round4 (amp[i].x), round4 (amp[i].y) })) << i;
    EXPECT_EQ (restored.getLayers().getPitchEnvelope(), envelopeList ({ { 0.0f, 0.8765f }, { 1.0f, 0.1235f } }));
    // The engine receives the first 32 of the 40 amp points, while the stored list keeps all 40.
    EXPECT_EQ (KickEngineTestAccess::pendingAmp (engineOf (restored)).count, 32);

    EXPECT_TRUE (restored.getLayers().hasKickSample());
    EXPECT_EQ (restored.getLayers().getKickSamplePath(), kickFile.getFullPathName());
    EXPECT_TRUE (restored.getLayers().isCustomTopActive());
    EXPECT_EQ (restored.getLayers().getCustomTopPath(), topFile.getFullPathName());
    // A restored custom top takes its file's name with " *" appended: "top.wav" becomes "top *".
    EXPECT_EQ (restored.getLayers().getTopName(), "top *");

    // Saved again, the restored instance gives back the same state.
    EXPECT_EQ (xmlOf (save (restored))->toString(), xmlOf (block)->toString());
}

TEST (PluginState, StoredPresetIndexIsClampedAndOnlyMadeCurrent)
{
    struct Case
    {
        const char* stored;
        int expected;
    };
    // Stored indices are clamped to 0..576, the bounds of the 577 factory presets. Text that is
    // not a number reads as 0, and a value past int range still ends at 576.
    const Case cases[] { { "7", 7 }, { "100000", 576 }, { "-3", 0 }, { "99999999999", 576 }, { "many", 0 } };

    for (const auto& c : cases)
    {
        KickProcessor processor;
        setValue (processor, "fstart", 1234.0f);
        restore (processor, withAttribute (save (processor), "presetIndex", c.stored));

        EXPECT_EQ (processor.getCurrentProgram(), c.expected) << c.stored;
        // fstart keeps 1234, so the stored index only selects the current program and never
        // applies that preset's values.
        EXPECT_NEAR (valueOf (processor, "fstart"), 1234.0f, 0.01f) << c.stored;
    }
}

TEST_F (StateWithSamples, MissingAttributesRestoreTheirDefaultsAndTheTopFollowsTopIdx)
{
    KickProcessor processor;
    processor.getPresetSession().selectPreset (3);
    processor.getLayers().setAmpEnvelope (envelopeList ({ { 0.0f, 1.0f } }));
    processor.getLayers().setPitchEnvelope (envelopeList ({ { 0.0f, 1.0f } }));
    // topidx 5 is kept in the block and selects the bank top named by getTopBankNames()[4] once no
    // custom top is active.
    setValue (processor, "topidx", 5.0f);
    const auto bare =
        edited (save (processor),
                [] (juce::XmlElement& root)
                {
                    // Removes every non-parameter attribute, leaving only the PARAM children.
                    for (auto* name : { "presetIndex", "kickPath", "customTopPath", "ampEnv", "pitchEnv" })
                        root.removeAttribute (name);
                });
    // The samples are loaded after the save, so the restore has to clear them rather than merely
    // not load any.
    ASSERT_TRUE (processor.getLayers().loadKickSample (kickFile));
    ASSERT_TRUE (processor.getLayers().loadCustomTop (topFile));

    restore (processor, bare);

    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_TRUE (processor.getLayers().getAmpEnvelope().isEmpty());
    EXPECT_TRUE (processor.getLayers().getPitchEnvelope().isEmpty());
    EXPECT_FALSE (processor.getLayers().hasKickSample());
    EXPECT_FALSE (processor.getLayers().isCustomTopActive());
    // With no custom top, the bank top for topidx is loaded later; settleTopReload waits for that
    // load before the engine is inspected.
    EXPECT_TRUE (processor.getLayers().isTopReloadPending());

    settleTopReload (processor);
    const auto top = engineOf (processor).getTopSample();
    ASSERT_NE (top, nullptr);
    EXPECT_EQ (top->name, getTopBankNames()[4]);
}

TEST_F (StateWithSamples, PathsThatNameNoFileAreDroppedAndSavedEmpty)
{
    const auto deleted = temp.file ("deleted.wav");
    write (deleted, 44100.0, 1, 4410, decayingSine (60.0, 44100.0));

    KickProcessor source;
    // The same file serves as both the kick and the custom top, so a single deletion orphans both
    // paths.
    ASSERT_TRUE (source.getLayers().loadKickSample (deleted));
    ASSERT_TRUE (source.getLayers().loadCustomTop (deleted));
    const auto block = save (source);
    // Deleted after the save, so the block names a file that no longer exists.
    ASSERT_TRUE (deleted.deleteFile());

    // A relative path would depend on the host's working folder, even where a file of that
    // name happens to lie.
    const auto previousFolder = juce::File::getCurrentWorkingDirectory();
    // The temporary folder holds kick.wav, so the relative path "kick.wav" would resolve to a real
    // file if relative paths were accepted.
    temp.folder.setAsCurrentWorkingDirectory();

    // Three kinds of path that name no usable file: a deleted file, a folder, and a relative name.
    for (const auto& path : { deleted.getFullPathName(), temp.folder.getFullPathName(), juce::String ("kick.wav") })
    {
        KickProcessor processor;
        ASSERT_TRUE (processor.getLayers().loadKickSample (kickFile));
        // Both samples are loaded before each restore, so the test shows that an unusable path
        // clears a loaded sample.
        ASSERT_TRUE (processor.getLayers().loadCustomTop (topFile));
        restore (processor, withAttribute (withAttribute (block, "kickPath", path), "customTopPath", path));

        EXPECT_FALSE (processor.getLayers().hasKickSample()) << path;
        EXPECT_FALSE (processor.getLayers().isCustomTopActive()) << path;
        EXPECT_TRUE (processor.getLayers().isTopReloadPending()) << path;

        const auto saved = xmlOf (save (processor));
        // The dropped paths are saved as empty strings, not as the unusable text that was stored.
        EXPECT_EQ (saved->getStringAttribute ("kickPath"), "") << path;
        EXPECT_EQ (saved->getStringAttribute ("customTopPath"), "") << path;
    }

    previousFolder.setAsCurrentWorkingDirectory();
}

TEST_F (StateWithSamples, FilesThatDoNotDecodeKeepThePreviousSamples)
{
    KickProcessor processor;
    // Waits for the initial bank top to load, so no reload is pending before the custom top
    // replaces it.
    settleTopReload (processor);
    ASSERT_TRUE (processor.getLayers().loadKickSample (kickFile));
    ASSERT_TRUE (processor.getLayers().loadCustomTop (topFile));
    const auto kick = engineOf (processor).getKickSample();
    const auto top = engineOf (processor).getTopSample();

    // Both paths point at the undecodable file.
    auto block = withAttribute (save (processor), "kickPath", junkFile.getFullPathName());
    restore (processor, withAttribute (block, "customTopPath", junkFile.getFullPathName()));

    // The kick keeps the same sample object and its path.
    EXPECT_EQ (engineOf (processor).getKickSample(), kick);
    EXPECT_EQ (processor.getLayers().getKickSamplePath(), kickFile.getFullPathName());
    // The custom top is switched off and its path emptied, yet the engine keeps the same top
    // sample and no reload is pending.
    EXPECT_FALSE (processor.getLayers().isCustomTopActive());
    EXPECT_TRUE (processor.getLayers().getCustomTopPath().isEmpty());
    EXPECT_FALSE (processor.getLayers().isTopReloadPending());
    EXPECT_EQ (engineOf (processor).getTopSample(), top);
}

TEST (PluginState, BlocksThatHoldNoStateChangeNothing)
{
    KickProcessor processor;
    processor.getPresetSession().selectPreset (9);
    setValue (processor, "fstart", 1234.0f);
    processor.getLayers().setAmpEnvelope (envelopeList ({ { 0.0f, 1.0f } }));
    const auto before = save (processor);

    juce::MemoryBlock randomBytes (1000);
    // A fixed seed makes the random bytes identical on every run.
    juce::Random random (42);
    random.fillBitsRandomly (randomBytes.getData(), randomBytes.getSize());

    // Each block fails somewhere different: bad magic, no bytes at all, a length of zero, a length
    // with its top bit set, text that breaks off, or a header with nothing after it.
    const std::pair<const char*, juce::MemoryBlock> blocks[] {
        { "random bytes", randomBytes },
        { "empty block", juce::MemoryBlock() },
        { "length 0", framed (0, "<PARAMS presetIndex=\"3\"/>") },
        { "length with the top bit set", framed (0x80000010u, "<PARAMS presetIndex=\"3\"/>") },
        { "text that does not parse", framed (12, "<PARAMS pres") },
        { "header only", juce::MemoryBlock (before.getData(), 8) },
    };

    for (const auto& [what, block] : blocks)
    {
        restore (processor, block);
        // The whole saved block is compared byte for byte, so any attribute or parameter change
        // would show.
        EXPECT_EQ (save (processor), before) << what;
        EXPECT_EQ (processor.getCurrentProgram(), 9) << what;
    }
    // A null pointer with size 0 is also accepted and changes nothing.
    processor.setStateInformation (nullptr, 0);
    EXPECT_EQ (save (processor), before);
}

// Blocks built to exhaust the parser: deep nesting would overflow the stack, a document type
// declaration brings entities that expand recursively or read other files, and JUCE's parser
// loops forever on a processing instruction followed by text inside an element.
TEST (PluginState, XmlBombsAreRefusedAndChangeNothing)
{
    KickProcessor processor;
    processor.getPresetSession().selectPreset (9);
    const auto before = save (processor);
    // Single line and without the XML header, so it can follow a DOCTYPE declaration in one
    // document.
    const auto text = xmlOf (before)->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());

    // 200000 opening tags that are never closed.
    const auto deep = juce::String::repeatedString ("<a>", 200000);
    const auto selfReference =
        "<!DOCTYPE PARAMS [<!ENTITY a \"&a;&a;\">]>" + text.replace ("presetIndex=", "kickPath=\"&a;\" presetIndex=");
    const auto externalFile =
        "<!DOCTYPE PARAMS SYSTEM \"/dev/zero\">" + text.replace ("presetIndex=", "kickPath=\"&z;\" presetIndex=");

    const std::pair<const char*, juce::String> bombs[] {
        { "200000 nested elements", "<PARAMS presetIndex=\"3\">" + deep },
        { "33 nested elements around a state", juce::String::repeatedString ("<a>", 32) + text },
        { "a self-referencing entity", selfReference },
        { "an entity read from a device", externalFile },
        { "a processing instruction before text", text.replace ("/>", "><?x?>text</PARAMS>") },
    };
    for (const auto& [what, bomb] : bombs)
    {
        restore (processor, framed (bomb));
        EXPECT_EQ (save (processor), before) << what;
    }

    // Our own documents are flat, and comments are harmless.
    KickProcessor source;
    source.getPresetSession().selectPreset (12);
    // A comment in front of an otherwise valid state is accepted, and the restored instance saves
    // exactly as the source does.
    restore (processor, framed ("<!-- saved by hand -->" + xmlOf (save (source))->toString()));
    EXPECT_EQ (save (processor), save (source));
}

TEST (PluginState, AHugeAttributeRestoresLikeAnyOther)
{
    KickProcessor source;
    setValue (source, "tdecay", 777.0f);
    // 32 << 20 is 33554432 characters of 'x' in an attribute the processor does not read. tdecay
    // must still restore.
    const auto block = withAttribute (save (source), "unknownNote", juce::String::repeatedString ("x", 32 << 20));

    KickProcessor processor;
    restore (processor, block);
    EXPECT_NEAR (valueOf (processor, "tdecay"), 777.0f, 0.01f);
}

// Numbers that are no numbers, in every parameter of a state: the kick still renders
// finite values within full scale.
TEST (PluginState, ValuesThatAreNoNumbersLeaveTheSoundFinite)
{
    for (const char* text : { "nan", "inf", "-inf", "1e999", "-1e999" })
    {
        kicktest::ProcessorHarness h;
        const auto block = edited (save (h.processor),
                                   [text] (juce::XmlElement& root)
                                   {
                                       // Every PARAM child gets the same non-number text as its
                                       // value.
                                       for (auto* child : root.getChildIterator())
                                           child->setAttribute ("value", text);
                                   });
        restore (h.processor, block);

        const auto out = h.run (22050, 0);
        int bad = 0;
        for (const float v : out)
            bad += std::isfinite (v) && std::abs (v) <= 1.0f ? 0 : 1;
        EXPECT_EQ (bad, 0) << text;
        for (const auto& info : parameterTable)
            EXPECT_TRUE (std::isfinite (valueOf (h.processor, info.id))) << text << " " << info.id;
    }
}

// Envelope points at the edge of what a state may hold, and beyond it, with every stage
// turned up and kicks stacked: the sound stays finite and within full scale, and the
// filters are still healthy for the next kick.
TEST (PluginState, EnvelopesAtTheEdgeOfTheirRangeLeaveTheSoundFinite)
{
    struct Case
    {
        const char* amp;
        const char* pitch;
    };
    const Case cases[] {
        { "0.0000,3e38;", "" },
        { "0,1e30;0.5,-1e30;1,1e30;", "0.2,1e30;0.3,-1e30;" },
        { "0,1000000;0.3,-1000000;0.31,1000000;1,-1000000;", "0.2,1000000;0.2,-1000000;0.9,1000000;" },
        { "-1000000,1000000;1000000,-1000000;", "-1000000,-1000000;1000000,1000000;" },
    };
    for (const auto& c : cases)
    {
        kicktest::ProcessorHarness h;
        // Sets volume, both EQ gains and Qs, and poly to the top of their rows. The inner loop
        // only matches ids that exist in the table.
        for (const auto& info : parameterTable)
            for (const char* id : { "volume", "eqlgain", "eqrgain", "eqlq", "eqrq", "poly" })
                if (juce::String (info.id) == id)
                    h.set (id, info.end);
        // Type 2 on both EQ bands, the peak type used for the low band in the factory preset
        // tests.
        h.set ("eqltype", 2.0f);
        h.set ("eqrtype", 2.0f);
        restore (h.processor, edited (save (h.processor),
                                      [&c] (juce::XmlElement& root)
                                      {
                                          root.setAttribute ("ampEnv", c.amp);
                                          root.setAttribute ("pitchEnv", c.pitch);
                                      }));

        int bad = 0;
        // Six runs of 2048 samples each, so kicks overlap while poly is at its maximum.
        for (int hit = 0; hit < 6; ++hit)
            for (const float v : h.run (2048, 0))
                bad += std::isfinite (v) && std::abs (v) <= 1.0f ? 0 : 1;
        EXPECT_EQ (bad, 0) << c.amp << " " << c.pitch;

        // Clearing both envelopes and rendering again, finite output with a peak above 0.1 shows
        // the filters still pass sound after the extreme case.
        restore (h.processor, withAttribute (withAttribute (save (h.processor), "ampEnv", ""), "pitchEnv", ""));
        const auto next = h.run (4096, 0);
        EXPECT_TRUE (std::all_of (next.begin(), next.end(), [] (float v) { return std::isfinite (v); }))
            << c.amp << " " << c.pitch;
        EXPECT_GT (*std::max_element (next.begin(), next.end()), 0.1f) << c.amp << " " << c.pitch;
    }
}

TEST (PluginState, RootTagIsNotExamined)
{
    KickProcessor source;
    setValue (source, "tdecay", 777.0f);
    // Only the root tag is renamed; the parameters underneath stay intact.
    const auto block = edited (save (source), [] (juce::XmlElement& root) { root.setTagName ("SOMETHING"); });

    KickProcessor processor;
    restore (processor, block);
    EXPECT_NEAR (valueOf (processor, "tdecay"), 777.0f, 0.01f);
}

TEST_F (StateWithSamples, SaveOnAnotherThreadSeesWholeValuesWhileTheEditorReplacesThem)
{
    KickProcessor processor;
    const juce::StringArray kickPaths { "", kickFile.getFullPathName(), otherKickFile.getFullPathName() };
    const juce::StringArray topPaths { "", topFile.getFullPathName() };

    // Every envelope the editor sets has n points that all read n / 10.
    const auto envelopeOfSize = [] (int n)
    {
        juce::Array<EnvelopePoint> list;
        for (int i = 0; i < n; ++i)
            list.add ({ static_cast<float> (n) / 10.0f, static_cast<float> (n) / 10.0f });
        return list;
    };
    // Each point must equal the list size divided by 10, after the four-decimal rounding of the
    // text, on both axes. A list mixing points from two envelopes, or cut short, fails. An empty
    // list passes, as a fresh instance's does.
    const auto isWhole = [] (const juce::Array<EnvelopePoint>& list)
    {
        for (const auto& point : list)
            if (! equalsExactly (point.x, juce::String (static_cast<float> (list.size()) / 10.0f, 4).getFloatValue()) ||
                ! equalsExactly (point.y, point.x))
                return false;
        return true;
    };

    std::atomic<bool> done { false };
    std::atomic<int> saves { 0 }, torn { 0 };
    // The host thread saves in a loop and parses each block. A block whose paths or envelope match
    // no value the editor ever set counts as torn.
    std::thread host (
        [&]
        {
            while (! done)
            {
                const auto xml = xmlOf (save (processor));
                // The empty string is listed because the editor clears the kick and the top
                // between loads.
                if (xml == nullptr || ! kickPaths.contains (xml->getStringAttribute ("kickPath")) ||
                    ! topPaths.contains (xml->getStringAttribute ("customTopPath")) ||
                    ! isWhole (envelopeFromText (xml->getStringAttribute ("ampEnv"))))
                    ++torn;
                ++saves;
            }
        });

    // At least 20000 edits, and more until the host thread has finished 100 saves, so a slow saver
    // still gets checked.
    for (int i = 0; i < 20000 || saves < 100; ++i)
    {
        // Envelope sizes cycle through 1..40.
        processor.getLayers().setAmpEnvelope (envelopeOfSize (1 + i % 40));
        // Every 100 edits a kick is loaded, alternating between the two files every 200. It is
        // cleared every 300 edits. The custom top loads at 50 mod 100 and is cleared at 150 mod
        // 200.
        if (i % 100 == 0)
            processor.getLayers().loadKickSample (i % 200 == 0 ? kickFile : otherKickFile);
        if (i % 300 == 0)
            processor.getLayers().clearKickSample();
        if (i % 100 == 50)
            processor.getLayers().loadCustomTop (topFile);
        if (i % 200 == 150)
            processor.getLayers().clearTop();
    }
    // The host thread is joined before the counters are read.
    done = true;
    host.join();

    EXPECT_EQ (torn.load(), 0);
    EXPECT_GE (saves.load(), 100);
}
