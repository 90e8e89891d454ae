#pragma once

#include <map>
#include <string>

// Every file below root by its path below root, with its bytes; folders
// (empty ones too) by their path and a trailing '/', with no bytes. A file
// read short fails the calling test.
std::map<std::string, std::string> FilesBelow(const std::string& root);
