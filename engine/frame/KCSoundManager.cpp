/*
 * Keeps the groups of named sounds read from XML, attaches their playable data through the
 * resource manager, and plays them. loadGroup builds the maps. acquireData has to run before play
 * or a playlist can make a sound, since both skip sounds without data; releaseData and freeSources
 * undo what it did. playAtVolume applies a group's volume each time a sound starts, and
 * setGroupVolume also pushes it to sounds that already have a source. update accumulates frame
 * time and, once past the interval, advances each active group's playlist.
 */
#include "engine/frame/KCSoundManager.h"

#include "engine/base/FrameTime.h"
#include "engine/core/KCResourceManager.h"
#include "engine/core/XmlValues.h"
#include "engine/platform/KCSoundData.h"

#include <pugixml.hpp>

#include <climits>
#include <cstdlib>

namespace {

// Stops and plays the sound at the volume; nothing while the volume is 0.0
// or less, or without data. The gain is given before the source starts, so
// that not one mixed period plays at the previous volume.
void playAtVolume(KCSound& sound, float volume)
{
    // A silencing volume starts nothing, but it also does not stop a sound that is already
    // playing.
    if (!sound.data || volume <= 0.0f)
        return;
    sound.data->stop();
    sound.data->setGain(volume);
    sound.data->play();
}

} // namespace

float KCSound::length() const
{
    return data ? float(data->totalTime()) : 0.0f;
}

KCSound* KCSoundGroup::find(const std::string& name) const
{
    const auto it = sounds.find(name);
    return it == sounds.end() ? nullptr : it->second.get();
}

KCSound* KCSoundGroup::current() const
{
    // m_current starts at end(), so this is null before start() even if active was set from
    // outside.
    return active && m_current != sounds.end() ? m_current->second.get() : nullptr;
}

int KCSoundGroup::start()
{
    // An empty group stays inactive and m_current stays at end().
    if (sounds.empty())
        return -1;
    // The map is ordered by std::string comparison, so the playlist always begins at the smallest
    // name.
    m_current = sounds.begin();
    playAtVolume(*m_current->second, volume);
    // The group is active even when nothing played (volume 0 or no data); update then steps past
    // each silent sound, one per call.
    active = 1;
    return 1;
}

void KCSoundGroup::update()
{
    if (!active || sounds.empty())
        return;
    // Reached when active was set without start(); the first sound is then checked like any
    // current one.
    if (m_current == sounds.end())
        m_current = sounds.begin();
    const KCSoundData* data = m_current->second->data;
    if (data && data->isPlaying())
        return;
    // Wraps after the last sound: with a, b and c the order is a, b, c, a; a lone sound replays
    // itself.
    if (++m_current == sounds.end())
        m_current = sounds.begin();
    playAtVolume(*m_current->second, volume);
}

KCSoundManager::KCSoundManager() = default;

KCSoundManager::~KCSoundManager() = default;

int KCSoundManager::loadGroup(const pugi::xml_node& element)
{
    for (pugi::xml_node groupNode : element.children()) {
        if (groupNode.type() != pugi::node_element)
            continue;
        auto group = std::make_unique<KCSoundGroup>();
        for (pugi::xml_node soundNode : groupNode.children()) {
            if (soundNode.type() != pugi::node_element)
                continue;
            auto sound = std::make_unique<KCSound>();
            sound->path = soundNode.attribute("path").value();
            sound->streamed = readFlag(soundNode.attribute("streamed")) ? 1 : 0;
            sound->looped = readFlag(soundNode.attribute("looped")) ? 1 : 0;
            sound->bufferCount = attributeInt(soundNode.attribute("cnt_buffers"));
            sound->name = soundNode.attribute("name").value();
            // The key is copied out first, so nothing reads through sound while ownership is
            // handed over.
            const std::string key = sound->name;
            group->sounds[key] = std::move(sound);
        }
        // A group of the same name is replaced and destroyed with its descriptions; their data
        // references are not released here.
        m_groups[groupNode.attribute("name").value()] = std::move(group);
    }
    return 1;
}

KCSoundGroup* KCSoundManager::findGroup(const std::string& name) const
{
    const auto it = m_groups.find(name);
    return it == m_groups.end() ? nullptr : it->second.get();
}

int KCSoundManager::acquireData(KCSoundGroup::SoundMap& sounds)
{
    // Without a resource manager nothing is loaded, yet the result is still 1.
    if (!g_resourceManager)
        return 1;
    for (auto& entry : sounds) {
        KCSound& sound = *entry.second;
        // Sounds that already have data are skipped, so a second call counts no reference twice.
        if (sound.data)
            continue;
        KCResource* resource = g_resourceManager->getByName(sound.path);
        if (!resource)
            continue;
        // A resource already loaded as a sound is reused; otherwise it is loaded with this sound's
        // streamed flag and buffer count.
        KCSoundData* data = resource->kind == KCResource::KIND_SOUND
            ? resource->sound
            : g_resourceManager->loadSound(resource, sound.streamed != 0, sound.bufferCount);
        if (!data)
            continue;
        // Counted only once data exists; a failed load leaves the count alone and data null, so
        // the next call tries again.
        ++resource->refCount;
        // The description says whether the sound loops.
        data->setLooped(sound.looped != 0);
        sound.data = data;
    }
    return 1;
}

void KCSoundManager::releaseData(KCSoundGroup::SoundMap& sounds)
{
    if (!g_resourceManager)
        return;
    // data stays set, so a later acquireData skips these sounds rather than acquiring them again.
    for (auto& entry : sounds)
        if (entry.second->data)
            g_resourceManager->releaseByHandle(entry.second->data);
}

void KCSoundManager::freeSources(KCSoundGroup::SoundMap& sounds)
{
    for (auto& entry : sounds)
        if (KCSoundData* data = entry.second->data) {
            data->stop();
            data->free();
        }
}

int KCSoundManager::play(const std::string& name)
{
    // Play by name searches only the group named "sounds".
    KCSoundGroup* group = findGroup("sounds");
    KCSound* sound = group ? group->find(name) : nullptr;
    if (!sound || !sound->data)
        return -1;
    playAtVolume(*sound, group->volume);
    return 1;
}

void KCSoundManager::setGroupVolume(KCSoundGroup* group, float volume)
{
    if (!group)
        return;
    group->volume = volume;
    for (auto& entry : group->sounds) {
        KCSoundData* data = entry.second->data;
        // Sounds without a source get the volume later, when playAtVolume sets the gain before
        // playing.
        if (data && data->hasSource())
            data->setGain(volume);
    }
}

void KCSoundManager::update()
{
    if (!m_enabled)
        return;
    // Example: with an interval of 1.0 and 60 frames of 1/60 s each, the groups step about once a
    // second.
    m_elapsed += g_frameDt.load();
    if (m_elapsed < m_interval)
        return;
    // Reset to zero rather than reduced by the interval, so each overshoot is dropped: with frames
    // of 0.3 s and an interval of 1.0, steps come every fourth frame (1.2 s).
    m_elapsed = 0.0f;
    for (auto& entry : m_groups)
        if (entry.second->active)
            entry.second->update();
}

void KCSoundManager::clear()
{
    // Sources and data references are left to freeSources and releaseData, which need these maps
    // and so run before this.
    m_groups.clear();
}
