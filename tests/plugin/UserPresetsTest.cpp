#include <gtest/gtest.h>

#include "TemporaryHome.h"
#include "KickTestHelpers.h"
#include "plugin/KickProcessor.h"
#include "presets/UserPresetFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>

using kicktest::setValue;
using kicktest::valueOf;

namespace
{
float defaultOf (int index)
{
    return parameterTable[static_cast<size_t> (index)].defaultValue;
}

// Parameter values pass through the normalised range, a few float steps from the plain value.
void expectNearlyEqual (float actual, float expected, const char* what)
{
    EXPECT_NEAR (actual, expected, std::abs (expected) * 1.0e-6f + 1.0e-7f) << what;
}

// Each test gets documents of its own; processors are created after it.
struct UserPresets : testing::Test
{
    juce::File presetFile (const juce::String& fileName) const { return home.presetFolder().getChildFile (fileName); }

    void writePresetFile (const juce::String& fileName, const juce::String& text) const
    {
        const auto file = presetFile (fileName);
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithText (text));
    }

    static std::vector<juce::String> userPresetNames (KickProcessor& processor)
    {
        std::vector<juce::String> names;
        const auto& presets = processor.getPresetSession().getPresetManager();
        for (int i = numFactoryPresets; i < presets.getNumPresets(); ++i)
        {
            EXPECT_EQ (presets.getPreset (i).category, userCategory) << presets.getPreset (i).name;
            names.push_back (presets.getPreset (i).name);
        }
        return names;
    }

    static const Preset& presetNamed (KickProcessor& processor, const juce::String& name)
    {
        const auto index = processor.getPresetSession().getPresetManager().findPresetIndex (name);
        EXPECT_GE (index, 0) << name;
        return processor.getPresetSession().getPresetManager().getPreset (index);
    }

    static void saveAs (KickProcessor& processor, const juce::String& name)
    {
        processor.getPresetSession().setPendingPresetName (name);
        processor.getPresetSession().saveCurrentAsUserPreset();
    }

    TemporaryHome home;
};
} // namespace

TEST_F (UserPresets, WithoutAFolderOnlyTheFactoryPresetsAreListed)
{
    EXPECT_EQ (getUserPresetFolder(), home.presetFolder());

    KickProcessor processor;
    EXPECT_EQ (processor.getNumPrograms(), numFactoryPresets);
    EXPECT_FALSE (home.presetFolder().exists());
}

TEST_F (UserPresets, FolderLiesInTheDocumentsFolderOfTheUserDirsFile)
{
#if JUCE_WINDOWS
    GTEST_SKIP() << "Windows names the documents folder in the registry; it has no user-dirs file";
#endif
    const auto documents = home.home.getChildFile ("Dokumente");
    documents.createDirectory();
    home.home.getChildFile (".config/user-dirs.dirs").create();
    home.home.getChildFile (".config/user-dirs.dirs").replaceWithText ("XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");

    EXPECT_EQ (getUserPresetFolder(), documents.getChildFile ("Ostrada/User Presets"));
}

TEST_F (UserPresets, LoadingReadsEveryPresetFileAndSkipsWhatIsNotOne)
{
    writePresetFile ("My Kick.xml", "<?xml version=\"1.0\"?><OSTK><p id=\"fend\" v=\"50\"/></OSTK>");
    writePresetFile ("lower.xml", "<ostk name=\"Lower Case\"><p id=\"tone\" v=\"5000\"/></ostk>");
    writePresetFile (
        "children.xml",
        "<OSTK name=\"Children\">"
        "<q id=\"drive\" v=\"0.5\"/><p id=\"drive\" v=\"0.75\"/>" // any tag; the later wins
        "<p id=\"click\"/><p id=\"subosc\" v=\"loud\"/><p id=\"tone\" v=\"nan\"/><p id=\"fend\" v=\"0.5e74\"/>"
        "<p id=\"unknown\" v=\"3\"/><p id=\"FSTART\" v=\"99\"/></OSTK>");
    writePresetFile ("wrong root.xml", "<PRESET name=\"Wrong Root\"/>");
    writePresetFile ("broken.xml", "OSTK, but not XML");
    writePresetFile ("factory name.xml", "<OSTK name=\"Acid Cellar\"><p id=\"fstart\" v=\"100\"/></OSTK>");
    writePresetFile ("notes.txt", "<OSTK name=\"Not Xml Extension\"/>");
    writePresetFile ("sub/deep.xml", "<OSTK name=\"In A Sub Folder\"/>");

    KickProcessor processor;

    std::vector<juce::String> expectedOrder;
    for (const auto& file : findUserPresetFiles())
    {
        const auto base = file.getFileNameWithoutExtension();
        if (base == "My Kick" || base == "lower" || base == "children")
            expectedOrder.push_back (base == "My Kick" ? "My Kick" : base == "lower" ? "Lower Case" : "Children");
    }
    EXPECT_EQ (userPresetNames (processor), expectedOrder);
    EXPECT_EQ (processor.getNumPrograms(), numFactoryPresets + 3);
    EXPECT_EQ (processor.getProgramName (0), "Acid Cellar");
    EXPECT_EQ (presetNamed (processor, "Acid Cellar").values[ParamIndex::fstart], 2141.0f);

    // Values the file does not name are the parameter defaults.
    const auto& lower = presetNamed (processor, "Lower Case");
    for (int i = 0; i < numSoundParameters; ++i)
        expectNearlyEqual (lower.values[static_cast<size_t> (i)], i == ParamIndex::tone ? 5000.0f : defaultOf (i),
                           parameterId (i));
    EXPECT_EQ (presetNamed (processor, "My Kick").values[ParamIndex::fend], 50.0f);

    const auto& children = presetNamed (processor, "Children").values;
    EXPECT_EQ (children[ParamIndex::drive], 0.75f);
    EXPECT_EQ (children[ParamIndex::click], 0.0f);
    EXPECT_EQ (children[ParamIndex::subosc], 0.0f);
    EXPECT_EQ (children[ParamIndex::tone], 0.0f);
    EXPECT_EQ (children[ParamIndex::fend], 0.0f); // beyond a float's range
    expectNearlyEqual (children[ParamIndex::fstart], defaultOf (ParamIndex::fstart), "fstart");
}

TEST_F (UserPresets, OfTwoFilesNamingOnePresetTheFirstListedWins)
{
    writePresetFile ("one.xml", "<OSTK name=\"Twin\"><p id=\"tone\" v=\"1000\"/></OSTK>");
    writePresetFile ("two.xml", "<OSTK name=\"Twin\"><p id=\"tone\" v=\"2000\"/></OSTK>");
    const auto first = findUserPresetFiles()[0].getFileName();

    KickProcessor processor;
    EXPECT_EQ (userPresetNames (processor), std::vector<juce::String> { "Twin" });
    EXPECT_EQ (presetNamed (processor, "Twin").values[ParamIndex::tone], first == "one.xml" ? 1000.0f : 2000.0f);
}

TEST_F (UserPresets, SavingUnderAFactoryNameAddsANumberedUserPresetAndMakesItCurrent)
{
    KickProcessor processor;
    setValue (processor, "fstart", 1500.0f);
    EXPECT_TRUE (processor.getPresetSession().isPresetNameTaken()); // the current preset is a factory one

    processor.getPresetSession().saveCurrentAsUserPreset();

    EXPECT_EQ (processor.getCurrentProgram(), numFactoryPresets);
    EXPECT_EQ (processor.getProgramName (numFactoryPresets), "Acid Cellar 2");
    EXPECT_EQ (processor.getPresetSession().getPresetDisplayName(), "Acid Cellar 2");
    EXPECT_FALSE (processor.getPresetSession().isPresetNameTaken());
    EXPECT_NEAR (valueOf (processor, "fstart"), 1500.0f, 0.01f); // the sound is untouched
    EXPECT_NEAR (presetNamed (processor, "Acid Cellar 2").values[ParamIndex::fstart], 1500.0f, 0.01f);
    EXPECT_TRUE (presetFile ("Acid Cellar 2.xml").existsAsFile());

    // With the user preset current, saving updates it; asking for the factory name again
    // numbers on.
    processor.getPresetSession().saveCurrentAsUserPreset();
    EXPECT_EQ (userPresetNames (processor), std::vector<juce::String> { "Acid Cellar 2" });
    saveAs (processor, "Acid Cellar");
    EXPECT_EQ (userPresetNames (processor), (std::vector<juce::String> { "Acid Cellar 2", "Acid Cellar 3" }));
    EXPECT_EQ (processor.getCurrentProgram(), numFactoryPresets + 1);
    EXPECT_TRUE (processor.getPresetSession().getPendingPresetName().isEmpty());
}

TEST_F (UserPresets, FileHoldsTheNameAndEverySoundValueInOrder)
{
    KickProcessor processor;
    setValue (processor, "distmode", 3.0f);
    setValue (processor, "topidx", 12.0f);
    saveAs (processor, "Format");

    const auto text = presetFile ("Format.xml").loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "OSTK");
    EXPECT_EQ (xml->getStringAttribute ("name"), "Format");
    ASSERT_EQ (xml->getNumChildElements(), numSoundParameters);
    for (int i = 0; i < numSoundParameters; ++i)
    {
        const auto* child = xml->getChildElement (i);
        EXPECT_EQ (child->getTagName(), "p");
        EXPECT_EQ (child->getStringAttribute ("id"), parameterId (i));
        EXPECT_EQ (static_cast<float> (child->getDoubleAttribute ("v")), valueOf (processor, parameterId (i)))
            << parameterId (i);
    }
    const std::map<juce::String, juce::String> written {
        { "distmode", "3.0" }, { "topidx", "12.0" }, { "subamt", "1.0" }, { "toplevel", "0.4000000059604645" }
    };
    for (const auto& [id, v] : written)
        EXPECT_EQ (xml->getChildByAttribute ("id", id)->getStringAttribute ("v"), v) << id;
}

// Files written before velocity and key tracking existed name neither: they play with both
// off, whatever the instance had, and also when they turn up while it runs.
TEST_F (UserPresets, AFileWithoutTheNewerParametersPlaysThemAtTheirDefaults)
{
    juce::String oldFile ("<?xml version=\"1.0\"?><OSTK name=\"Old Kick\">");
    for (int i = 0; i < ParamIndex::velsens; ++i)
        oldFile << "<p id=\"" << parameterId (i) << "\" v=\"" << juce::String (defaultOf (i)) << "\"/>";
    oldFile << "</OSTK>";
    writePresetFile ("Old Kick.xml", oldFile);

    KickProcessor processor;
    writePresetFile ("Old Kick 2.xml", oldFile.replace ("Old Kick", "Old Kick 2"));
    for (const auto* name : { "Old Kick", "Old Kick 2" })
    {
        setValue (processor, "velsens", 0.8f);
        setValue (processor, "keytrack", 1.0f);
        processor.getPresetSession().refreshUserPresets();
        processor.getPresetSession().selectPreset (
            processor.getPresetSession().getPresetManager().findPresetIndex (name));
        EXPECT_EQ (processor.getPresetSession().getPresetDisplayName(), name);
        EXPECT_EQ (valueOf (processor, "velsens"), 0.0f) << name;
        EXPECT_EQ (valueOf (processor, "keytrack"), 0.0f) << name;
    }
}

TEST_F (UserPresets, SavingTwiceUnderANewNameUpdatesTheSamePresetAndFile)
{
    KickProcessor processor;
    saveAs (processor, "  Thud ");
    ASSERT_EQ (userPresetNames (processor), std::vector<juce::String> { "Thud" });

    setValue (processor, "tone", 3000.0f);
    processor.getPresetSession().setPendingPresetName ("Thud");
    EXPECT_FALSE (processor.getPresetSession().isPresetNameTaken());
    processor.getPresetSession().saveCurrentAsUserPreset();

    EXPECT_EQ (userPresetNames (processor), std::vector<juce::String> { "Thud" });
    EXPECT_EQ (processor.getCurrentProgram(), numFactoryPresets);
    EXPECT_NEAR (presetNamed (processor, "Thud").values[ParamIndex::tone], 3000.0f, 0.1f);

    KickProcessor restarted;
    EXPECT_NEAR (presetNamed (restarted, "Thud").values[ParamIndex::tone], 3000.0f, 0.1f);
}

TEST_F (UserPresets, NameQueriesFollowThePendingNameAndTheCurrentPreset)
{
    KickProcessor processor;
    saveAs (processor, "Thud");

    struct Case
    {
        const char* pending;
        bool taken;
        const char* shown;
    };
    const Case cases[] { { "", false, "Thud" },
                         { "Thud", false, "Thud" },
                         { "Purple Bass", true, "Purple Bass" },
                         { "Brand New", false, "Brand New" } };
    for (const auto& c : cases)
    {
        processor.getPresetSession().setPendingPresetName (c.pending);
        EXPECT_EQ (processor.getPresetSession().isPresetNameTaken(), c.taken) << c.pending;
        EXPECT_EQ (processor.getPresetSession().getPresetDisplayName(), c.shown) << c.pending;
    }

    processor.getPresetSession().selectPreset (3);
    EXPECT_EQ (processor.getPresetSession().getPresetDisplayName(), processor.getProgramName (3));
    EXPECT_TRUE (processor.getPresetSession().isPresetNameTaken());
}

TEST_F (UserPresets, BlankNamesAreStoredAsUserKick)
{
    KickProcessor processor;
    saveAs (processor, "   ");
    EXPECT_EQ (userPresetNames (processor), std::vector<juce::String> { "User Kick" });
    EXPECT_TRUE (presetFile ("User Kick.xml").existsAsFile());
}

TEST (UserPresetFileNames, NamesBecomeFileNamesInsideTheFolder)
{
    const std::pair<const char*, const char*> cases[] {
        { "Thud", "Thud.xml" },
        { "A/B", "AB.xml" },
        { "../x", "x.xml" },
        { "/etc/x", "etcx.xml" },
        { "..\\..\\x", "x.xml" },
        { "..", "Untitled.xml" },
        { "???", "Untitled.xml" },
        { ".hidden", "hidden.xml" },
        { "Tab\tand\nline", "Tabandline.xml" },
        { "CON", "_CON.xml" },
        { "nul.kick", "_nul.kick.xml" },
        { "Console", "Console.xml" },
        { "Kick v1.5", "Kick v1.5.xml" },
    };
    for (const auto& [name, fileName] : cases)
        EXPECT_EQ (userPresetFileName (name), fileName) << name;

    EXPECT_EQ (userPresetFileName (juce::String::repeatedString ("k", 300)).length(), 128 + 4);
}

TEST_F (UserPresets, UnsafeNamesAreSavedInsideTheFolderAndReloadUnderTheirRealNames)
{
    const juce::StringArray names { "../escape", "/etc/ostrada-escape", "..", ".hidden", "CON" };
    {
        KickProcessor processor;
        for (const auto& name : names)
            saveAs (processor, name);
        EXPECT_EQ (userPresetNames (processor), std::vector<juce::String> (names.begin(), names.end()));
    }

    for (const auto& file : home.home.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
        EXPECT_EQ (file.getParentDirectory(), home.presetFolder()) << file.getFullPathName();
    EXPECT_FALSE (juce::File ("/etc/ostrada-escape.xml").exists());

    KickProcessor restarted;
    auto reloaded = userPresetNames (restarted);
    std::sort (reloaded.begin(), reloaded.end());
    auto expected = std::vector<juce::String> (names.begin(), names.end());
    std::sort (expected.begin(), expected.end());
    EXPECT_EQ (reloaded, expected);
}

// Names that clean up to one file name each keep a file of their own, so all of them are
// there after a restart; saving one again still rewrites its own file.
TEST_F (UserPresets, NamesThatCleanUpAlikeAllSurviveARestart)
{
    const juce::StringArray names { "..", "///", "Untitled", "#Kick", ", Kick", "Kick", "A/B", "AB", "Solo" };
    const auto toneFor = [&] (const juce::String& name)
    { return name == "#Kick" ? 5000.0f : 1000.0f + 100.0f * static_cast<float> (names.indexOf (name)); };
    {
        KickProcessor processor;
        // Saved by another instance since this one started: "Solo" must not replace it.
        writePresetFile ("Solo.xml", "<OSTK name=\"Solo?\"><p id=\"tone\" v=\"4000\"/></OSTK>");

        for (const auto& name : names)
        {
            setValue (processor, "tone", name == "#Kick" ? 2000.0f : toneFor (name));
            saveAs (processor, name);
        }
        setValue (processor, "tone", toneFor ("#Kick"));
        saveAs (processor, "#Kick"); // updates that preset and its file
        EXPECT_EQ (userPresetNames (processor), std::vector<juce::String> (names.begin(), names.end()));
    }
    EXPECT_EQ (findUserPresetFiles().size(), names.size() + 1);

    KickProcessor restarted;
    auto reloaded = userPresetNames (restarted);
    std::sort (reloaded.begin(), reloaded.end());
    auto expected = std::vector<juce::String> (names.begin(), names.end());
    expected.push_back ("Solo?");
    std::sort (expected.begin(), expected.end());
    ASSERT_EQ (reloaded, expected);
    for (const auto& name : names)
        EXPECT_NEAR (presetNamed (restarted, name).values[ParamIndex::tone], toneFor (name), 0.1f) << name;
    EXPECT_EQ (presetNamed (restarted, "Solo?").values[ParamIndex::tone], 4000.0f);
}

// A preset read from a file of another name (renamed by hand, or numbered) is saved back
// into that file: a second file of the same preset could win the next listing.
TEST_F (UserPresets, SavingAListedPresetRewritesTheFileItCameFrom)
{
    writePresetFile ("renamed by hand.xml", "<OSTK name=\"Bar\"><p id=\"tone\" v=\"1000\"/></OSTK>");
    {
        KickProcessor processor;
        setValue (processor, "tone", 3000.0f);
        saveAs (processor, "Bar");
    }
    ASSERT_EQ (findUserPresetFiles().size(), 1);

    KickProcessor restarted;
    EXPECT_NEAR (presetNamed (restarted, "Bar").values[ParamIndex::tone], 3000.0f, 0.1f);
}

TEST_F (UserPresets, AFailedWriteKeepsThePresetForThisInstance)
{
    // A file where the folder should be: the folder cannot be created.
    home.documents().createDirectory();
    ASSERT_TRUE (home.documents().getChildFile ("Ostrada").replaceWithText ("in the way"));

    KickProcessor processor;
    saveAs (processor, "Unwritten");

    EXPECT_EQ (userPresetNames (processor), std::vector<juce::String> { "Unwritten" });
    EXPECT_EQ (processor.getCurrentProgram(), numFactoryPresets);
    EXPECT_EQ (home.documents().getChildFile ("Ostrada").loadFileAsString(), "in the way");
}

// Files no preset could be: each is skipped without hanging the instance that lists the
// folder or taking the memory the file claims, and the good presets beside them load.
TEST_F (UserPresets, HarmfulFilesAreSkipped)
{
    writePresetFile ("Fine.xml", "<!-- kept by hand --><OSTK name=\"Fine\"><p id=\"fend\" v=\"50\"/></OSTK>");
    writePresetFile ("deep.xml", "<OSTK name=\"Deep\">" + juce::String::repeatedString ("<p>", 200000));
    writePresetFile ("entities.xml", "<!DOCTYPE OSTK [<!ENTITY a \"&a;&a;\">]><OSTK name=\"&a;\"/>");
    writePresetFile ("device.xml", "<!DOCTYPE OSTK SYSTEM \"/dev/zero\"><OSTK name=\"&z;\"/>");
    writePresetFile ("instruction.xml", "<OSTK name=\"Instruction\"><?x?>text</OSTK>");
    writePresetFile ("huge.xml", "<OSTK name=\"Huge\" note=\"" + juce::String::repeatedString ("x", 4 << 20) + "\"/>");
    ASSERT_TRUE (presetFile ("mark only.xml").replaceWithData ("\xef\xbb\xbf", 3)); // nothing after a UTF-8 mark
#if ! JUCE_WINDOWS // Windows file systems have no named pipes.
    const auto fifo = presetFile ("pipe.xml");
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
#endif

    KickProcessor processor;
    EXPECT_EQ (userPresetNames (processor), std::vector<juce::String> { "Fine" });
    EXPECT_EQ (presetNamed (processor, "Fine").values[ParamIndex::fend], 50.0f);
}

TEST_F (UserPresets, AFolderThatCannotBeReadListsOnlyTheFactoryPresets)
{
    writePresetFile ("Hidden.xml", "<OSTK name=\"Hidden\"/>");
    const auto folder = home.presetFolder();

    // Permissions do not bind the superuser, who runs the build server. Windows has no such
    // mode bits: chmod sets only the read-only flag, which does not stop reading.
#if ! JUCE_WINDOWS
    if (geteuid() != 0)
    {
        ASSERT_EQ (chmod (folder.getFullPathName().toRawUTF8(), 0), 0);
        {
            KickProcessor processor;
            EXPECT_EQ (processor.getNumPrograms(), numFactoryPresets);
            EXPECT_EQ (processor.getProgramName (0), "Acid Cellar");
        }
        chmod (folder.getFullPathName().toRawUTF8(), 0700);
    }
#endif

    // A file where the folder should be.
    folder.deleteRecursively();
    ASSERT_TRUE (folder.replaceWithText ("<OSTK name=\"Not A Folder\"/>"));
    KickProcessor processor;
    EXPECT_EQ (processor.getNumPrograms(), numFactoryPresets);
}

namespace
{
juce::MemoryBlock stateOf (KickProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// Every file of the user preset folder with its text, to see what a save wrote.
std::map<juce::String, juce::String> folderContents()
{
    std::map<juce::String, juce::String> contents;
    for (const auto& file : findUserPresetFiles())
        contents[file.getFileName()] = file.loadFileAsString();
    return contents;
}
} // namespace

// A host project or a standalone session reopened after presets were added to the folder (or
// listed in another order) restores the preset it was saved with, by name; one that is gone
// is shown as missing, and saving writes that preset again, never the one at its old number.
TEST_F (UserPresets, ARestoredStateNamesThePresetItWasSavedWithWhateverTheFolderHoldsNow)
{
    writePresetFile ("Kick A.xml",
                     "<OSTK name=\"Kick A\"><p id=\"fstart\" v=\"164\"/><p id=\"tdecay\" v=\"212\"/></OSTK>");
    writePresetFile ("Kick B.xml",
                     "<OSTK name=\"Kick B\"><p id=\"fstart\" v=\"71\"/><p id=\"tdecay\" v=\"1999\"/></OSTK>");
    juce::MemoryBlock saved;
    {
        KickProcessor session;
        session.getPresetSession().selectPreset (
            session.getPresetSession().getPresetManager().findPresetIndex ("Kick A"));
        setValue (session, "drive", 0.25f); // edited after choosing it
        saved = stateOf (session);
    }

    // Files that list before and after the saved one.
    for (const auto* name : { "Kick 0", "Kick 1", "Kick C", "Aaa" })
        writePresetFile (juce::String (name) + ".xml",
                         "<OSTK name=\"" + juce::String (name) + "\"><p id=\"fstart\" v=\"500\"/></OSTK>");
    {
        KickProcessor reopened;
        reopened.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
        const auto& presets = reopened.getPresetSession().getPresetManager();
        EXPECT_EQ (reopened.getCurrentProgram(), presets.findPresetIndex ("Kick A"));
        EXPECT_EQ (reopened.getPresetSession().getPresetDisplayName(), "Kick A");
        EXPECT_FALSE (reopened.getPresetSession().isCurrentPresetMissing());
        EXPECT_NEAR (valueOf (reopened, "fstart"), 164.0f, 0.01f);

        const auto before = folderContents();
        reopened.getPresetSession().saveCurrentAsUserPreset();
        auto after = folderContents();
        EXPECT_NEAR (presetNamed (reopened, "Kick A").values[ParamIndex::drive], 0.25f, 1.0e-6f);
        after.erase ("Kick A.xml");
        auto others = before;
        others.erase ("Kick A.xml");
        EXPECT_EQ (after, others) << "a save wrote another preset's file";
    }

    // The preset is gone: the sound stays, the screen names it as missing, and a save writes it
    // again under its own name.
    ASSERT_TRUE (presetFile ("Kick A.xml").deleteFile());
    {
        KickProcessor reopened;
        reopened.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
        EXPECT_TRUE (reopened.getPresetSession().isCurrentPresetMissing());
        EXPECT_EQ (reopened.getPresetSession().getPresetDisplayName(), "Kick A");
        EXPECT_NEAR (valueOf (reopened, "fstart"), 164.0f, 0.01f);

        // Saved again as it is, a state still names the missing preset.
        KickProcessor again;
        const auto resaved = stateOf (reopened);
        again.setStateInformation (resaved.getData(), static_cast<int> (resaved.getSize()));
        EXPECT_EQ (again.getPresetSession().getPresetDisplayName(), "Kick A");
        EXPECT_TRUE (again.getPresetSession().isCurrentPresetMissing());

        const auto before = folderContents();
        reopened.getPresetSession().saveCurrentAsUserPreset();
        auto after = folderContents();
        ASSERT_EQ (after.count ("Kick A.xml"), 1u);
        EXPECT_FALSE (reopened.getPresetSession().isCurrentPresetMissing());
        EXPECT_EQ (reopened.getPresetSession().getPresetDisplayName(), "Kick A");
        EXPECT_NEAR (presetNamed (reopened, "Kick A").values[ParamIndex::fstart], 164.0f, 0.01f);
        after.erase ("Kick A.xml");
        EXPECT_EQ (after, before) << "a save wrote another preset's file";
    }

    // A factory preset is stored by its index alone, as before; so is a block written before
    // names were kept, which restores its index as it always did.
    {
        KickProcessor session;
        session.getPresetSession().selectPreset (42);
        const auto block = stateOf (session);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), static_cast<int> (block.getSize()));
        ASSERT_NE (xml, nullptr);
        EXPECT_FALSE (xml->hasAttribute ("presetName"));

        auto old = juce::AudioProcessor::getXmlFromBinary (saved.getData(), static_cast<int> (saved.getSize()));
        ASSERT_NE (old, nullptr);
        old->removeAttribute ("presetName");
        old->setAttribute ("presetIndex", numFactoryPresets + 2);
        juce::MemoryBlock oldBlock;
        juce::AudioProcessor::copyXmlToBinary (*old, oldBlock);
        KickProcessor reopened;
        reopened.setStateInformation (oldBlock.getData(), static_cast<int> (oldBlock.getSize()));
        EXPECT_EQ (reopened.getCurrentProgram(), numFactoryPresets + 2);
        EXPECT_FALSE (reopened.getPresetSession().isCurrentPresetMissing());
    }
}

// Presets saved by another instance or by the renderer while this one runs are listed when
// the menu opens, after those it lists, so the current preset keeps its number; a listed
// preset takes the values its file holds now.
TEST_F (UserPresets, RefreshingListsPresetsSavedElsewhereWithoutMovingTheCurrentOne)
{
    writePresetFile ("Middle.xml", "<OSTK name=\"Middle\"><p id=\"tone\" v=\"1000\"/></OSTK>");
    KickProcessor processor;
    const auto middle = processor.getPresetSession().getPresetManager().findPresetIndex ("Middle");
    processor.getPresetSession().selectPreset (middle);
    const auto toneBefore = valueOf (processor, "tone");

    {
        KickProcessor other;
        setValue (other, "tone", 2000.0f);
        saveAs (other, "Middle");
        saveAs (other, "Aardvark"); // lists before Middle by name
    }
    processor.getPresetSession().refreshUserPresets();

    EXPECT_EQ (userPresetNames (processor), (std::vector<juce::String> { "Middle", "Aardvark" }));
    EXPECT_EQ (processor.getCurrentProgram(), middle);
    EXPECT_EQ (processor.getPresetSession().getPresetDisplayName(), "Middle");
    EXPECT_EQ (valueOf (processor, "tone"), toneBefore) << "the sound changes only when a preset is chosen";
    EXPECT_NEAR (presetNamed (processor, "Middle").values[ParamIndex::tone], 2000.0f, 0.1f);

    // A preset that went missing and is back becomes current again.
    ASSERT_TRUE (presetFile ("Middle.xml").moveFileTo (home.documents().getChildFile ("away.xml")));
    const auto saved = stateOf (processor);
    KickProcessor reopened;
    reopened.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    ASSERT_TRUE (reopened.getPresetSession().isCurrentPresetMissing());
    ASSERT_TRUE (home.documents().getChildFile ("away.xml").moveFileTo (presetFile ("Middle.xml")));
    reopened.getPresetSession().refreshUserPresets();
    EXPECT_FALSE (reopened.getPresetSession().isCurrentPresetMissing());
    EXPECT_EQ (reopened.getPresetSession().getPresetDisplayName(), "Middle");
    EXPECT_EQ (reopened.getCurrentProgram(), reopened.getPresetSession().getPresetManager().findPresetIndex ("Middle"));
}

// Every instance lists the folder alike, whatever order the file system gives.
TEST_F (UserPresets, PresetsAreListedInTheNaturalOrderOfTheirFileNames)
{
    for (const auto* name : { "Kick 10", "kick 9", "Kick 2", "Bass" })
        writePresetFile (juce::String (name) + ".xml", "<OSTK name=\"" + juce::String (name) + "\"/>");
    KickProcessor processor;
    EXPECT_EQ (userPresetNames (processor), (std::vector<juce::String> { "Bass", "Kick 2", "kick 9", "Kick 10" }));
}
