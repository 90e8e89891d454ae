#pragma once
// The engine's runtime layer in one include: heap, data paths, whole files,
// text conversion, the trace hook, the sorted array and random numbers.
#include "engine/data_path.h"
#include "engine/engine_files.h"
#include "engine/heap.h"
#include "engine/random.h"
#include "engine/sorted_array.h"
#include "engine/text_conv.h"
#include "engine/trace.h"
#include "engine/utf.h"
