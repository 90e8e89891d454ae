#pragma once
// Drawing services above the primitives: shape textures (a white rectangle
// or pointy-topped hexagon generated pixel by pixel, with the hexagon's ring
// and inner area as separate layers, drawn with a tint) and their cache by
// width; draw callbacks drawn on top of every frame; and the framed pop-up
// background of message boxes and pop-up screens.
#include <cstdint>
#include <map>
#include <vector>

#include "engine/media/device.h"

enum : int32_t { kEngShapeRect = 0, kEngShapeHex = 1 };

struct EngShapeLayer_s {
    int32_t slot = 0;
    uint32_t colour = 0;
};

class EngShapeTexture_c {
  public:
    int32_t slot = 0; // the whole shape, 0 before it is built
    int32_t kind = kEngShapeRect;
    int32_t drawnWidth = 0, drawnHeight = 0;
    uint32_t colour = 0;
    int32_t* shareCount = nullptr; // shared by every copy
    int32_t fullWidth = 0, fullHeight = 0;
    int32_t borderWidth = 6;
    std::vector<EngShapeLayer_s> layers; // 0 the ring, 1 the inner area
    bool margin = false;                 // built with a margin
    int32_t pictureHeight = 0;           // n: the height of the textures

    EngShapeTexture_c() { Construct(); }
    // Copies share the textures and the counter.
    EngShapeTexture_c(const EngShapeTexture_c& other);
    EngShapeTexture_c& operator=(const EngShapeTexture_c& other);
    ~EngShapeTexture_c() { Destroy(); }

    void Construct();
    bool Build(int32_t width, int32_t height, uint32_t tint, bool withMargin);
    // Colour 0: the shape's colour.
    bool Draw(int x, int y, const EngRect_s* clip, uint32_t tint, int scale) const;
    void Release();
    void Destroy();
    int32_t Shares() const { return shareCount != nullptr ? *shareCount : 0; }

    // Where the picture's top-left goes for a draw at (x, y).
    void Placement(int x, int y, int scale, float& outX, float& outY) const;
};

// The two layers of a shape, each with its own colour (0: the layer's).
class EngShapeLayers_c {
  public:
    static bool Draw(const EngShapeTexture_c& shape, int x, int y, const EngRect_s* clip, uint32_t ringColour,
                     uint32_t innerColour, int scale);
};

class EngShapeCache_c {
  public:
    std::map<int32_t, EngShapeTexture_c> shapes;
    int32_t kind = kEngShapeRect;

    explicit EngShapeCache_c(int32_t shapeKind = kEngShapeRect) : kind(shapeKind) {}
    EngShapeTexture_c& Get(int32_t width);
    void SetBorderWidth(int32_t width, int32_t border);
};

void EngDrawShape(EngShapeCache_c& cache, int x, int y, int width, int height, uint32_t tint,
                  const EngRect_s* clip, bool margin);
void EngDrawShapeLayers(EngShapeCache_c& cache, int x, int y, int width, int height, uint32_t ringColour,
                        uint32_t innerColour, const EngRect_s* clip, bool margin);

// ---- draw callbacks ----

class EngDrawCallbackList_c;

class EngDrawCallback_c {
  public:
    EngDrawCallbackList_c* registry = nullptr;
    virtual ~EngDrawCallback_c() { Unregister(); }
    virtual void Draw() = 0;
    void Register(EngDrawCallbackList_c* list);
    void Unregister();
};

class EngDrawCallbackList_c {
  public:
    std::vector<EngDrawCallback_c*> entries;
    ~EngDrawCallbackList_c() { Destroy(); }
    // Every object forgets the list.
    void Destroy();
};

// The device's list of callbacks drawn on top of every frame.
extern EngDrawCallbackList_c gEngDrawCallbacks;
// Runs every registered Draw in order inside one scene.
void EngRunDrawCallbacks();

// ---- the pop-up frame ----

// The side to move, for side 0; set by the shell (null: side 0 uses the
// "popup_" art).
extern int (*gPopupFrameSide)();

// Draws the framed background around rect grown by 10 pixels on every side;
// the caller's rectangle is left as it is (grown receives the grown one when
// asked). Nothing for a rectangle narrower than 20 pixels. Loads both art
// sets on first use; loadOnly stops there. Side 1 uses the "popup1_" art,
// others the "popup_" art, side 0 the side to move. Without the set's
// background a dark blue box is drawn. Answers 1 when it drew the art, 2
// for the plain box, 0 for nothing.
int DrawPopupFrame(const EngRect_s& rect, bool loadOnly, int side, EngRect_s* grown = nullptr);
// Forgets the loaded pop-up art (when the image table goes).
void EngResetPopupArt();
