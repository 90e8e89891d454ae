#pragma once
// The engine's runtime layer in one include: heap, data paths, whole files,
// text conversion, the trace hook, the sorted array and random numbers.
#include "engine/files/data_path.h"
#include "engine/files/engine_files.h"
#include "engine/core/heap.h"
#include "engine/core/random.h"
#include "engine/core/sorted_array.h"
#include "engine/text/text_conv.h"
#include "engine/core/trace.h"
#include "engine/text/utf.h"
