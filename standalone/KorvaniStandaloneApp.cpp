// The Standalone app's own application: the practice window in place of the
// framework's default one (JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP).
#include "PracticeWindow.h"

class KorvaniStandaloneApp : public juce::JUCEApplication
{
public:
    // Only sets where the settings file lives; ApplicationProperties opens it later, the first
    // time initialise asks for the user settings.
    KorvaniStandaloneApp()
    {
        // The framework's own settings file ("~/.config/Korvani.settings").
        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationName();
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
        options.folderName = "~/.config";
        properties.setStorageParameters (options);
    }

    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        // The window keeps a reference to these user settings, so properties is declared before
        // window and is therefore destroyed after it.
        window = std::make_unique<PracticeWindow> (getApplicationName(), *properties.getUserSettings());
        window->setVisible (true);
        window->toFront (true);
        if (auto* content = window->getContentComponent())
            content->grabKeyboardFocus();
    }

    void shutdown() override
    {
        // The window goes first so that whatever it writes to the settings while being torn down
        // is part of what saveIfNeeded writes.
        window = nullptr;
        properties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        // A quit from the system skips the window's close button, so the plug-in's state is saved
        // here before quitting.
        if (window != nullptr)
            window->savePluginState();
        quit();
    }

private:
    juce::ApplicationProperties properties;
    std::unique_ptr<PracticeWindow> window;
};

JUCE_CREATE_APPLICATION_DEFINE (KorvaniStandaloneApp)
