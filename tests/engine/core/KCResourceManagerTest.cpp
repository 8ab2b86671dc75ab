/*
 * Checks KCResourceManager over a sandbox directory: mounting directories and zip archives as
 * repositories, resolving bare and "repository file" names, reference counting, deferred
 * unmounting, and loading entries as XML, textures and sounds. Lookups go through getByName. Loads
 * go through loadXml, loadTexture and loadSound, which mark an entry loaded and set its kind.
 * Releases go through the handle calls and releaseUnused, which drops entries nobody holds and
 * removes a closing repository once nothing in it is held. Loads do not raise refCount, so the
 * tests raise it by hand to stand for a holder.
 */
#include <gtest/gtest.h>

#include "engine/base/KCAppHooks.h"
#include "engine/core/KCFileLayer.h"
#include "engine/core/KCResourceManager.h"
#include "support/KCRecordingBackend.h"
#include "engine/core/KCRenderer.h"
#include "support/ArchiveFixtures.h"
#include "support/ResourceSandbox.h"

#include <pugixml.hpp>
#include <stb/stb_image_write.h>

#include <memory>

namespace {

std::string xml(const std::string& root)
{
    // Builds the smallest well-formed document whose root element has the given name.
    return "<" + root + "/>";
}

std::string png(int width, int height)
{
    // Every byte is 0xFF, so the image is opaque white. stb hands over the encoded PNG in pieces,
    // and the lambda appends each piece to out.
    std::vector<uint8_t> pixels(size_t(width) * height * 4, 0xFF);
    std::string out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
        },
        &out, width, height, 4, pixels.data(), width * 4);
    return out;
}

// The repository a name resolves to, or "(none)".
std::string whereIs(KCResourceManager& manager, const std::string& name)
{
    KCResource* found = manager.getByName(name);
    // Joins repositoryPath and name with '|'. The main repository has an empty path, so its
    // entries read as "|name".
    return found ? found->repositoryPath + "|" + found->name : "(none)";
}

// A renderer that records instead of drawing, installed as g_renderer.
struct RecordingRenderer {
    // The renderer is initialised, and so has a default texture, before it is published as
    // g_renderer. The destructor clears the global so later tests see no renderer.
    RecordingRenderer() : renderer(std::make_unique<KCRecordingBackend>())
    {
        renderer.init(nullptr);
        g_renderer = &renderer;
    }
    ~RecordingRenderer() { g_renderer = nullptr; }
    KCRenderer renderer;
};

int errorHookCalls = 0;
// Counts calls and returns the running count.
int32_t countErrorHook(int32_t)
{
    return ++errorHookCalls;
}

} // namespace

TEST(ResourceManager, MountResultsAndLookupByRepositoryFileNames)
{
    kevtest::ResourceSandbox sandbox;
    KCResourceManager& manager = sandbox.manager();
    // The files cover the lookup cases: a name present in both main and data, a main file with a
    // space in its name, a deep directory, and an archive holding a directory entry plus a name
    // that data also has.
    sandbox.write("top.xml", xml("top"));
    sandbox.write("shared.xml", xml("main"));
    sandbox.write("nowhere x.xml", xml("blank"));
    sandbox.write("data/data.xml", xml("data"));
    sandbox.write("data/shared.xml", xml("data"));
    sandbox.write("data/share/main/other/sound.xml", xml("sound"));
    sandbox.write("pack.zip", kevtest::zipBytes({{"inside.xml", xml("in")},
                                                 {"sub/", ""},
                                                 {"sub/deep.xml", xml("deep"), true},
                                                 {"data.xml", xml("zipped")}}));
    sandbox.write("notes.txt", "no archive");
    // An empty directory, used to show that a repository with no files is refused.
    std::filesystem::create_directories(sandbox.resources() / "emptydir");

    EXPECT_EQ(manager.mount("data"), KCResourceManager::MOUNT_OK);
    // An empty string mounts the main repository at the sandbox's resource root.
    EXPECT_EQ(manager.mount(std::string()), KCResourceManager::MOUNT_OK);
    EXPECT_EQ(manager.mount("pack.zip"), KCResourceManager::MOUNT_OK);
    EXPECT_EQ(manager.mount("data/share/main/other"), KCResourceManager::MOUNT_OK);

    struct Mount {
        const char* path;
        int expected;
    };
    // Repeated mounts answer ALREADY. A missing path, an empty directory, a plain file that is not
    // an archive and a null path all answer MISSING.
    const Mount mounts[] = {
        {"data", KCResourceManager::MOUNT_ALREADY},
        {"pack.zip", KCResourceManager::MOUNT_ALREADY},
        {"missing", KCResourceManager::MOUNT_MISSING},
        {"emptydir", KCResourceManager::MOUNT_MISSING},
        {"notes.txt", KCResourceManager::MOUNT_MISSING},
        {nullptr, KCResourceManager::MOUNT_MISSING},
    };
    for (const Mount& m : mounts)
        EXPECT_EQ(manager.mount(m.path), m.expected) << (m.path ? m.path : "(null)");

    struct Lookup {
        const char* name;
        const char* expected;
    };
    // A name is either a bare file name, searched across repositories in mount order, or a
    // repository path, exactly one space and the file name within it. A qualified name never falls
    // back to other repositories. Two spaces, three parts, an empty name or a different letter
    // case find nothing. "nowhere x.xml" resolves as a main file whose name contains a space,
    // while "nowhere y.xml" finds nothing.
    const Lookup lookups[] = {
        {"top.xml", "|top.xml"},
        // The main repository skips names that "data" (mounted first) has.
        {"shared.xml", "data|shared.xml"},
        {"data data.xml", "data|data.xml"},
        {"data.xml", "data|data.xml"},
        {"pack.zip data.xml", "pack.zip|data.xml"},
        {"pack.zip sub/deep.xml", "pack.zip|sub/deep.xml"},
        {"sub/deep.xml", "pack.zip|sub/deep.xml"},
        {"pack.zip sub/", "pack.zip|sub/"},
        {"data/share/main/other sound.xml", "data/share/main/other|sound.xml"},
        {"sound.xml", "data/share/main/other|sound.xml"},
        {"pack.zip", "|pack.zip"},
        {"data top.xml", "(none)"},
        {"nowhere x.xml", "|nowhere x.xml"},
        {"nowhere y.xml", "(none)"},
        {"data  data.xml", "(none)"},
        {"a b c", "(none)"},
        {"", "(none)"},
        {"DATA.XML", "(none)"},
    };
    for (const Lookup& l : lookups)
        EXPECT_EQ(whereIs(manager, l.name), l.expected) << l.name;

    // findRepository matches the mount path exactly, so a prefix or a trailing slash finds
    // nothing.
    EXPECT_NE(manager.findRepository("data"), nullptr);
    EXPECT_EQ(manager.findRepository("dat"), nullptr);
    EXPECT_EQ(manager.findRepository("data/"), nullptr);
}

TEST(ResourceManager, MainRepositoryFirstForBareNames)
{
    kevtest::ResourceSandbox sandbox;
    KCResourceManager& manager = sandbox.manager();
    sandbox.write("shared.xml", xml("main"));
    sandbox.write("data/shared.xml", xml("data"));
    // Main is mounted before data here, so the bare name resolves to main's file, and data's copy
    // is reached only through its qualified name.
    ASSERT_EQ(manager.mount(""), KCResourceManager::MOUNT_OK);
    ASSERT_EQ(manager.mount("data"), KCResourceManager::MOUNT_OK);
    EXPECT_EQ(whereIs(manager, "shared.xml"), "|shared.xml");
    EXPECT_EQ(whereIs(manager, "data shared.xml"), "data|shared.xml");
    // lastFound is the same entry that the qualified lookup returns.
    EXPECT_EQ(manager.lastFound(), manager.getByName("data shared.xml"));
}

TEST(ResourceManager, MainRepositoryEmptyOrTakenReportsThroughTheErrorHook)
{
    kevtest::ResourceSandbox sandbox;
    KCResourceManager& manager = sandbox.manager();
    // The hook, its call count and the engine message are globals shared with other tests. They
    // are set or cleared here, and clearHook undoes the hook at the end.
    setHook(g_appHooks.hookError, countErrorHook);
    errorHookCalls = 0;
    engineMessageText().clear();

    // With no files at all, the main mount answers MOUNT_EMPTY without calling the hook.
    EXPECT_EQ(manager.mount(""), KCResourceManager::MOUNT_EMPTY);
    EXPECT_EQ(errorHookCalls, 0);

    sandbox.write("data/a.xml", xml("a"));
    sandbox.write("a.xml", xml("a"));
    ASSERT_EQ(manager.mount("data"), KCResourceManager::MOUNT_OK);
    // a.xml is a name data already has, so main mounts with no entries of its own. The mount still
    // answers OK, sets the message text and calls the hook once.
    EXPECT_EQ(manager.mount(""), KCResourceManager::MOUNT_OK);
    EXPECT_TRUE(manager.mainResources().empty());
    EXPECT_EQ(engineMessageText(), "Main repository is empty");
    EXPECT_EQ(errorHookCalls, 1);

    sandbox.write("b.xml", xml("b"));
    engineMessageText().clear();
    // With b.xml present, main gets one entry. The message stays empty, yet the hook runs again
    // and the count reaches 2.
    EXPECT_EQ(manager.mount(""), KCResourceManager::MOUNT_OK);
    EXPECT_EQ(manager.mainResources().size(), 1u);
    EXPECT_EQ(engineMessageText(), "");
    EXPECT_EQ(errorHookCalls, 2);
    clearHook(g_appHooks.hookError);
}

TEST(ResourceManager, RemountingKeepsLoadedEntriesAndAddsNewNames)
{
    kevtest::ResourceSandbox sandbox;
    KCResourceManager& manager = sandbox.manager();
    sandbox.write("data/a.xml", xml("first"));
    ASSERT_EQ(manager.mount("data"), KCResourceManager::MOUNT_OK);
    KCResource* a = manager.getByName("data a.xml");
    // Loading the document and raising refCount by hand make this entry one that must survive the
    // remount.
    pugi::xml_document* document = manager.loadXml(a);
    ASSERT_NE(document, nullptr);
    ++a->refCount;

    // The file on disk changes after loading, but the loaded document must keep its old content.
    sandbox.write("data/a.xml", xml("changed"));
    sandbox.write("data/b.xml", xml("b"));
    // This remount sees the new b.xml and answers OK. It keeps one repository and returns the same
    // entry pointer and document for a.xml.
    EXPECT_EQ(manager.mount("data"), KCResourceManager::MOUNT_OK);
    EXPECT_EQ(manager.repositories().size(), 1u);
    EXPECT_EQ(manager.getByName("data a.xml"), a);
    EXPECT_EQ(manager.loadXml(a), document);
    EXPECT_STREQ(document->first_child().name(), "first");
    EXPECT_NE(manager.getByName("data b.xml"), nullptr);
    EXPECT_EQ(manager.mount("data"), KCResourceManager::MOUNT_ALREADY);
}

TEST(ResourceManager, XmlLoadsOnceAndFailuresLeaveNothing)
{
    kevtest::ResourceSandbox sandbox;
    KCResourceManager& manager = sandbox.manager();
    sandbox.write("data/good.xml", "<root a=\"1\"><child/></root>");
    sandbox.write("data/bad.xml", "<root><open></root>");
    sandbox.write("pack.zip", kevtest::zipBytes({{"z.xml", "<zipped/>", true}}));
    ASSERT_EQ(manager.mount("data"), KCResourceManager::MOUNT_OK);
    ASSERT_EQ(manager.mount("pack.zip"), KCResourceManager::MOUNT_OK);

    // The bare name is found in data. loadXml parses it, marks it KIND_XML and loaded, and keeps
    // no raw bytes.
    KCResource* good = manager.getByName("good.xml");
    pugi::xml_document* document = manager.loadXml(good);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(good->kind, KCResource::KIND_XML);
    EXPECT_EQ(good->loaded, 1);
    EXPECT_TRUE(good->raw.empty());
    EXPECT_STREQ(document->child("root").attribute("a").value(), "1");
    // Rewriting the file has no effect: a loaded entry returns its cached document, and that
    // document maps back to the entry.
    sandbox.write("data/good.xml", "<other/>");
    EXPECT_EQ(manager.loadXml(good), document);
    EXPECT_EQ(manager.getByHandle(document), good);

    KCResource* bad = manager.getByName("bad.xml");
    // A parse failure returns null and leaves the entry unloaded, with kind KIND_NONE and no
    // bytes.
    EXPECT_EQ(manager.loadXml(bad), nullptr);
    EXPECT_EQ(bad->kind, KCResource::KIND_NONE);
    EXPECT_EQ(bad->loaded, 0);
    EXPECT_TRUE(bad->raw.empty());

    // Entries inside a mounted archive load the same way, and a null resource gives null.
    ASSERT_NE(manager.loadXml(manager.getByName("z.xml")), nullptr);
    EXPECT_EQ(manager.loadXml(nullptr), nullptr);
}

TEST(ResourceManager, ReferenceCountsAcrossAcquireReleaseAndCopies)
{
    kevtest::ResourceSandbox sandbox;
    KCResourceManager& manager = sandbox.manager();
    sandbox.write("data/a.xml", xml("a"));
    ASSERT_EQ(manager.mount("data"), KCResourceManager::MOUNT_OK);
    KCResource* a = manager.getByName("a.xml");
    pugi::xml_document* document = manager.loadXml(a);
    ASSERT_NE(document, nullptr);

    // Each holder (a copy of a holder too) counts one reference of its own.
    enum Op { Acquire, Release, Sweep };
    struct Step {
        Op op;
        bool answer;      // release: fell below 1; sweep: the document went
        int32_t refCount; // after the step
        int32_t released; // released count after the step
    };
    // answer is checked only for Release, where it is releaseByHandle's result, and for Sweep,
    // where it says whether the document was unloaded; Acquire ignores it. Trace: refCount goes 1,
    // 2, 1, 0. releasedCount becomes 1 at the release that takes it below 1, and only the sweep
    // after that unloads the document.
    const Step steps[] = {
        {Acquire, true, 1, 0},  // first holder
        {Acquire, true, 2, 0},  // a copy of it
        {Sweep, false, 2, 0},   // still held: stays loaded
        {Release, false, 1, 0}, // the copy goes
        {Sweep, false, 1, 0},
        {Release, true, 0, 1},  // the last holder goes
        {Sweep, true, 0, 1},
    };
    int index = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(index++);
        switch (s.op) {
        case Acquire:
            ASSERT_EQ(manager.loadXml(a), document);
            // loadXml on a loaded entry returns the same document without touching refCount, so
            // the holder's reference is added here.
            ++a->refCount;
            break;
        case Release:
            EXPECT_EQ(manager.releaseByHandle(document), s.answer);
            break;
        case Sweep:
            manager.releaseUnused();
            EXPECT_EQ(a->loaded == 0, s.answer);
            break;
        }
        EXPECT_EQ(a->refCount, s.refCount);
        EXPECT_EQ(manager.releasedCount(), s.released);
    }
    // Once the entry is swept, the document pointer no longer maps to it and releasing it again is
    // refused. Null handles are refused as well.
    EXPECT_EQ(manager.getByHandle(document), nullptr);
    EXPECT_FALSE(manager.releaseByHandle(document));
    EXPECT_FALSE(manager.releaseByHandle(nullptr));
    EXPECT_EQ(manager.getByHandle(nullptr), nullptr);

    // Unloaded, it loads again on the next use.
    EXPECT_NE(manager.loadXml(a), nullptr);
}

TEST(ResourceManager, UnmountWaitsForLoadedResources)
{
    kevtest::ResourceSandbox sandbox;
    // The renderer must be installed before loading; without one, loadTexture gives null.
    RecordingRenderer renderer;
    KCResourceManager& manager = sandbox.manager();
    sandbox.write("data/img.png", png(4, 2));
    sandbox.write("data/other.xml", xml("o"));
    ASSERT_EQ(manager.mount("data"), KCResourceManager::MOUNT_OK);

    // The 4 x 2 PNG yields its own 4 x 2 texture rather than the default, and a second load
    // returns the same texture.
    KCResource* image = manager.getByName("data img.png");
    KCTexture* texture = manager.loadTexture(image);
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(texture, g_renderer->defaultTexture());
    EXPECT_EQ(texture->width, 4u);
    EXPECT_EQ(texture->height, 2u);
    EXPECT_EQ(manager.loadTexture(image), texture);
    ++image->refCount;

    // Unmounting while a texture is held succeeds but only marks the repository closing. Its names
    // stop resolving, bare or qualified, while handle lookups still reach the entry.
    EXPECT_TRUE(manager.unmount("data"));
    ASSERT_NE(manager.findRepository("data"), nullptr);
    EXPECT_EQ(manager.findRepository("data")->closing, 1);
    EXPECT_EQ(manager.getByName("img.png"), nullptr);
    EXPECT_EQ(manager.getByName("data img.png"), nullptr);
    EXPECT_EQ(manager.getByHandle(texture), image);

    EXPECT_EQ(manager.releaseUnused(), 1); // other.xml; the texture is held
    // The closing repository survives the sweep as long as any of its entries is held.
    EXPECT_NE(manager.findRepository("data"), nullptr);

    // The default texture belongs to no entry, so releasing it is refused and refCount stays at 1.
    // Releasing the real texture takes it to 0.
    EXPECT_FALSE(manager.releaseTextureByHandle(g_renderer->defaultTexture()));
    EXPECT_EQ(image->refCount, 1);
    EXPECT_TRUE(manager.releaseTextureByHandle(texture));
    // With nothing held, the sweep returns 2, removes the repository and frees the texture in the
    // renderer.
    EXPECT_EQ(manager.releaseUnused(), 2);
    EXPECT_EQ(manager.findRepository("data"), nullptr);
    EXPECT_FALSE(g_renderer->isTexture(texture));

    // Unmounting a repository that is already gone, or a null path, still answers true.
    EXPECT_TRUE(manager.unmount("data"));
    EXPECT_TRUE(manager.unmount(nullptr));
}

TEST(ResourceManager, RemountRevivesAClosingRepository)
{
    kevtest::ResourceSandbox sandbox;
    KCResourceManager& manager = sandbox.manager();
    sandbox.write("data/a.xml", xml("a"));
    ASSERT_EQ(manager.mount("data"), KCResourceManager::MOUNT_OK);
    KCResource* a = manager.getByName("a.xml");
    ASSERT_NE(manager.loadXml(a), nullptr);
    ++a->refCount;
    EXPECT_TRUE(manager.unmount("data"));
    EXPECT_EQ(manager.getByName("a.xml"), nullptr);

    // Mounting a closing repository again revives it. The held entry resolves again as the same
    // pointer, and the sweep after its release leaves the repository mounted.
    EXPECT_EQ(manager.mount("data"), KCResourceManager::MOUNT_OK);
    EXPECT_EQ(manager.getByName("a.xml"), a);
    --a->refCount;
    manager.releaseUnused();
    EXPECT_NE(manager.findRepository("data"), nullptr);
}

TEST(ResourceManager, UnmountingTheMainRepository)
{
    kevtest::ResourceSandbox sandbox;
    KCResourceManager& manager = sandbox.manager();
    sandbox.write("a.xml", xml("a"));
    sandbox.write("b.xml", xml("b"));
    ASSERT_EQ(manager.mount(""), KCResourceManager::MOUNT_OK);
    KCResource* a = manager.getByName("a.xml");
    ASSERT_NE(manager.loadXml(a), nullptr);
    ++a->refCount;

    // Unmounting main while an entry is held answers false. It drops the unheld b.xml, keeps a.xml
    // but makes it unreachable by name, and clears lastFound.
    EXPECT_FALSE(manager.unmount(""));
    EXPECT_EQ(manager.mainResources().size(), 1u);
    EXPECT_EQ(manager.getByName("a.xml"), nullptr);
    EXPECT_EQ(manager.lastFound(), nullptr);

    --a->refCount;
    // With the hold gone, the sweep removes a.xml, and unmounting main then succeeds.
    EXPECT_EQ(manager.releaseUnused(), 1);
    EXPECT_TRUE(manager.mainResources().empty());
    EXPECT_TRUE(manager.unmount(""));
}

TEST(ResourceManager, TexturesFallBackToTheDefault)
{
    kevtest::ResourceSandbox sandbox;
    KCResourceManager& manager = sandbox.manager();
    sandbox.write("data/img.png", png(2, 2));
    sandbox.write("data/notpicture.png", "plain words");
    ASSERT_EQ(manager.mount("data"), KCResourceManager::MOUNT_OK);

    // No renderer: no texture at all, and nothing is read.
    KCResource* image = manager.getByName("img.png");
    EXPECT_EQ(manager.loadTexture(image), nullptr);
    EXPECT_EQ(image->loaded, 0);

    RecordingRenderer renderer;
    // Once a renderer exists, a null resource, an unreadable file and an entry already of another
    // kind all fall back to the renderer's default texture. The broken file stays KIND_NONE and
    // unloaded.
    KCTexture* fallback = g_renderer->defaultTexture();
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(manager.loadTexture(nullptr), fallback);
    KCResource* broken = manager.getByName("notpicture.png");
    EXPECT_EQ(manager.loadTexture(broken), fallback);
    EXPECT_EQ(broken->loaded, 0);
    EXPECT_EQ(broken->kind, KCResource::KIND_NONE);
    // The default texture is not tied to any entry.
    EXPECT_EQ(manager.getByHandle(fallback), nullptr);

    // A resource loaded as a document is not turned into a texture.
    sandbox.write("data/doc.xml", xml("d"));
    // Remounting picks up doc.xml, which was written after the first mount.
    ASSERT_EQ(manager.mount("data"), KCResourceManager::MOUNT_OK);
    KCResource* doc = manager.getByName("doc.xml");
    ASSERT_NE(manager.loadXml(doc), nullptr);
    EXPECT_EQ(manager.loadTexture(doc), fallback);
    EXPECT_EQ(doc->kind, KCResource::KIND_XML);
    // The reverse holds too: an entry loaded as a texture gives no document.
    KCTexture* texture = manager.loadTexture(image);
    EXPECT_EQ(manager.loadXml(image), nullptr);
    EXPECT_EQ(image->texture, texture);
}

TEST(ResourceManager, SoundWithoutADeviceOrReadableStreamIsNone)
{
    kevtest::ResourceSandbox sandbox;
    KCResourceManager& manager = sandbox.manager();
    // The bytes are not a valid Ogg stream, so loadSound gives null and the kind stays KIND_NONE.
    // A null resource also gives null.
    sandbox.write("data/noise.ogg", "not an ogg stream");
    ASSERT_EQ(manager.mount("data"), KCResourceManager::MOUNT_OK);
    KCResource* noise = manager.getByName("noise.ogg");
    EXPECT_EQ(manager.loadSound(noise, true, 1), nullptr);
    EXPECT_EQ(noise->kind, KCResource::KIND_NONE);
    EXPECT_EQ(manager.loadSound(nullptr, true, 1), nullptr);
}

TEST(ResourceManager, ArchivePasswordSetting)
{
    // The environment variable, when set, overrides the built-in password. It is unset afterwards
    // so later code sees the default again.
    unsetenv("KEV_ARCHIVE_PASSWORD");
    EXPECT_EQ(archivePasswordSetting(), "QxquygohaLjUrmhkxy");
    setenv("KEV_ARCHIVE_PASSWORD", "other", 1);
    EXPECT_EQ(archivePasswordSetting(), "other");
    unsetenv("KEV_ARCHIVE_PASSWORD");

    kevtest::ResourceSandbox sandbox;
    KCResourceManager& manager = sandbox.manager();
    // The archive entry is written with the default password, and mounting and loading work once
    // that setting is passed to setPassword.
    sandbox.write("secret.zip", kevtest::zipBytes({{"s.xml", xml("s"), true, "QxquygohaLjUrmhkxy"}}));
    manager.setPassword(archivePasswordSetting());
    ASSERT_EQ(manager.mount("secret.zip"), KCResourceManager::MOUNT_OK);
    EXPECT_NE(manager.loadXml(manager.getByName("s.xml")), nullptr);
}
