#pragma once
#include <filesystem>
#include <string>

namespace kevtest {

// A fresh folder under the system temp folder, removed with its contents
// when the object goes away. Tests that touch files work inside one.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

    // Writes bytes to a file below the folder, creating sub-folders.
    void write(const std::string& relative, const std::string& bytes) const;

private:
    std::filesystem::path m_path;
};

// Folder where tests leave pictures and sound files for a person to look at.
std::filesystem::path outputDir();

} // namespace kevtest
