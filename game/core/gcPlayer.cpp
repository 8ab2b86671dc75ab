#include "game/core/gcPlayer.h"

#include "engine/core/KCLocalization.h"
#include "engine/core/NumberText.h"
#include "engine/core/XmlValues.h"
#include "engine/kit/BinaryFields.h"
#include "engine/kit/KCPlayerManager.h"

#include "engine/base/KCThreads.h"
#include "engine/base/KCMessageBox.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <pugixml.hpp>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

using namespace KEV;

gcPlayer::gcPlayer()
{
    statistics.init();
    health.owner = this;
}

gcPlayer::gcPlayer(const gcPlayer& other)
    : KCPlayer(other), statistics(other.statistics), health(other.health),
      inappBought(other.inappBought)
{
    health.owner = this;
}

gcPlayer& gcPlayer::operator=(const gcPlayer& other)
{
    KCPlayer::operator=(other);
    statistics = other.statistics;
    health = other.health;
    health.owner = this;
    inappBought = other.inappBought;
    return *this;
}

void gcPlayer::loadXml(const pugi::xml_node& element)
{
    KCPlayer::loadXml(element);
    inappBought = readFlag(element.attribute("inapp_bought"));

    if (pugi::xml_node hearts = element.child("health")) {
        health.increment = readFlag(hearts.attribute("increment"));
        health.count = readInt(hearts.attribute("count").value());
        health.countdown = parseDoublePart(hearts.attribute("countdown").value());
        health.period =
            truncateSeconds(parseDoublePart(hearts.attribute("time_refill_heart").value()));
        health.refillQueue.clear();
        for (pugi::xml_node lost = hearts.first_child(); lost; lost = lost.next_sibling())
            if (lost.type() == pugi::node_element)
                health.refillQueue.push_back(parseInt64Part(lost.attribute("value").value()));
        health.resumeClock();
    }
    if (pugi::xml_node list = element.child("statistic"))
        statistics.load(list);
}

void gcPlayer::saveXml(pugi::xml_node element) const
{
    KCPlayer::saveXml(element);
    element.append_attribute("inapp_bought").set_value(flagText(inappBought));

    pugi::xml_node hearts = element.append_child("health");
    hearts.append_attribute("increment").set_value(flagText(health.increment));
    hearts.append_attribute("count").set_value(std::to_string(health.count).c_str());
    hearts.append_attribute("countdown").set_value(toString(health.countdown).c_str());
    // Whole 64-bit numbers: times past 2038 must not wrap.
    hearts.append_attribute("time_refill_heart").set_value(std::to_string(health.period).c_str());
    for (int64_t time : health.refillQueue)
        hearts.append_child("lost_name").append_attribute("value").set_value(
            std::to_string(time).c_str());

    statistics.save(element.append_child("statistic"));
}

void gcPlayer::read(std::istream& in)
{
    KCPlayer::read(in);
    uint8_t flag = 0;
    if (binary::readU8(in, flag))
        inappBought = flag != 0;
    if (binary::readU8(in, flag))
        health.increment = flag != 0;
    uint32_t count = 0;
    if (binary::readU32(in, count))
        health.count = static_cast<int32_t>(count);
    binary::readF64(in, health.countdown);
    uint64_t period = 0;
    if (binary::readU64(in, period))
        health.period = static_cast<int64_t>(period);
    uint32_t queued = 0;
    if (!binary::readU32(in, queued))
        return;
    health.refillQueue.clear();
    for (uint32_t i = 0; i < queued; ++i) {
        uint64_t time = 0;
        if (!binary::readU64(in, time))
            return;
        health.refillQueue.push_back(static_cast<int64_t>(time));
    }
    health.resumeClock();
}

void gcPlayer::write(std::ostream& out) const
{
    KCPlayer::write(out);
    binary::writeU8(out, inappBought ? 1 : 0);
    binary::writeU8(out, health.increment ? 1 : 0);
    binary::writeU32(out, static_cast<uint32_t>(health.count));
    binary::writeF64(out, health.countdown);
    binary::writeU64(out, static_cast<uint64_t>(health.period));
    binary::writeU32(out, static_cast<uint32_t>(health.refillQueue.size()));
    for (int64_t time : health.refillQueue)
        binary::writeU64(out, static_cast<uint64_t>(time));
}

namespace {

// Moves a profile file that cannot be read out of the way of the next save,
// under the first free name. The empty text when it could not be moved.
std::string keepDamaged(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    for (int n = 0; n < 1000; ++n) {
        const std::string kept = path + ".damaged" + (n ? "." + std::to_string(n) : "");
        if (fs::exists(kept, ec))
            continue;
        fs::rename(path, kept, ec);
        return ec ? std::string() : kept;
    }
    return {};
}

// Said once, plainly: a box on the main thread, or a line on standard error.
void tellPlayer(const std::string& text)
{
    showMessageBox("Player profiles", text);
}

enum class ReadResult { Read, Missing, Folder, NotAFile, Failed };

// The whole file; only a file that does not exist is Missing, every other
// failure says what it was (errno in `failure`).
ReadResult readWholeFile(const std::string& path, std::string& bytes, int& failure)
{
    // Not blocking: a pipe in the file's place must not hang the loading.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        failure = errno;
        return failure == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    }
    struct stat info {};
    ReadResult result = ReadResult::Read;
    if (::fstat(fd, &info) != 0) {
        failure = errno;
        result = ReadResult::Failed;
    } else if (S_ISDIR(info.st_mode)) {
        result = ReadResult::Folder;
    } else if (!S_ISREG(info.st_mode)) {
        result = ReadResult::NotAFile;
    } else {
        bytes.reserve(static_cast<size_t>(info.st_size));
        char chunk[1 << 16];
        for (;;) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                failure = errno;
                result = ReadResult::Failed;
                break;
            }
            if (n == 0)
                break;
            bytes.append(chunk, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    return result;
}

void makeDefaultPlayer(KCPlayerManager& manager)
{
    if (KIPlayerManagerDelegate* delegate = manager.delegate())
        delegate->createDefaultPlayer(&manager);
}

} // namespace

gcPlayersFile readPlayersFile(KCPlayerManager& manager, const std::string& folder)
{
    const std::string path = folder + "players.xml";
    auto refuse = [&](const std::string& why) {
        tellPlayer(why + " It is left as it is and nothing will be saved over it: the progress of this "
                         "session will not be kept.");
        makeDefaultPlayer(manager);
        return gcPlayersFile::Unreadable;
    };
    auto setAside = [&](const std::string& why) {
        const std::string kept = keepDamaged(path);
        if (kept.empty())
            return refuse(why + " It could not be set aside.");
        tellPlayer(why + " It was kept as " + std::filesystem::path(kept).filename().string() +
                   " and a new list of players begins.");
        makeDefaultPlayer(manager);
        return gcPlayersFile::Damaged;
    };

    std::string bytes;
    int failure = 0;
    switch (readWholeFile(path, bytes, failure)) {
    case ReadResult::Missing:
        makeDefaultPlayer(manager);
        return gcPlayersFile::Missing;
    case ReadResult::Folder:
        return refuse("players.xml is a folder, not a file.");
    case ReadResult::NotAFile:
        return refuse("players.xml is not a plain file.");
    case ReadResult::Failed:
        return refuse(std::string("players.xml could not be read (") + std::strerror(failure) + ").");
    case ReadResult::Read:
        break;
    }

    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer_inplace(bytes.data(), bytes.size());
    if (!parsed || !document.document_element())
        return setAside(std::string("players.xml is damaged (") +
                        (parsed ? "no element" : parsed.description()) + ").");
    const pugi::xml_node root = document.document_element();
    if (std::strcmp(root.name(), "Players") != 0)
        return setAside("players.xml holds no list of players (its root is \"" + std::string(root.name()) +
                        "\").");

    const std::wstring current = utf8ToWide(root.attribute("current").value());
    // Names already held, so that a long list loads in one pass.
    std::unordered_set<std::wstring> names;
    for (const auto& held : manager.players())
        names.insert(held->name);
    size_t count = 0;
    for (pugi::xml_node element = root.first_child(); element; element = element.next_sibling()) {
        if (element.type() != pugi::node_element)
            continue;
        // The game is being closed: a half-read list must never be saved.
        if ((++count & 255u) == 0 && threadStopRequested())
            return gcPlayersFile::Stopped;
        auto player = std::make_unique<gcPlayer>();
        player->loadXml(element);
        if (!names.insert(player->name).second)
            continue;
        KCPlayer* added = manager.add(std::move(player));
        if (manager.players().size() == 1)
            manager.setCurrent(added);
    }
    makeDefaultPlayer(manager);
    if (!current.empty())
        manager.setCurrentByName(current);
    return gcPlayersFile::Loaded;
}

bool loadPlayers(KCPlayerManager& manager, const std::string& folder)
{
    return readPlayersFile(manager, folder) == gcPlayersFile::Loaded;
}
