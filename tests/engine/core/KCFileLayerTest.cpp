/*
 * Tests the file layer that sits under resource loading: reading a file's signature, wildcard
 * matching, folder scans, directory creation and path setup, listing and reading zip archives, and
 * loading resources. A resource is loaded from a folder repository, plain or packed behind a
 * header with a stated size, or from a zip repository with stored, compressed or
 * password-protected entries. loadFileData reports a LOAD_* code, and on failure leaves the
 * resource with no bytes, size 0 and KIND_NONE. readWholeFile and KCPackedFile report what sits at
 * a path (file, folder, pipe, nothing) without blocking on a pipe. Fixtures build archives and
 * packed files in memory and write them into temporary folders.
 */
#include <gtest/gtest.h>

#include "engine/core/KCFileLayer.h"
#include "engine/core/KCPackedFile.h"
#include "engine/core/KCResource.h"
#include "support/ArchiveFixtures.h"
#include "support/ResourceSandbox.h"
#include "support/TempDir.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using kevtest::ZipEntry;

namespace {

// Password for the encrypted archive entries; the same string must be given to read them back.
const std::string kPassword = "QxquygohaLjUrmhkxy";

std::string pngHeader()
{
    // The explicit length keeps the embedded zero bytes, which a plain C string would cut at the
    // first zero.
    return std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
}

// Overwrites the uncompressed size in every local and central header.
std::string withStatedSize(std::string zip, uint32_t size)
{
    // Finds every copy of the signature and writes size little-endian at the given offset; e.g.
    // 0xFFFFFFF0 is written as F0 FF FF FF.
    auto patch = [&](const std::string& signature, size_t offset) {
        for (size_t at = zip.find(signature); at != std::string::npos; at = zip.find(signature, at + 1))
            for (int i = 0; i < 4; ++i)
                zip[at + offset + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    };
    // In the ZIP format the uncompressed size sits 22 bytes after a local header's signature and
    // 24 after a central header's.
    patch(std::string("PK\x03\x04", 4), 22);
    patch(std::string("PK\x01\x02", 4), 24);
    return zip;
}

} // namespace

TEST(FileSignature, RecognisesZipArchivesOnly)
{
    kevtest::TempDir dir;
    struct Case {
        const char* label;
        std::string bytes;
        int32_t expected;
    };
    const Case cases[] = {
        {"zip archive", kevtest::zipBytes({{"a.txt", "hello"}}), ZIP_SIGNATURE},
        {"the three bytes alone", std::string("PK\x03", 3), ZIP_SIGNATURE},
        {"png image", pngHeader(), 0},
        {"line feed inside", std::string("P\nK\x03", 4), 0},
        {"PK then line feed", std::string("PK\n\x03", 4), 0},
        {"spanned archive marker", std::string("PK\x07\x08", 4), 0},
        {"empty file", std::string(), 0},
        {"two bytes", "PK", 0},
    };
    for (const Case& c : cases) {
        dir.write("f.bin", c.bytes);
        // readFileSignature returns ZIP_SIGNATURE only when the first three bytes match exactly,
        // so three bytes are enough and two are not; other content gives 0.
        EXPECT_EQ(readFileSignature((dir / "f.bin").string()), c.expected) << c.label;
    }
    // A file that cannot be opened gives -1, not 0.
    EXPECT_EQ(readFileSignature((dir / "missing.bin").string()), -1);
}

TEST(Wildcard, FollowsTheWindowsSearchRules)
{
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        {"*.*", "readme", true},       {"*.*", "a.b.c", true},      {"*.xml", "a.xml", true},
        {"*.xml", "A.XML", true},      {"*.xml", "a.xm", false},    {"*.xml", "axml", false},
        {"*.xml", "a.xml.bak", false}, {"*.", "noext", true},       {"*.", "a.b", false},
        {"?.txt", "a.txt", true},      {"?.txt", "ab.txt", false},  {"*.x*l", "a.xyzl", true},
        {"*.ogg", ".ogg", true},
    };
    // Matching ignores case; "*" may match nothing or span dots, "?" is exactly one character, and
    // "*." matches only names with no dot.
    for (const Case& c : cases)
        EXPECT_EQ(matchWildcard(c.pattern, c.name), c.matches) << c.pattern << " ~ " << c.name;
}

TEST(FolderScan, SortsFiltersAndAppends)
{
    kevtest::TempDir dir;
    for (const char* name : {"b.xml", "a.xml", "C.txt", "noext", ".hidden.xml", "sub/x.xml", "sub2/y.txt"})
        dir.write(name, "x");
    fs::create_directory(dir / ".git");
    const std::string folder = dir.path().string();

    std::vector<std::string> list = {"kept"};
    // Names starting with a dot are skipped, subfolders are not searched, the filter compares the
    // extension, and results are appended after what the list already holds, in sorted order.
    scanFolderEntries(folder, list, SCAN_FILES, "xml");
    EXPECT_EQ(list, (std::vector<std::string>{"kept", "a.xml", "b.xml"}));

    // Only files; the sort is by byte value, so "C.txt" comes before "a.xml".
    EXPECT_EQ(listFolder(folder), (std::vector<std::string>{"C.txt", "a.xml", "b.xml", "noext"}));

    std::vector<std::string> folders;
    scanFolderEntries(folder, folders, SCAN_FOLDERS, "*");
    EXPECT_EQ(folders, (std::vector<std::string>{"sub", "sub2"}));

    std::vector<std::string> none;
    // An unknown scan mode and a missing folder both add nothing.
    scanFolderEntries(folder, none, 2, "*");
    scanFolderEntries((dir / "missing").string(), none, SCAN_FILES, "*");
    EXPECT_TRUE(none.empty());
}

TEST(FolderCreation, CreatesEveryMissingLevel)
{
    kevtest::TempDir dir;
    const std::string deep = (dir / "a/b/c").string() + "/";
    EXPECT_TRUE(createDirectories(deep));
    EXPECT_TRUE(fs::is_directory(dir / "a/b/c"));
    // Creating a path that already exists still succeeds.
    EXPECT_TRUE(createDirectories(deep));
    dir.write("file", "x");
    // Fails when an existing file stands where a folder is needed.
    EXPECT_FALSE(createDirectories((dir / "file/below").string()));
}

TEST(Paths, ResourcesFolderIsCreatedAndEntered)
{
    // The sandbox sets up the paths and the working folder for this test.
    kevtest::ResourceSandbox sandbox;
    const KCPaths& paths = filePaths();
    EXPECT_TRUE(paths.ready);
    ASSERT_FALSE(paths.installPath.empty());
    EXPECT_EQ(paths.installPath.back(), '/');
    EXPECT_EQ(paths.resourcesFolder, paths.installPath + "Resources/");
    EXPECT_EQ(paths.currentDirectory, paths.resourcesFolder);
    EXPECT_TRUE(fs::is_directory(paths.resourcesFolder));
    EXPECT_TRUE(fs::equivalent(fs::current_path(), paths.resourcesFolder));
    // A second setup call returns the install path already set.
    EXPECT_EQ(initPathsOnce(), paths.installPath);
}

TEST(ZipListing, ListsEntriesAsStoredInOrder)
{
    kevtest::TempDir dir;
    ASSERT_TRUE(kevtest::writeZip(dir / "a.zip", {{"z.txt", "z"}, {"sub/", "", false, ""}, {"sub/deep.txt", "d"}, {"a.txt", "a"}}));
    std::vector<std::string> list;
    listZipEntries((dir / "a.zip").string(), list);
    // Entries come in stored order, folder entries included.
    EXPECT_EQ(list, (std::vector<std::string>{"z.txt", "sub/", "sub/deep.txt", "a.txt"}));

    std::vector<std::string> none;
    listZipEntries((dir / "missing.zip").string(), none);
    dir.write("junk.zip", std::string("PK\x03\x04 not really", 16));
    // A missing file and a file that only starts like an archive leave the list untouched.
    listZipEntries((dir / "junk.zip").string(), none);
    EXPECT_TRUE(none.empty());
}

// Loading from a folder repository: plain and packed files.
TEST(FolderLoad, PlainAndPackedFiles)
{
    // With repositoryPath "data", the resource is read from that subfolder of the sandbox.
    kevtest::ResourceSandbox sandbox;
    const std::string text(3000, 'q');
    struct Case {
        const char* label;
        std::string bytes;
        int expected;
        std::string content; // on success
    };
    // Packed content must decode to exactly the stated size and use the whole stream. Any
    // mismatch, leftover byte or broken stream is LOAD_SHORT_READ, while a header cut short is
    // LOAD_CANNOT_OPEN.
    const Case cases[] = {
        {"plain", "hello world", LOAD_OK, "hello world"},
        {"five bytes", "kevlz", LOAD_OK, "kevlz"},
        {"empty", "", LOAD_OK, ""},
        {"packed", kevtest::packLzo(text), LOAD_OK, text},
        {"packed empty content", kevtest::packLzo(""), LOAD_OK, ""},
        {"stated size too large", kevtest::packLzo(text, 3001), LOAD_SHORT_READ, ""},
        {"stated size too small", kevtest::packLzo(text, 2999), LOAD_SHORT_READ, ""},
        {"stated size zero", kevtest::packLzo(text, 0), LOAD_SHORT_READ, ""},
        {"trailing bytes", kevtest::packLzo(text) + "xx", LOAD_SHORT_READ, ""},
        {"garbage stream", std::string("kevlzo\x05\0\0\0\xff\xff\xff\xff", 14), LOAD_SHORT_READ, ""},
        {"no stream", std::string("kevlzo\0\0\0\0", 10), LOAD_SHORT_READ, ""},
        {"cut stream", kevtest::packLzo(text).substr(0, kevtest::packLzo(text).size() - 3), LOAD_SHORT_READ, ""},
        // A size no stream of that length can reach is a short read too,
        // refused before its memory is set aside.
        {"size 0xFFFFFFFF", kevtest::packLzo(text, 0xFFFFFFFFu), LOAD_SHORT_READ, ""},
        {"size beyond any stream", kevtest::packLzo("abc", 1u << 20), LOAD_SHORT_READ, ""},
        {"header cut short", std::string("kevlzo\x05\0", 8), LOAD_CANNOT_OPEN, ""},
    };
    for (const Case& c : cases) {
        sandbox.write("data/f.bin", c.bytes);
        KCResource resource("f.bin");
        resource.repositoryPath = "data";
        EXPECT_EQ(loadFileData(resource), c.expected) << c.label;
        if (c.expected == LOAD_OK) {
            // A folder load appends a zero byte after the content, so size is the content length
            // plus one.
            ASSERT_EQ(resource.size, c.content.size() + 1) << c.label;
            EXPECT_EQ(std::string(resource.raw.begin(), resource.raw.end() - 1), c.content) << c.label;
            EXPECT_EQ(resource.raw.back(), 0) << c.label;
            EXPECT_EQ(resource.kind, KCResource::KIND_RAW);
        } else {
            EXPECT_EQ(resource.kind, KCResource::KIND_NONE) << c.label;
            EXPECT_TRUE(resource.raw.empty()) << c.label;
            EXPECT_EQ(resource.size, 0u) << c.label;
        }
    }

    KCResource missingFile("nothing.bin");
    missingFile.repositoryPath = "data";
    // An existing repository without the file gives LOAD_CANNOT_OPEN; a missing repository gives
    // LOAD_NOT_FOUND.
    EXPECT_EQ(loadFileData(missingFile), LOAD_CANNOT_OPEN);
    KCResource missingRepository("f.bin");
    missingRepository.repositoryPath = "nowhere";
    EXPECT_EQ(loadFileData(missingRepository), LOAD_NOT_FOUND);

    sandbox.write("top.txt", "main");
    KCResource main("top.txt");
    EXPECT_EQ(loadFileData(main), LOAD_OK);
    // With no repository path the file is read from the sandbox's top folder; "main" has 4 bytes,
    // plus the terminator makes 5.
    EXPECT_EQ(main.size, 5u);
}

TEST(PackedFile, OpensOnceReportsItsSizeAndReadsOnlyWhatItCanHold)
{
    kevtest::TempDir dir;
    const std::string text(500, 'p');
    dir.write("packed.bin", kevtest::packLzo(text));
    dir.write("plain.bin", "plain");
    dir.write("claims.bin", kevtest::packLzo(text, 0xFFFFFFFFu));

    KCPackedFile file;
    ASSERT_TRUE(file.open((dir / "packed.bin").string()));
    // A second open on an open reader fails and keeps the first file.
    EXPECT_FALSE(file.open((dir / "plain.bin").string())); // one file at a time
    EXPECT_TRUE(file.isPacked());
    EXPECT_TRUE(file.readable());
    // For a packed file, size() is the stated uncompressed size, so the buffer is sized from it.
    ASSERT_EQ(file.size(), text.size());
    std::string out(text.size(), '\0');
    EXPECT_TRUE(file.read(reinterpret_cast<uint8_t*>(out.data())));
    EXPECT_EQ(out, text);
    file.close();

    ASSERT_TRUE(file.open((dir / "plain.bin").string()));
    EXPECT_FALSE(file.isPacked());
    // A plain file reports its byte length and is read as is.
    EXPECT_EQ(file.size(), 5u);
    file.close();

    // The stated size is kept as stated, but nothing is read for it.
    ASSERT_TRUE(file.open((dir / "claims.bin").string()));
    EXPECT_TRUE(file.isPacked());
    EXPECT_EQ(file.size(), 0xFFFFFFFFu);
    // The stated size is reported, but readable() is false and read refuses rather than filling a
    // buffer for it.
    EXPECT_FALSE(file.readable());
    uint8_t small[4] = {};
    EXPECT_FALSE(file.read(small));
    file.close();
    EXPECT_FALSE(file.open((dir / "missing.bin").string()));
}

// Loading from a zip repository: stored, deflated, encrypted and not.
// Every whole file (data files, textures, the players' file) is read one
// way: what is in a file's place is told apart, and nothing in it blocks.
TEST(WholeFile, ReadsPlainFilesAndTellsWhatElseIsThere)
{
    kevtest::TempDir dir;
    const std::string big(200000, 'b'); // more than one read
    dir.write("plain.txt", "plain");
    dir.write("empty.txt", "");
    dir.write("big.bin", big);
    fs::create_directory(dir / "folder");
    // A named pipe at the path checks that reading does not block waiting for a writer.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    const struct {
        const char* name;
        KCFileRead result;
        std::string bytes;
    } cases[] = {
        {"plain.txt", KCFileRead::Read, "plain"},  {"empty.txt", KCFileRead::Read, ""},
        {"big.bin", KCFileRead::Read, big},         {"missing.txt", KCFileRead::Missing, ""},
        {"folder", KCFileRead::Folder, ""},        {"pipe", KCFileRead::NotAFile, ""},
    };
    for (const auto& c : cases) {
        // Starts non-empty to show the output is replaced, not appended to; on every failure it
        // ends empty.
        std::string bytes = "left over";
        int failure = 0;
        EXPECT_EQ(readWholeFile((dir / c.name).string(), bytes, failure), c.result) << c.name;
        EXPECT_EQ(bytes, c.bytes) << c.name;
    }
    int failure = 0;
    std::string bytes;
    EXPECT_EQ(readWholeFile((dir / "missing.txt").string(), bytes, failure), KCFileRead::Missing);
    // On a missing file, failure receives the errno value ENOENT.
    EXPECT_EQ(failure, ENOENT);

    // A data file is read the same way: a folder or a pipe in its place
    // does not open (and a pipe does not hang the loading).
    KCPackedFile file;
    EXPECT_FALSE(file.open((dir / "folder").string()));
    EXPECT_FALSE(file.open((dir / "pipe").string()));
    // A data file larger than one read is read whole into a buffer of size() bytes.
    ASSERT_TRUE(file.open((dir / "big.bin").string()));
    std::string out(big.size(), '\0');
    EXPECT_TRUE(file.read(reinterpret_cast<uint8_t*>(out.data())));
    EXPECT_EQ(out, big);
}

TEST(ZipLoad, EntriesWithAndWithoutPassword)
{
    kevtest::ResourceSandbox sandbox;
    std::string big;
    for (int i = 0; i < 500; ++i)
        big += "line " + std::to_string(i) + "\n";
    sandbox.write("pack.zip", kevtest::zipBytes({
                                  {"stored.txt", "stored text", false, ""},
                                  {"deflated.txt", big, true, ""},
                                  {"secret.txt", "hidden words", false, kPassword},
                                  {"secret.xml", big + "!", true, kPassword},
                                  {"sub/", "", false, ""},
                                  {"sub/deep.txt", "deep", true, ""},
                                  {"empty.txt", "", false, ""},
                              }));
    struct Case {
        const char* name;
        std::string password;
        int expected;
        std::string content;
    };
    // A password does not matter for unencrypted entries. A wrong or empty one on an encrypted
    // entry is LOAD_SHORT_READ. Names must match the stored path exactly, case included, and a
    // folder entry loads empty.
    const Case cases[] = {
        {"stored.txt", "", LOAD_OK, "stored text"},
        {"stored.txt", kPassword, LOAD_OK, "stored text"},
        {"deflated.txt", kPassword, LOAD_OK, big},
        {"secret.txt", kPassword, LOAD_OK, "hidden words"},
        {"secret.xml", kPassword, LOAD_OK, big + "!"},
        {"secret.txt", "wrong password", LOAD_SHORT_READ, ""},
        {"secret.xml", "wrong password", LOAD_SHORT_READ, ""},
        {"secret.txt", "", LOAD_SHORT_READ, ""},
        {"sub/deep.txt", kPassword, LOAD_OK, "deep"},
        {"sub/", "", LOAD_OK, ""},
        {"empty.txt", "", LOAD_OK, ""},
        {"deep.txt", "", LOAD_NOT_FOUND, ""},
        {"STORED.TXT", "", LOAD_NOT_FOUND, ""},
    };
    for (const Case& c : cases) {
        KCResource resource(c.name);
        resource.repositoryPath = "pack.zip";
        resource.password = c.password;
        EXPECT_EQ(loadFileData(resource), c.expected) << c.name << " / " << c.password;
        if (c.expected == LOAD_OK) {
            // A zip load adds no terminator: size equals the content length, unlike a folder load.
            EXPECT_EQ(resource.size, c.content.size()) << c.name;
            EXPECT_TRUE(std::string(resource.raw.begin(), resource.raw.end()) == c.content) << c.name;
        } else {
            EXPECT_TRUE(resource.raw.empty()) << c.name;
            EXPECT_EQ(resource.kind, KCResource::KIND_NONE) << c.name;
        }
    }

    KCResource nameless("");
    nameless.repositoryPath = "pack.zip";
    // An empty name succeeds but loads nothing, so the kind stays KIND_NONE.
    EXPECT_EQ(loadFileData(nameless), LOAD_OK);
    EXPECT_EQ(nameless.kind, KCResource::KIND_NONE);
}

// An entry whose local header is damaged does not open: not found, with the
// password or without, encrypted or not.
TEST(ZipLoad, EntryThatDoesNotOpenIsNotFound)
{
    kevtest::ResourceSandbox sandbox;
    std::string zip = kevtest::zipBytes({{"plain.txt", "plain words", true, ""},
                                         {"secret.txt", "secret words", true, kPassword}});
    for (size_t at = zip.find("PK\x03\x04"); at != std::string::npos; at = zip.find("PK\x03\x04", at + 1))
        zip[at + 2] = 9; // no longer a local header
    sandbox.write("d.zip", zip);
    for (const char* name : {"plain.txt", "secret.txt"}) {
        for (const std::string& password : {kPassword, std::string()}) {
            KCResource resource(name);
            resource.repositoryPath = "d.zip";
            resource.password = password;
            // The entries still appear in the central directory, but since none opens, each is
            // reported not found, not as a bad read.
            EXPECT_EQ(loadFileData(resource), LOAD_NOT_FOUND) << name << " / " << password;
            EXPECT_TRUE(resource.raw.empty());
        }
    }
}

TEST(ZipLoad, DamagedArchivesFailAndRelease)
{
    kevtest::ResourceSandbox sandbox;
    const std::string good = kevtest::zipBytes({{"a.txt", "hello there"}});
    std::string flipped = good;
    // Changes one stored byte so the content no longer matches its CRC.
    flipped[flipped.find("hello")] = 'j'; // the CRC no longer matches
    struct Case {
        const char* label;
        std::string bytes;
        int expected;
    };
    // Content that fails its checks (CRC or stated size) is LOAD_SHORT_READ, while an archive that
    // cannot be read as one is LOAD_NOT_FOUND.
    const Case cases[] = {
        {"intact", good, LOAD_OK},
        {"bad CRC", flipped, LOAD_SHORT_READ},
        {"stated size larger", withStatedSize(good, 0xFFFFFFF0u), LOAD_SHORT_READ},
        {"stated size 0xFFFFFFFF", withStatedSize(good, 0xFFFFFFFFu), LOAD_SHORT_READ},
        {"stated size smaller", withStatedSize(good, 3), LOAD_SHORT_READ},
        {"truncated", good.substr(0, good.size() / 2), LOAD_NOT_FOUND},
        {"not an archive", "plain words", LOAD_NOT_FOUND},
    };
    for (const Case& c : cases) {
        sandbox.write("a.zip", c.bytes);
        KCResource resource("a.txt");
        resource.repositoryPath = "a.zip";
        EXPECT_EQ(loadFileData(resource), c.expected) << c.label;
        // Bytes are kept only on success; every failure releases them.
        EXPECT_EQ(resource.raw.empty(), c.expected != LOAD_OK) << c.label;
    }
}
