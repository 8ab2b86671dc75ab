#pragma once
#include <cstdint>
#include <vector>

class KCSoundData;

// What the resources need of the sound device: opening a sound from its Ogg
// bytes and freeing it. The device (engine/platform) implements it and is
// installed as g_soundBank while it exists.
class KCSoundBank {
public:
    virtual ~KCSoundBank() = default;
    // Opens a sound and keeps it; none when the bytes are unreadable.
    virtual KCSoundData* addSound(std::vector<uint8_t> bytes, int bufferCount, bool whole) = 0;
    // Frees and deletes the sound: 1, or -1 when it is not kept here.
    virtual int removeSound(KCSoundData* sound) = 0;
};

// The sound device as the resources see it (null when there is none).
extern KCSoundBank* g_soundBank;
