// Builds the game's install folder: copies the hand-written data, then draws
// the pictures, renders the bitmap fonts, synthesises the sounds and turns
// the puzzle sources into level files. Everything it writes lies below
// <out>/Resources, which is replaced as a whole on every run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "FontBaker.h"
#include "NonogramSolver.h"
#include "Pictures.h"
#include "Puzzles.h"
#include "SoundSynth.h"

namespace fs = std::filesystem;

namespace {

int usage()
{
    std::fprintf(stderr, "usage: assetgen --data DIR --out DIR --font TTF --font-bold TTF\n"
                         "       assetgen --check PUZZLES.txt...\n");
    return 2;
}

} // namespace

// Reports every picture of puzzle sources without writing anything, for the
// person drawing them.
int checkSources(int argc, char** argv)
{
    int bad = 0;
    for (int i = 2; i < argc; ++i) {
        const assetgen::PackSource pack = assetgen::readPackSource(argv[i]);
        for (const assetgen::Picture& p : pack.pictures) {
            if (p.name == "cover")
                continue;
            const nonogram::Verdict v = nonogram::check(p.cols, p.rows, p.cells);
            const char* verdict = v.lineSolvable ? "ok" : (v.unique ? "needs guessing" : "NOT UNIQUE");
            if (!v.lineSolvable)
                ++bad;
            std::printf("%s:%d %s %dx%d: %s\n", argv[i], p.line, p.name.c_str(), p.cols, p.rows, verdict);
        }
    }
    return bad == 0 ? 0 : 1;
}

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--check")
        return checkSources(argc, argv);
    std::map<std::string, std::string> args;
    for (int i = 1; i + 1 < argc; i += 2)
        args[argv[i]] = argv[i + 1];
    for (const char* key : {"--data", "--out", "--font", "--font-bold"})
        if (args[key].empty())
            return usage();
    const auto started = std::chrono::steady_clock::now();
    try {
        const fs::path data = args["--data"];
        const fs::path resources = fs::path(args["--out"]) / "Resources";
        fs::remove_all(resources);
        fs::create_directories(resources);
        fs::copy(data / "Resources", resources, fs::copy_options::recursive);

        const fs::path share = resources / "data" / "share";
        const assetgen::PictureFolders folders{(share / "image" / "board").string(),
                                               (share / "image" / "gui").string(),
                                               (share / "image" / "back").string()};
        for (const std::string& f : {folders.board, folders.gui, folders.back})
            fs::create_directories(f);
        const int pictures = assetgen::makePictures(folders, args["--font-bold"]);

        const fs::path fontDir = share / "font";
        fs::create_directories(fontDir);
        const std::vector<assetgen::FontSpec> fonts = {
            {"small", args["--font"], 16},       {"normal", args["--font"], 20},
            {"medium", args["--font"], 26},      {"large", args["--font"], 34},
            {"clue", args["--font-bold"], 19},   {"bold", args["--font-bold"], 24},
            {"bold_large", args["--font-bold"], 36}, {"title", args["--font-bold"], 52},
        };
        for (const assetgen::FontSpec& f : fonts)
            assetgen::bakeFont(f, fontDir.string());

        const fs::path soundDir = share / "sound";
        fs::create_directories(soundDir);
        const size_t sounds = assetgen::makeSounds(soundDir.string()).size();

        std::vector<fs::path> sources;
        for (const auto& entry : fs::directory_iterator(data / "puzzles"))
            if (entry.path().extension() == ".txt")
                sources.push_back(entry.path());
        std::sort(sources.begin(), sources.end());
        size_t levels = 0;
        for (const fs::path& source : sources) {
            const assetgen::PackSource pack = assetgen::readPackSource(source.string());
            assetgen::writePack(pack, resources.string(), (data / "puzzles" / "pages.xml").string());
            for (const auto& p : pack.pictures)
                levels += p.name == "cover" ? 0 : 1;
        }

        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::printf("assetgen: %d pictures, %zu fonts, %zu sounds, %zu levels in %zu packs (%.1f s)\n",
                    pictures, fonts.size(), sounds, levels, sources.size(), seconds);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "assetgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
