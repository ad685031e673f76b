// What an LV2 host reads about the built plug-in before it runs it: the
// description in the bundle, as lilv gives it to jalv, Carla and Ardour, and
// the symbols the binary exports.
#include "Lv2Host.h"

#include <lv2/core/lv2.h>
#include <lv2/presets/presets.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <set>

namespace
{
    // Namespace prefix for the doap terms; property URIs are formed by appending a local name such
    // as license, release or revision.
    constexpr const char* kDoap = "http://usefulinc.com/ns/doap#";
    constexpr const char* kRdfsLabel = "http://www.w3.org/2000/01/rdf-schema#label";

    // Each test gets a fresh lilv world with only the built bundle loaded; plugin is null when the
    // URI isn't found, so each test asserts on it before using it.
    class Lv2DescriptionTest : public testing::Test
    {
    protected:
        Lv2World world { KORVANI_LV2_BUNDLE };
        // Declared after world, so the bundle is already loaded when this initialiser runs.
        const LilvPlugin* plugin = world.findPlugin (KORVANI_LV2_URI);

        /** The values of a property of the plug-in, as text. */
        std::vector<std::string> values (const std::string& property) const
        {
            std::vector<std::string> result;
            const auto predicate = world.uri (property.c_str());
            LilvNodes* nodes = lilv_plugin_get_value (plugin, predicate.get());
            // Each node is turned into its string form: the full text for a URI, the lexical value
            // for a literal.
            LILV_FOREACH (nodes, it, nodes)
                result.push_back (lilv_node_as_string (lilv_nodes_get (nodes, it)));
            lilv_nodes_free (nodes);
            return result;
        }
    };
}

TEST_F (Lv2DescriptionTest, NamesItsAuthorLicenceAndVersion)
{
    ASSERT_NE (plugin, nullptr);

    const auto name = world.node (lilv_plugin_get_name (plugin));
    EXPECT_STREQ (lilv_node_as_string (name.get()), "Korvani");
    const auto author = world.node (lilv_plugin_get_author_name (plugin));
    ASSERT_NE (author.get(), nullptr);
    EXPECT_STREQ (lilv_node_as_string (author.get()), "Korvani");

    EXPECT_EQ (values (std::string (kDoap) + "license"), (std::vector<std::string> { "http://spdx.org/licenses/GPL-3.0-only" }));

    // LV2 versions a plug-in by minor and micro version (the major one is in
    // its URI): 1.3.0 shows as 3.0, and the release names the whole number.
    EXPECT_EQ (values (LV2_CORE__minorVersion), (std::vector<std::string> { "3" }));
    EXPECT_EQ (values (LV2_CORE__microVersion), (std::vector<std::string> { "0" }));

    // The release is a node of its own: the test reads the plug-in's release, then that node's
    // revision.
    const auto release = world.uri ((std::string (kDoap) + "release").c_str());
    const auto revision = world.uri ((std::string (kDoap) + "revision").c_str());
    LilvNodes* releases = lilv_plugin_get_value (plugin, release.get());
    // Exactly one release is required, which also makes lilv_nodes_get_first valid below.
    ASSERT_EQ (lilv_nodes_size (releases), 1u);
    // lilv_world_get returns a new node owned by the caller, so it stays valid after releases is
    // freed and is freed separately.
    LilvNode* number = lilv_world_get (world.get(), lilv_nodes_get_first (releases), revision.get(), nullptr);
    lilv_nodes_free (releases);
    ASSERT_NE (number, nullptr);
    EXPECT_STREQ (lilv_node_as_string (number), KORVANI_VERSION);
    lilv_node_free (number);
}

TEST_F (Lv2DescriptionTest, ItsOneProgramIsAPresetWithAName)
{
    ASSERT_NE (plugin, nullptr);

    const auto presetClass = world.uri (LV2_PRESETS__Preset);
    const auto label = world.uri (kRdfsLabel);
    LilvNodes* presets = lilv_plugin_get_related (plugin, presetClass.get());
    ASSERT_EQ (lilv_nodes_size (presets), 1u);

    const LilvNode* preset = lilv_nodes_get_first (presets);
    // A preset's data can sit in a file that lilv does not read with the plug-in, and loading the
    // resource makes its label visible to the query.
    lilv_world_load_resource (world.get(), preset);
    LilvNode* name = lilv_world_get (world.get(), preset, label.get(), nullptr);
    ASSERT_NE (name, nullptr);
    EXPECT_STRNE (lilv_node_as_string (name), "");
    EXPECT_STREQ (lilv_node_as_string (name), "Default");
    lilv_node_free (name);
    lilv_nodes_free (presets);
}

TEST (Lv2Binary, ExportsOnlyTheLv2EntryPoints)
{
    // nm -D --defined-only lists only the defined dynamic symbols, with the name last on each
    // line; the path is single-quoted for the shell.
    const auto command = std::string ("nm -D --defined-only '") + KORVANI_LV2_BINARY + "'";
    FILE* pipe = popen (command.c_str(), "r");
    ASSERT_NE (pipe, nullptr);

    std::set<std::string> exported;
    std::array<char, 4096> line {};
    // Each line has its trailing newline or carriage return removed and keeps only the text after
    // its last space.
    while (fgets (line.data(), (int) line.size(), pipe) != nullptr)
    {
        std::string text (line.data());
        while (! text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        const auto lastSpace = text.rfind (' ');
        exported.insert (lastSpace == std::string::npos ? text : text.substr (lastSpace + 1));
    }
    // A non-zero exit status from nm fails the test here, rather than showing up later as an empty
    // symbol set.
    ASSERT_EQ (pclose (pipe), 0);

    // The set must equal these two names exactly, so any other exported symbol fails the test.
    EXPECT_EQ (exported, (std::set<std::string> { "lv2_descriptor", "lv2ui_descriptor" }));
}
