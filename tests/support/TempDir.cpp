/*
 * Gives each test a private temporary folder that disappears with its object, helpers to write and
 * read files relative to it, and the folder where tests leave output.
 */
#include "support/TempDir.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <unistd.h>

namespace kevtest {

TempDir::TempDir()
{
    // Shared by all TempDir objects in the process, so two made in quick succession get different
    // names; the process id keeps concurrent test processes apart.
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = std::filesystem::temp_directory_path() /
            ("kevtest-" + std::to_string(::getpid()) + "-" +
             std::to_string(counter++) + "-" + std::to_string(rd() % 100000));
        std::error_code ec;
        // create_directory returns false when the name already exists, so a clash just tries
        // another candidate; after 100 failures the constructor throws.
        if (std::filesystem::create_directory(candidate, ec)) {
            m_path = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(m_path, ec);
}

void TempDir::write(const std::string& relative, const std::string& bytes) const
{
    auto full = m_path / relative;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::filesystem::path outputDir()
{
    const char* env = std::getenv("KEV_TEST_OUTPUT");
    std::filesystem::path dir = env ? env : "test-output";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir;
}

std::string TempDir::read(const std::string& relative) const
{
    std::ifstream in(m_path / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace kevtest
