#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// A text field laid over part of a component for one entry: Return or a loss of focus
// commits its text, Escape drops it. Either way the field goes and the keyboard focus goes
// back (by default to the host's parent). At most one field is open per InlineField.
class InlineField
{
public:
    explicit InlineField (juce::Component& owner, std::function<void()> focusAfterClosing = nullptr)
        : host (owner),
          returnFocus (std::move (focusAfterClosing))
    {
    }
    ~InlineField();

    // Closes an open field without committing it, then shows `editor` over `area` of the host
    // with the keyboard focus. `onCommit` receives the text when the entry is committed.
    void open (std::unique_ptr<juce::TextEditor> editor, juce::Rectangle<int> area,
               std::function<void (const juce::String&)> onCommit);
    void close (bool commit);

    juce::TextEditor* get() const noexcept { return field.get(); }

private:
    juce::Component& host;
    const std::function<void()> returnFocus;
    std::unique_ptr<juce::TextEditor> field;
    std::function<void (const juce::String&)> commitText;

    JUCE_DECLARE_NON_COPYABLE (InlineField)
};
