#pragma once

#include <gtest/gtest.h>

#include "MessagePump.h"
#include "editor/KickEditor.h"
#include "editor/KickPanel.h"
#include "editor/ScreenComponent.h"
#include "ProcessorAccess.h"
#include "plugin/KickProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <utility>

// Driving the real editor: windows on the (virtual) display, the real message loop, and
// input delivered through the window's peer the way the windowing system delivers it.
namespace editortest
{
using messagepump::pumpMessages;
using messagepump::pumpPendingMessages;
using messagepump::pumpTicks;
using messagepump::pumpUntil;

inline void setParameter (KickProcessor& processor, const char* id, float plainValue)
{
    auto* parameter = processor.getParameterTree().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

inline float parameterValue (KickProcessor& processor, const char* id)
{
    return processor.getParameterTree().getRawParameterValue (id)->load();
}

// Runs the message loop until the preview the screen asked for last is shown.
inline bool waitForPreview (const ScreenComponent& screen)
{
    return pumpUntil ([&screen] { return ! screen.isPreviewPending(); }, 20000);
}

// A processor with its editor open in a window.
struct OpenEditor
{
    OpenEditor()
    {
        processor.setRateAndBufferSizeDetails (44100.0, 512);
        processor.prepareToPlay (44100.0, 512);
        show();
    }

    ~OpenEditor()
    {
        editor.reset();
        pumpPendingMessages(); // the deletions and calls the editor left behind
    }

    // A new editor in a window. Without a window manager the window is mapped at once; what
    // it still needs is the panel's posted grab of the keyboard focus.
    void show()
    {
        editor.reset (dynamic_cast<KickEditor*> (processor.createEditor()));
        editor->setTopLeftPosition (100, 100);
        editor->addToDesktop (0);
        editor->setVisible (true);
        pumpPendingMessages();
    }

    KickPanel& panel() const { return *dynamic_cast<KickPanel*> (editor->getChildComponent (0)); }

    template <typename ComponentType = juce::Component>
    ComponentType& find (const juce::String& componentId) const
    {
        auto* found = dynamic_cast<ComponentType*> (panel().findChildWithID (componentId));
        if (found == nullptr)
            throw std::runtime_error (("no component " + componentId).toStdString());
        return *found;
    }

    juce::ComponentPeer& peer() const { return *editor->getPeer(); }

    // Mouse input at a point of `target`, through the window.
    void mouse (juce::Component& target, juce::Point<float> local, juce::ModifierKeys buttons) const
    {
        const auto inPeer = peer().globalToLocal (target.localPointToGlobal (local));
        eventTime += 20;
        peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, buttons,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 eventTime);
    }

    void press (juce::Component& target, juce::Point<float> local,
                juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier) const
    {
        mouse (target, local, {});
        mouse (target, local, button);
    }

    void release (juce::Component& target, juce::Point<float> local) const { mouse (target, local, {}); }

    void click (juce::Component& target, juce::Point<float> local,
                juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier) const
    {
        press (target, local, button);
        release (target, local);
    }

    void doubleClick (juce::Component& target, juce::Point<float> local) const
    {
        click (target, local);
        click (target, local);
    }

    bool key (const juce::KeyPress& k) const { return peer().handleKeyPress (k); }

    void type (const juce::String& text) const
    {
        for (auto c : text)
            key (juce::KeyPress (static_cast<int> (c), {}, c));
    }

    KickProcessor processor;
    std::unique_ptr<KickEditor> editor;
    mutable juce::int64 eventTime = juce::Time::currentTimeMillis();
};

// What a component draws, at its own size.
inline juce::Image snapshot (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}

inline float brightness (juce::Colour c)
{
    return c.getBrightness();
}
// The popup menu window JUCE shows on the desktop, if one is open.
inline juce::Component* visibleMenuWindow()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c->getName() == "menu" && c->isVisible())
            return c;
    return nullptr;
}

// The file chooser JUCE shows on the desktop, if one is open.
inline juce::FileChooserDialogBox* visibleChooser()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* box = dynamic_cast<juce::FileChooserDialogBox*> (desktop.getComponent (i));
            box != nullptr && box->isVisible())
            return box;
    return nullptr;
}

// The first component below root of that type for which matches holds (any, without it).
template <typename ComponentType>
ComponentType* findDescendant (juce::Component& root, std::function<bool (ComponentType&)> matches = {})
{
    for (auto* child : root.getChildren())
    {
        if (auto* found = dynamic_cast<ComponentType*> (child); found != nullptr && (! matches || matches (*found)))
            return found;
        if (auto* found = findDescendant<ComponentType> (*child, matches))
            return found;
    }
    return nullptr;
}
} // namespace editortest
