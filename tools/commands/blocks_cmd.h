#pragma once
#include <string>

// The text that "orvane-tool blocks" prints: one line per save block with its
// number, table name, size in bytes and record size (0 for raw bytes).
std::string FormatBlockTable();
