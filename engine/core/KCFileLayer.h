#pragma once
#include <cstdint>
#include <string>
#include <vector>

class KCResource;

// The engine's folders. Filled once by initPaths; from then on every relative
// path (archives, repositories, data files) is relative to the resources
// folder, which is also the process's current directory.
struct KCPaths {
    std::string installPath;      // the start-up directory, "/"-separated, ending in "/"
    std::string resourcesFolder;  // installPath + "Resources/"
    std::string currentDirectory; // the resources folder once set up
    bool ready = false;
};

// The one set of path strings.
KCPaths& filePaths();

// Sets the path strings up on first use and returns the install path.
const std::string& initPathsOnce();

// Takes the current directory as the install folder, creates "Resources"
// below it when missing and makes it the current directory.
void initPaths();

// Creates every missing folder along a "/"-separated path. True when the path
// exists afterwards (or already did).
bool createDirectories(const std::string& path);

std::string getCurrentDirectory();

// Case-insensitive wildcard test with the rules of the Windows file search:
// "*" any run, "?" one character, and a trailing ".*" also matches names
// without a dot ("*.*" matches everything).
bool matchWildcard(const std::string& pattern, const std::string& name);

// What scanFolderEntries appends.
enum : int { SCAN_FILES = 0, SCAN_FOLDERS = 1 };

// Appends the bare names in `folder` that match "*." + pattern: plain files
// for SCAN_FILES, folders for SCAN_FOLDERS, nothing for any other mode. Names
// starting with "." are skipped; the names are sorted by bytes; no recursion.
void scanFolderEntries(const std::string& folder, std::vector<std::string>& list,
                       int mode, const std::string& pattern);

// The plain files of a folder (pattern "*").
std::vector<std::string> listFolder(const std::string& folder);

// Appends every entry name of a zip archive, in central-directory order and as
// stored (folder entries and "/" in names included). Nothing when the archive
// cannot be opened.
void listZipEntries(const std::string& archivePath, std::vector<std::string>& list);

// What readWholeFile found.
enum class KCFileRead { Read, Missing, Folder, NotAFile, Failed, TooLarge };

// Reads a plain file whole into `bytes`. Only a file that does not exist is
// Missing; every other failure says what it was (errno in `failure` for
// Missing and Failed). Never blocks: a pipe or a device in the file's place
// is NotAFile. A file of more than `most` bytes is TooLarge, and no more
// than that is ever read of it.
KCFileRead readWholeFile(const std::string& path, std::string& bytes, int& failure,
                         size_t most = SIZE_MAX);

// The signature of a zip archive: the bytes "PK", 3.
constexpr int32_t ZIP_SIGNATURE = 0x00034B50;

// ZIP_SIGNATURE when the file starts with "PK" and 3, 0 for any other
// content, -1 when the file cannot be opened.
int32_t readFileSignature(const std::string& path);

// Results of loadFileData.
enum : int {
    LOAD_OK = 1,
    LOAD_NOT_FOUND = -1,
    LOAD_CANNOT_OPEN = -108,
    LOAD_SHORT_READ = -109,
};

// Reads the bytes of a resource from its repository (a folder, where a file
// may be packed, or a zip archive) into the resource as raw data.
int loadFileData(KCResource& resource);

// The engine's message text: the last failure the file layer or the
// resource manager wrote down. Nothing shows it.
std::string& engineMessageText();

// Writes `message` (when not null) into the engine's message text and calls
// the error hook. Used after the resources folder had to be created and after
// the main repository was mounted.
void reportFileLayerError(const char* message);
