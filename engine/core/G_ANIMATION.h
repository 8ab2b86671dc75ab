#pragma once
#include "engine/core/G_SPRITE.h"

namespace KEV {

// A sprite whose texture is a grid of frames, played at a rate with loop,
// ping-pong, direction ("reverese") and mirror rules.
class G_ANIMATION : public G_SPRITE {
public:
    G_ANIMATION();
    explicit G_ANIMATION(const pugi::xml_node& node);
    // The copy shows the source's current frame.
    G_ANIMATION(const G_ANIMATION& other);
    G_ANIMATION& operator=(const G_ANIMATION& other);
    ~G_ANIMATION() override = default;

    // The sprite's description, then the ANIMATION child's attributes. False
    // (settings kept) when the sprite part fails or there is no ANIMATION.
    bool load(const pugi::xml_node& node) override;
    void acquireTexture() override;
    void releaseTexture() override;

    // A grid of 0 (or text reading as 0) counts as 1 column or row.
    void setGrid(int columns, int rows);
    // Shows frame i (taken modulo the frame count) and resets the phase.
    void setFrame(int i);
    // Advances by the frame time; 1 when a frame was shown, else 0.
    int update();
    int update(float dt);
    // Starts playing from the first frame ("reverese" set) or the last.
    void restart();

    bool reverese = true;
    bool pingPong = false;
    bool loop = true;
    bool flip = false;
    bool playing = false;
    int gridColumns = 1;
    int gridRows = 1;
    int currentFrame = 0;
    int frameCount = 1;
    int step = 1;
    float speed = 1.0f;
    float phase = 0.0f;
    float startDelay = 0.0f;
    float cellWidth = 1.0f;
    float cellHeight = 1.0f;

private:
    void copySettings(const G_ANIMATION& other);
    void showFrame();
};

} // namespace KEV
