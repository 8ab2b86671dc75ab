// Builds the game's install folder: copies the hand-written data, then draws
// the pictures, renders the bitmap fonts, synthesises the sounds and turns
// the puzzle sources into level files. Everything it writes lies below
// <out>/Resources, which is replaced as a whole on every run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "FontBaker.h"
#include "game/rules/Solver.h"
#include "Pictures.h"
#include "Puzzles.h"
#include "Report.h"
#include "SoundSynth.h"

namespace fs = std::filesystem;

namespace {

// Returns 2 so that a malformed command line gives a different exit status from the 1 that every
// failed run returns.
int usage()
{
    std::fprintf(stderr, "usage: assetgen --data DIR --out DIR --font TTF --font-bold TTF\n"
                         "       assetgen --embed-font TTF PIXELS SOURCE.cpp SYMBOL\n"
                         "       assetgen --check PUZZLES.txt...\n"
                         "       assetgen --suggest PUZZLES.txt...\n"
                         "       assetgen --table PUZZLES.txt...\n"
                         "       assetgen --sheets DIR --font TTF PUZZLES.txt...\n");
    return 2;
}

} // namespace

// Reports every picture of puzzle sources without writing anything, for the
// person drawing them.
// For a picture that deduction cannot finish: the fewest cells, changed one
// at a time where deduction stops, that make it solvable line by line, and
// the picture with them changed ('+' a cell filled, '-' one emptied).
void suggestFix(const assetgen::Picture& picture)
{
    // A working copy of the picture; each step flips one of its cells, and the picture's own cells
    // stay untouched for the clues of every trial.
    std::vector<bool> cells = picture.cells;
    std::vector<size_t> changed;
    // Builds the clues of a trial picture and runs deduction from an all-unknown grid. It sets
    // `solvable` only when deduction succeeds and leaves no cell unknown, and returns how many
    // cells it decided, which ranks the trials that stay unsolvable.
    auto settled = [&](const std::vector<bool>& c, bool& solvable) {
        const nonogram::Puzzle p = nonogram::cluesOf(picture.cols, picture.rows, c);
        std::vector<int8_t> grid(c.size(), nonogram::UNKNOWN);
        solvable = nonogram::propagate(p, grid) && nonogram::complete(grid);
        size_t known = 0;
        for (int8_t v : grid)
            known += v != nonogram::UNKNOWN;
        return known;
    };
    bool solvable = false;
    // Greedy search capped at 12 flips. Each step keeps one flip for good, so the result is not
    // guaranteed to be the smallest set of changes.
    for (int step = 0; step < 12 && !solvable; ++step) {
        size_t best = 0, bestKnown = 0;
        bool bestSolvable = false;
        // Tries flipping every cell in turn. The first flip that makes the picture solvable wins
        // at once; otherwise the flip that decides the most cells wins, and on a tie the earlier
        // index stays.
        for (size_t i = 0; i < cells.size(); ++i) {
            std::vector<bool> trial = cells;
            trial[i] = !trial[i];
            bool ok = false;
            const size_t known = settled(trial, ok);
            // `bestKnown` starts at 0, so a step in which no trial decides a single cell keeps
            // `best` at 0 and flips cell 0.
            if (ok || known > bestKnown) {
                best = i;
                bestKnown = known;
                bestSolvable = ok;
                if (ok)
                    break;
            }
        }
        // The winning flip is committed, so later steps search from the changed picture.
        cells[best] = !cells[best];
        changed.push_back(best);
        solvable = bestSolvable;
    }
    std::printf("  %s after %zu changes:\n", solvable ? "solvable" : "still not solvable", changed.size());
    for (int r = 0; r < picture.rows; ++r) {
        std::string row;
        for (int c = 0; c < picture.cols; ++c) {
            // Cells are stored row by row, so cell (r, c) lies at r * cols + c; for example, row
            // 2, column 3 of a 10-wide picture is index 23.
            const size_t i = size_t(r * picture.cols + c);
            const bool touched = std::find(changed.begin(), changed.end(), i) != changed.end();
            // A cell flipped an even number of times is back to its drawn value and prints as
            // plain `#` or `.`. Only an odd count marks it with `+` or `-`.
            row += touched && (std::count(changed.begin(), changed.end(), i) % 2 == 1)
                       ? (cells[i] ? '+' : '-')
                       : (cells[i] ? '#' : '.');
        }
        std::printf("  %s\n", row.c_str());
    }
}

// Source files start at argv[2]. The returned exit status is 1 if any file failed to read or any
// picture was flagged.
int checkSources(int argc, char** argv, bool suggest)
{
    int bad = 0;
    for (int i = 2; i < argc; ++i) {
        assetgen::PackSource pack;
        try {
            // A file that cannot be read is reported, counted as bad and skipped, and the
            // remaining files are still checked.
            pack = assetgen::readPackSource(argv[i]);
        } catch (const std::exception& e) {
            std::printf("%s\n", e.what());
            ++bad;
            continue;
        }
        for (const assetgen::Picture& p : pack.pictures) {
            if (p.name == "cover")
                continue;
            const nonogram::Verdict v = nonogram::check(p.cols, p.rows, p.cells);
            // "needs guessing" means the solution is unique but deduction alone stalls; "NOT
            // UNIQUE" means the clues also allow other solutions.
            const char* verdict = v.lineSolvable ? "ok" : (v.unique ? "needs guessing" : "NOT UNIQUE");
            if (!v.lineSolvable)
                ++bad;
            const nonogram::Puzzle clues = nonogram::cluesOf(p.cols, p.rows, p.cells);
            // Each row or column whose clue has more numbers than kMaxCluesPerLine adds one to
            // `bad`, so a single picture can count several times. The verdict is overwritten even
            // when the picture is otherwise ok.
            for (const auto* side : {&clues.rowClues, &clues.colClues})
                for (const nonogram::Clue& c : *side)
                    if (c.size() > assetgen::kMaxCluesPerLine) {
                        verdict = "TOO MANY CLUES IN A LINE";
                        ++bad;
                    }
            std::printf("%s:%d %s %dx%d: %s", argv[i], p.line, p.name.c_str(), p.cols, p.rows, verdict);
            // The pass count depends only on line solvability, so it is printed even after a TOO
            // MANY CLUES verdict.
            if (v.lineSolvable)
                std::printf(" in %d passes", v.passes);
            std::printf("\n");
            if (!v.lineSolvable && suggest)
                suggestFix(p);
        }
    }
    return bad == 0 ? 0 : 1;
}

// The difficulty table of puzzle sources, and with a folder and a font
// their contact sheets, one PNG per pack, for the person drawing them.
int reportSources(const std::vector<std::string>& sources, const std::string& sheets, const std::string& ttf)
{
    std::vector<assetgen::PackSource> packs;
    // Every source is read before anything is reported, so a single unreadable file stops the run
    // with no table.
    packs.reserve(sources.size());
    try {
        for (const std::string& source : sources)
            packs.push_back(assetgen::readPackSource(source));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "assetgen: %s\n", e.what());
        return 1;
    }
    std::vector<assetgen::PackReport> reports;
    bool refused = false;
    for (const assetgen::PackSource& pack : packs) {
        // Each report keeps a pointer into `packs`. This holds because `packs` is no longer
        // changed after this point.
        reports.push_back({&pack, assetgen::assessPack(pack)});
        for (const assetgen::Assessed& a : reports.back().levels)
            refused = refused || !a.problem.empty();
    }
    // The table is printed even when some level has a problem; the problem only changes the exit
    // status at the end.
    assetgen::printDifficultyTable(reports, stdout);
    if (!sheets.empty()) {
        fs::create_directories(sheets);
        for (const assetgen::PackReport& report : reports) {
            const std::string path = (fs::path(sheets) / (report.pack->folder + ".png")).string();
            // The first sheet that cannot be written stops the run, and later packs get no sheet.
            if (!assetgen::drawContactSheet(report, ttf, path)) {
                std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
                return 1;
            }
            std::printf("sheet %s\n", path.c_str());
        }
    }
    return refused ? 1 : 0;
}

int main(int argc, char** argv)
{
    if (argc > 1 && (std::string(argv[1]) == "--table" || std::string(argv[1]) == "--sheets")) {
        const bool sheets = std::string(argv[1]) == "--sheets";
        // The `--sheets` form needs DIR, `--font` and TTF before the sources. For example,
        // `assetgen --sheets out --font f.ttf a.txt` has argc 6, and its sources start at argv[5].
        if (sheets && (argc < 5 || std::string(argv[3]) != "--font"))
            return usage();
        return reportSources(std::vector<std::string>(argv + (sheets ? 5 : 2), argv + argc), sheets ? argv[2] : "",
                             sheets ? argv[4] : "");
    }
    if (argc > 1 && std::string(argv[1]) == "--check")
        return checkSources(argc, argv, false);
    if (argc > 1 && std::string(argv[1]) == "--suggest")
        return checkSources(argc, argv, true);
    if (argc > 1 && std::string(argv[1]) == "--embed-font") {
        if (argc != 6)
            return usage();
        try {
            // Runs with exactly five arguments after the program name: the TTF, the pixel size
            // (read by atoi, which gives 0 for non-numbers), the source file and the symbol.
            assetgen::embedFont({"embedded", argv[2], std::atoi(argv[3])}, argv[4], argv[5]);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "assetgen: %s\n", e.what());
            return 1;
        }
        return 0;
    }
    std::map<std::string, std::string> args;
    // Arguments are taken as key/value pairs. An odd trailing argument is ignored, and a repeated
    // key keeps its last value.
    for (int i = 1; i + 1 < argc; i += 2)
        args[argv[i]] = argv[i + 1];
    for (const char* key : {"--data", "--out", "--font", "--font-bold"})
        if (args[key].empty())
            return usage();
    const auto started = std::chrono::steady_clock::now();
    try {
        const fs::path data = args["--data"];
        const fs::path resources = fs::path(args["--out"]) / "Resources";
        // The old Resources tree is deleted first so that files from earlier runs do not survive.
        // If a later step throws, the tree is left partly built.
        fs::remove_all(resources);
        fs::create_directories(resources);
        fs::copy(data / "Resources", resources, fs::copy_options::recursive);

        const fs::path share = resources / "data" / "share";
        const assetgen::PictureFolders folders{(share / "image" / "board").string(),
                                               (share / "image" / "gui").string(),
                                               (share / "image" / "back").string()};
        for (const std::string& f : {folders.board, folders.gui, folders.back})
            fs::create_directories(f);
        // The pictures are drawn with the bold font.
        const int pictures = assetgen::makePictures(folders, args["--font-bold"]);

        const fs::path fontDir = share / "font";
        fs::create_directories(fontDir);
        // Each entry gives a name, a TTF and a pixel size. The optional fourth value scales the
        // width.
        const std::vector<assetgen::FontSpec> fonts = {
            {"small", args["--font"], 16},       {"normal", args["--font"], 20},
            {"medium", args["--font"], 26},      {"large", args["--font"], 34},
            {"clue", args["--font-bold"], 19},   {"bold", args["--font-bold"], 24},
            // The clue numbers and the stroke counter where a cell or a clue
            // slot is too small for two digits of the others: as tall, narrower.
            {"clue_narrow", args["--font-bold"], 19, 0.78f},
            {"bold_large", args["--font-bold"], 36}, {"title", args["--font-bold"], 52},
        };
        for (const assetgen::FontSpec& f : fonts)
            assetgen::bakeFont(f, fontDir.string());

        const fs::path soundDir = share / "sound";
        fs::create_directories(soundDir);
        const size_t sounds = assetgen::makeSounds(soundDir.string()).size();

        std::vector<fs::path> sources;
        // Only `.txt` files directly in the puzzles folder are read. Sorting fixes their order,
        // which decides the order of the main packs and so the stars each needs.
        for (const auto& entry : fs::directory_iterator(data / "puzzles"))
            if (entry.path().extension() == ".txt")
                sources.push_back(entry.path());
        std::sort(sources.begin(), sources.end());
        size_t levels = 0;
        std::vector<assetgen::PackSource> mainPacks;
        std::vector<int> mainLevels;
        for (const fs::path& source : sources) {
            assetgen::PackSource pack = assetgen::readPackSource(source.string());
            const int written =
                assetgen::writePack(pack, resources.string(), (data / "puzzles" / "pages.xml").string());
            levels += size_t(written);
            // Tests whether the folder name starts with "pack". Only those packs get a card and a
            // place in the star sequence.
            if (pack.folder.rfind("pack", 0) == 0) {
                mainPacks.push_back(std::move(pack));
                mainLevels.push_back(written);
            }
        }
        // The cards of the main packs: each opens by the stars of those before it.
        const std::vector<int> stars = assetgen::starsToOpen(mainLevels);
        for (size_t i = 0; i < mainPacks.size(); ++i)
            assetgen::writePackCard(mainPacks[i], resources.string(),
                                    (data / "puzzles" / "pack_item.xml").string(), stars[i]);

        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::printf("assetgen: %d pictures, %zu fonts, %zu sounds, %zu levels in %zu packs (%.1f s)\n",
                    pictures, fonts.size(), sounds, levels, sources.size(), seconds);
    } catch (const std::exception& e) {
        // Any exception from copying, drawing, baking, synthesis or level writing ends the run
        // with status 1.
        std::fprintf(stderr, "assetgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
