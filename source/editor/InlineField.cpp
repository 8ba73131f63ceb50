#include "InlineField.h"

InlineField::~InlineField()
{
    // An open field must not report its focus loss to a host that is going away.
    if (field != nullptr)
        field->onFocusLost = nullptr;
}

void InlineField::open (std::unique_ptr<juce::TextEditor> editor, juce::Rectangle<int> area,
                        std::function<void (const juce::String&)> onCommit)
{
    close (false);
    field = std::move (editor);
    commitText = std::move (onCommit);

    host.addAndMakeVisible (*field);
    field->setBounds (area);
    field->onReturnKey = [this] { close (true); };
    field->onEscapeKey = [this] { close (false); };
    field->onFocusLost = [this] { close (true); };
    if (field->isShowing())
        field->grabKeyboardFocus();
}

void InlineField::close (bool commit)
{
    if (field == nullptr)
        return;

    // The field asks for its own removal from inside its callbacks, so it is deleted later.
    std::shared_ptr<juce::TextEditor> closing (std::move (field));
    const auto text = closing->getText();
    closing->onReturnKey = nullptr;
    closing->onEscapeKey = nullptr;
    closing->onFocusLost = nullptr;
    host.removeChildComponent (closing.get());
    juce::MessageManager::callAsync ([closing] {});

    const auto onCommit = std::move (commitText);
    commitText = nullptr;
    if (commit && onCommit != nullptr)
        onCommit (text);

    if (returnFocus != nullptr)
        returnFocus();
    else if (auto* parent = host.getParentComponent())
        parent->grabKeyboardFocus();
}
