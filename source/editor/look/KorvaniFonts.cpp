// The window's typeface: six static Montserrat weights compiled into the
// plug-in, each made into a typeface once for the process.
#include "editor/look/KorvaniLookAndFeel.h"

#include "KorvaniBinaryData.h"

namespace
{
    constexpr const char* kFamily = "Montserrat";

    // Style asked for when a style name has no embedded weight of its own.
    constexpr const char* kNearestStyle = "Regular";

    struct EmbeddedWeight
    {
        const char* style;
        const char* resource;   // name of the compiled-in file
    };

    constexpr EmbeddedWeight kEmbeddedWeights[] = {
        { "Regular",   "Montserrat_400Regular_ttf" },
        { "Medium",    "Montserrat_500Medium_ttf" },
        { "SemiBold",  "Montserrat_600SemiBold_ttf" },
        { "Bold",      "Montserrat_700Bold_ttf" },
        { "ExtraBold", "Montserrat_800ExtraBold_ttf" },
        { "Black",     "Montserrat_900Black_ttf" },
    };

    juce::Typeface::Ptr typefaceFromResource (const char* resource)
    {
        int size = 0;
        const auto* data = KorvaniBinaryData::getNamedResource (resource, size);
        if (data == nullptr || size <= 0)
            return {};

        // FreeType keeps its own copy of the bytes. Data it cannot read still
        // gives a typeface object, but one without a family name.
        auto typeface = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
        if (typeface == nullptr || typeface->getName() != kFamily)
            return {};

        return typeface;
    }
}

KorvaniLookAndFeel::FontHolder::FontHolder()
{
    for (const auto& weight : kEmbeddedWeights)
        if (auto typeface = typefaceFromResource (weight.resource))
            memoryTypefaces[weight.style] = typeface;
}

const juce::StringArray& KorvaniLookAndFeel::embeddedStyles()
{
    static const juce::StringArray styles = []
    {
        juce::StringArray names;
        for (const auto& weight : kEmbeddedWeights)
            names.add (weight.style);
        return names;
    }();
    return styles;
}

KorvaniLookAndFeel::FontHolder& KorvaniLookAndFeel::fontHolder()
{
    // Never destroyed: fonts made from it may outlive every window.
    static auto* holder = new FontHolder();
    return *holder;
}

juce::Typeface::Ptr KorvaniLookAndFeel::resolveStyle (const juce::String& style)
{
    auto& holder = fontHolder();
    const juce::ScopedLock lock (holder.lock);

    if (const auto cached = holder.typefaces.find (style); cached != holder.typefaces.end())
        return cached->second;

    const auto embeddedStyle = embeddedStyles().contains (style) ? style : juce::String (kNearestStyle);
    juce::Typeface::Ptr typeface;

    if (const auto embedded = holder.memoryTypefaces.find (embeddedStyle); embedded != holder.memoryTypefaces.end())
        typeface = embedded->second;
    else
        // The platform's own matching, asked directly: going through the look
        // and feel would come back here.
        typeface = juce::Font::getDefaultTypefaceForFont (juce::Font (kFamily, style, 14.0f));

    holder.typefaces[style] = typeface;
    return typeface;
}

juce::Font KorvaniLookAndFeel::montserrat (float height, const juce::String& style)
{
    if (auto typeface = resolveStyle (style))
        return juce::Font (typeface).withHeight (height);

    return juce::Font (kFamily, style, height);
}

juce::Typeface::Ptr KorvaniLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    if (font.getTypefaceName() == kFamily)
        return resolveStyle (font.getTypefaceStyle());

    // The default sans-serif is Montserrat Bold (set in the constructor).
    return LookAndFeel_V4::getTypefaceForFont (font);
}
