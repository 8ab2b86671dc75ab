#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace pugi {
class xml_node;
}
class KCSoundData;

// One sound of a sound description: where its file is and how it plays.
struct KCSound {
    std::string name;
    std::string path;        // a resource name
    uint8_t looped = 0;
    uint8_t streamed = 0;    // true: decoded whole into one buffer (see acquireData)
    int32_t bufferCount = 0;
    KCSoundData* data = nullptr; // owned by the resource manager

    // How long the sound plays, in seconds; 0 without data.
    float length() const;
};

// Named sounds that share a volume; started, a group plays its sounds one
// after another in name order, wrapping around.
class KCSoundGroup {
public:
    using SoundMap = std::map<std::string, std::unique_ptr<KCSound>>;

    SoundMap sounds;
    float volume = 1.0f;
    int32_t active = 0;

    KCSound* find(const std::string& name) const;
    // Plays the first sound and makes the group a playlist: 1, or -1 when the
    // group has no sounds.
    int start();
    // The playlist step: when the current sound no longer plays, the next one
    // starts.
    void update();
    // The sound the playlist is on (none before start).
    KCSound* current() const;

private:
    SoundMap::iterator m_current = sounds.end();
};

// The game's sound bank: groups of named sounds read from the sound
// description, a volume per group, play by name from the group "sounds", and
// playlists serviced at a fixed interval.
class KCSoundManager {
public:
    using GroupMap = std::map<std::string, std::unique_ptr<KCSoundGroup>>;

    KCSoundManager();
    ~KCSoundManager();
    KCSoundManager(const KCSoundManager&) = delete;
    KCSoundManager& operator=(const KCSoundManager&) = delete;

    // Reads every child of `element` as a group and each of its children as a
    // sound. A later group or sound of the same name replaces the earlier.
    // Always 1.
    int loadGroup(const pugi::xml_node& element);
    KCSoundGroup* findGroup(const std::string& name) const;

    // Loads, through the resource manager, the data of every sound that has
    // none, counting one reference on each. Always 1.
    int acquireData(KCSoundGroup::SoundMap& sounds);
    // Drops one reference of each sound's data; the pointers stay.
    void releaseData(KCSoundGroup::SoundMap& sounds);
    // Stops each sound and frees its source and buffers (the data itself
    // stays with the resource manager): at exit, while the data still exists.
    void freeSources(KCSoundGroup::SoundMap& sounds);

    // Plays a sound of the group "sounds" at the group volume: 1 (also when
    // that volume silences it), or -1 without the group, the sound or its data.
    int play(const std::string& name);
    // Stores the volume and gives it at once to every sound of the group that
    // has a source.
    void setGroupVolume(KCSoundGroup* group, float volume);
    // The same by the group's name; nothing without such a group.
    void setGroupVolume(const std::string& group, float volume) { setGroupVolume(findGroup(group), volume); }

    // Once per drawn frame: while enabled, every `interval` seconds of frame
    // time, the playlist step of every active group in name order.
    void update();
    // Frees every group and sound description (the data stays with the
    // resource manager).
    void clear();

    const GroupMap& groups() const { return m_groups; }
    void setEnabled(bool enabled) { m_enabled = enabled ? 1 : 0; }
    bool enabled() const { return m_enabled != 0; }
    void setInterval(float seconds) { m_interval = seconds; }
    float interval() const { return m_interval; }
    void setElapsed(float seconds) { m_elapsed = seconds; }
    float elapsed() const { return m_elapsed; }

private:
    GroupMap m_groups;
    int32_t m_enabled = 0;
    float m_interval = 1.0f;
    float m_elapsed = 0.0f;
};
