#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "SoundWatch.h"
#include "engine/OutputChain.h"

#include <array>

// The two-band equaliser's response and handles, below the screen. Dragging a handle sets
// its band's frequency (and gain, except for the cut filters), the wheel sets its Q, and a
// double-click or a right-click steps through its three filter types; a double-click on
// empty space resets both bands. The response comes from the same band design as the
// sound, at 44.1 kHz.
class EqGraph : public juce::Component
{
public:
    explicit EqGraph (juce::AudioProcessorValueTreeState& parameters);
    ~EqGraph() override;

    // Repaints if the sound changed; the panel's ticker calls it every 33 ms.
    void tick();

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;

    // The magnitude of one band in dB at frequency f, with -90 dB as the floor.
    static float bandMagnitudeDb (const BandCoefficients& c, double f, double sampleRate);

    // Where band 0 (low) or 1 (high) draws its handle. A cut filter has no gain, so its
    // handle sits on its own response at the cut frequency.
    juce::Point<float> handlePosition (int band) const;
    // The first band whose handle lies within 14 pixels, or -1.
    int hitTestBand (juce::Point<float> position) const;

    // Maps of the plot: 20 Hz to 20 kHz on a logarithmic axis, -18 to +18 dB.
    float freqToX (float hz) const noexcept;
    float xToFreq (float x) const noexcept;
    float dbToY (float db) const noexcept;
    float yToDb (float y) const noexcept;

    int getDragBand() const noexcept { return dragBand; }
    int getHoverBand() const noexcept { return hoverBand; }

    // Which parameters each band edits (its type's names are the type parameter's), and how
    // its handle is named.
    struct Band
    {
        int type, frequency, gain, q; // parameter indices
        const char* label;
    };
    static const std::array<Band, 2> eqBands;

    // The type that ignores the gain.
    static constexpr int cutType = static_cast<int> (BandType::cut);
    // Every response and handle is worked out at this rate, whatever the host's.
    static constexpr double displayRate = 44100.0;

private:
    float plotWidth() const noexcept;
    float plotHeight() const noexcept;
    float value (int parameterIndex) const;
    int bandType (int band) const;
    BandCoefficients coefficients (int band) const;
    void setValue (int parameterIndex, float plainValue);
    void cycleType (int band);
    void resetBands();

    void paintGrid (juce::Graphics& g, float pw, float ph) const;
    void paintResponse (juce::Graphics& g, float pw, float ph) const;
    void paintHandles (juce::Graphics& g) const;
    void paintInfoLine (juce::Graphics& g, float pw) const;

    juce::AudioProcessorValueTreeState& parameters;
    int dragBand = -1; // stays set after the release, until the next press
    int hoverBand = -1;
    SoundWatch soundWatch { parameters }; // the curve depends on nothing else

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EqGraph)
};
