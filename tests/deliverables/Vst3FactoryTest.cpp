#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

// The SDK's headers are not written for our warning flags.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow")
#include <pluginterfaces/base/ipluginbase.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <dlfcn.h>

#include <cstdint>
#include <string>
#include <vector>

// The built VST3 module as a host first meets it: loaded, entered and asked for its factory
// through the VST3 interfaces alone, with no hosting framework in between.
namespace
{
struct FactoryClass
{
    std::string category, name, id; // the class ID as 32 hex digits, the words big-endian
};

bool operator== (const FactoryClass& a, const FactoryClass& b)
{
    return a.category == b.category && a.name == b.name && a.id == b.id;
}

void PrintTo (const FactoryClass& c, std::ostream* os)
{
    *os << c.category << " / " << c.name << " / " << c.id;
}

std::string hexOf (const Steinberg::TUID id)
{
    return juce::String::toHexString (id, sizeof (Steinberg::TUID), 0).toUpperCase().toStdString();
}

// JUCE's class IDs: a fixed pair of words for the kind of class, then the manufacturer and
// plug-in codes ("Crvn", "Ostk").
std::string juceClassId (const char* kindWords)
{
    return std::string ("ABCDEF01") + kindWords + "4372766E" + "4F73746B";
}

struct Module
{
    Module()
    {
        handle = dlopen (OSTRADA_VST3_MODULE, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            return;
        using Entry = bool (*) (void*);
        using GetFactory = Steinberg::IPluginFactory* (*) ();
        auto* entry = reinterpret_cast<Entry> (dlsym (handle, "ModuleEntry"));
        auto* getFactory = reinterpret_cast<GetFactory> (dlsym (handle, "GetPluginFactory"));
        entered = entry != nullptr && entry (handle);
        if (entered && getFactory != nullptr)
            factory = getFactory();
    }

    ~Module()
    {
        if (factory != nullptr)
            factory->release();
        using Exit = bool (*)();
        if (auto* exit = handle != nullptr ? reinterpret_cast<Exit> (dlsym (handle, "ModuleExit")) : nullptr;
            entered && exit != nullptr)
            exit();
        if (handle != nullptr)
            dlclose (handle);
    }

    std::vector<FactoryClass> classes() const
    {
        std::vector<FactoryClass> found;
        for (Steinberg::int32 i = 0; i < factory->countClasses(); ++i)
        {
            Steinberg::PClassInfo info {};
            if (factory->getClassInfo (i, &info) == Steinberg::kResultOk)
                found.push_back ({ info.category, info.name, hexOf (info.cid) });
        }
        return found;
    }

    void* handle = nullptr;
    bool entered = false;
    Steinberg::IPluginFactory* factory = nullptr;
};
} // namespace

TEST (Vst3Module, FactoryNamesTheVendorAndListsJucesClasses)
{
    const Module module;
    ASSERT_NE (module.factory, nullptr) << dlerror();

    Steinberg::PFactoryInfo info {};
    ASSERT_EQ (module.factory->getFactoryInfo (&info), Steinberg::kResultOk);
    EXPECT_STREQ (info.vendor, "Corvane Audio");
    EXPECT_STREQ (info.url, "");
    EXPECT_STREQ (info.email, "");
    EXPECT_EQ (info.flags, Steinberg::PFactoryInfo::kUnicode);

    std::vector<FactoryClass> expected { { "Audio Module Class", "Ostrada", juceClassId ("9182FAEB") },
                                         { "Component Controller Class", "Ostrada", juceClassId ("1234ABCD") } };
#if JUCE_MAJOR_VERSION >= 8
    // The class a host asks which older plug-ins this one may stand in for: JUCE 8's client
    // registers it, JUCE 7's has none.
    expected.push_back ({ "Plugin Compatibility Class", "Ostrada", juceClassId ("C0DEF00D") });
#endif
    const auto classes = module.classes();
    EXPECT_EQ (classes, expected);

    // JUCE 8 also writes the module's information into the bundle, where a host's scan reads
    // it without loading the module: it must tell the same.
    const auto moduleInfo = juce::File (OSTRADA_VST3_MODULE)
                                .getParentDirectory()
                                .getSiblingFile ("Resources")
                                .getChildFile ("moduleinfo.json");
    if (! moduleInfo.existsAsFile())
        return;
    const auto json = juce::JSON::parse (moduleInfo);
    EXPECT_EQ (json["Factory Info"]["Vendor"].toString(), "Corvane Audio");
    std::vector<FactoryClass> listed;
    if (const auto* array = json["Classes"].getArray())
        for (const auto& c : *array)
            listed.push_back ({ c["Category"].toString().toStdString(), c["Name"].toString().toStdString(),
                                c["CID"].toString().toUpperCase().toStdString() });
    EXPECT_EQ (listed, classes);
}
