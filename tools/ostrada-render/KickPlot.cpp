#include "KickPlot.h"

#include "editor/KickGraph.h"
#include "editor/Palette.h"
#include "editor/ScreenComponent.h"
#include "editor/ScreenPreview.h"
#include "plugin/KickProcessor.h"

juce::Image drawKickPlot (KickProcessor& processor)
{
    constexpr int scale = 2;
    constexpr int margin = 6; // the screen's ground around the graph, as on the screen

    ScreenPreview preview;
    auto& parameters = processor.getParameterTree();
    renderScreenPreview (parameters, processor.getLayers(), preview);
    KickGraph graph (parameters, processor.getLayers(), preview);
    const auto plot = ScreenComponent::graphArea();
    graph.setPlotArea (plot);

    // The graph draws in the screen's coordinates.
    const auto area = plot.expanded (margin);
    juce::Image picture (juce::Image::RGB, area.getWidth() * scale, area.getHeight() * scale, false);
    juce::Graphics g (picture);
    g.addTransform (
        juce::AffineTransform::translation (static_cast<float> (-area.getX()), static_cast<float> (-area.getY()))
            .scaled (static_cast<float> (scale)));
    g.fillAll (palette::screenLight);
    graph.paint (g);
    return picture;
}

juce::MemoryBlock encodePng (const juce::Image& picture)
{
    juce::MemoryBlock png;
    {
        juce::MemoryOutputStream stream (png, false); // trims the block to the bytes on its way out
        juce::PNGImageFormat().writeImageToStream (picture, stream);
    }
    return png;
}
