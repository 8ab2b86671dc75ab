/*
 * Checks that gcShareFolders walks data/share to every depth, passing over the dot-named folder.
 * It records each folder and archive it finds in the order shown, and mounts into the global
 * resource manager only archives and folders that hold files of their own. unmount takes them out
 * again but keeps the recorded list.
 */
#include <gtest/gtest.h>

#include "GameDataRig.h"

#include "engine/core/KCResourceManager.h"
#include "game/core/gcShareFolders.h"
#include "support/ArchiveFixtures.h"

#include <deque>
#include <string>
#include <vector>

using namespace gdtest;

TEST(ShareFolders, FoldersAndArchivesAreFoundAtEveryDepthAndMountedInOrder)
{
    Install install;
    install.write("data/share/main/other/editions.xml", "<r/>");
    install.write("data/share/image/gui/button.png", "not a picture");
    install.write("data/share/image/readme.txt", "text");
    install.write("data/share/.hidden/file.xml", "<r/>");
    ASSERT_TRUE(kevtest::writeZip(install.sandbox.resources() / "data/share/packs.zip", {{"level.xml", "<level/>"}}));

    gcShareFolders folders;
    folders.mount();
    // A folder's own entries stand after everything found below them.
    const std::deque<std::string> expected = {
        "data/share/image/gui/button.png", "data/share/image/readme.txt", "data/share/image/gui",
        "data/share/main/other/editions.xml", "data/share/main/other", "data/share/packs.zip",
        "data/share/image", "data/share/main",
    };
    EXPECT_EQ(folders.repositories, expected);

    std::vector<std::string> mounted;
    for (const auto& repository : g_resourceManager->repositories())
        mounted.push_back(repository->name);
    // Only folders with files of their own, and archives, become repositories.
    EXPECT_EQ(mounted, (std::vector<std::string>{"data/share/image/gui", "data/share/main/other",
                                                 "data/share/packs.zip", "data/share/image"}));
    // A folder repository's files are found by its name, a space and the file name; an archive's
    // entries are found by their own path.
    EXPECT_NE(g_resourceManager->getByName("data/share/main/other editions.xml"), nullptr);
    EXPECT_NE(g_resourceManager->getByName("level.xml"), nullptr);

    folders.unmount();
    g_resourceManager->releaseUnused();
    EXPECT_TRUE(g_resourceManager->repositories().empty());
    EXPECT_EQ(folders.repositories.size(), expected.size()) << "the list is kept";
}
