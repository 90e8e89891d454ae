#pragma once
// Writes a picture as a PNG file, whole: a temporary file in the same folder,
// closed with its result checked and renamed over the target, so a failed
// write leaves any old file as it was.
#include <cstdint>
#include <string>

// argb: width x height pixels 0xAARRGGBB, row by row. False when the picture
// is empty or the file cannot be written.
bool WritePngFile(const std::string& utf8Path, const uint32_t* argb, int width, int height);
