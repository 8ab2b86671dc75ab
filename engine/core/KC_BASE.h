#pragma once
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace KEV {

// Engine message numbers understood by timed objects.
enum : int32_t {
    MSG_TICK = 1,
    MSG_DRAW = 2,
    MSG_SET_CALLBACK = 38,  // data: const KCAppCallback*, copied by the object
    MSG_FINISH = 45,
    MSG_POINTER_DOWN = 47,
    MSG_POINTER_UP = 48,
    MSG_POINTER_MOVE = 49,
    MSG_ACQUIRE_TEXTURES = 50,
    MSG_RELEASE_TEXTURES = 51,
};

// Message results.
enum : int32_t {
    RESULT_TAKEN = -109,     // took the input, or the pass must stop here
    RESULT_FINISHED = -113,  // done: the owning list deletes the object
};

// A four-character id packed into a word, first character in the lowest
// byte, so that ids can be compared as numbers.
constexpr uint32_t makeId(const char (&text)[5])
{
    return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 |
           uint32_t(uint8_t(text[2])) << 16 | uint32_t(uint8_t(text[3])) << 24;
}

// Message arguments are 32-bit words; floats travel in them bit for bit.
inline uint32_t floatArg(float value) { return std::bit_cast<uint32_t>(value); }
inline float argFloat(uint32_t word) { return std::bit_cast<float>(word); }

// Base of every timed, message-driven object (animators, timers, paged
// lists, slide effects). Owners drive it only through onMessage; a plain
// copy copies every field.
class KC_BASE {
public:
    KC_BASE() = default;
    KC_BASE(const KC_BASE&) = default;
    KC_BASE& operator=(const KC_BASE&) = default;
    virtual ~KC_BASE() = default;

    // Returns RESULT_FINISHED, RESULT_TAKEN or 0. The base understands no
    // message.
    virtual int32_t onMessage(int32_t message, uint32_t arg1, uint32_t arg2, uint32_t arg3,
                              void* data);

    // Whether ticking the object may change the picture. A list that ticks
    // such an object asks for the next frame to be drawn; timers, sleeps and
    // the containers that live as long as their window say no (what they
    // set off asks for itself).
    virtual bool movesPicture() const { return true; }

    std::string name = "nonamed";
    std::string lastName = "nolastname";
    std::vector<uint32_t> words;
    uint32_t id = makeId("noid");
    uint32_t word = 0;
    float sortKey = 0.0f;      // a bot list keeps descending keys
    uint32_t listWord = 0;     // cleared when a bot list removes the object
    uint8_t tickGroup = 1;     // matched against a bot list's tick filter
    uint8_t drawGroup = 1;     // matched against a bot list's draw filter
};

} // namespace KEV
