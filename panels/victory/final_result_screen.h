#pragma once
// The final result screen 'i': opened when a side's turn starts with the
// game over. A full-screen picture of the winner (or of a draw), the name of
// the victory level and four buttons: the victory points, the map, save and
// leave, and leave to the main menu. Its first build for each side's player
// plays the victory video once.
#include <cstdint>

#include "engine/gui/screen_keys.h"

// The pictures, loaded with the interface art (a missing one is not drawn).
inline constexpr int kDrawPictureImage = 78010;
inline constexpr int kAxisWinPictureImage = 78020;
inline constexpr int kSovietWinPictureImage = 78030;

// Element ids of the screen.
inline constexpr int kFinalIdExit = 1;
inline constexpr int kFinalIdVictoryPoints = 2;
inline constexpr int kFinalIdViewMap = 3;
inline constexpr int kFinalIdSaveAndExit = 4;

inline constexpr char16_t kServerUploadNotYetText[] = u"Server games cannot be uploaded yet";

// The picture of a level: Axis win up to 3, the draw at 4, Soviet win above.
int FinalResultPictureImage(int level);

// The main menu becomes the screen to return to, the map and its command
// bar close and 'i' opens centred.
void OpenFinalResultScreen();
void BuildFinalResultScreen(int window);
void PaintFinalResultScreen(int window);

void OnFinalExit(int id = 0);
void OnFinalVictoryPoints(int id = 0);
void OnFinalViewMap(int id = 0);
void OnFinalSaveAndExit(int id = 0);
