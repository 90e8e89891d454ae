#pragma once
#include <string>

#include "engine/files/data_path.h"

// Points the engine's base folder (gDataBase) at a test folder for the life
// of the object and puts the previous base back afterwards.
class DataBaseScope_c {
  public:
    explicit DataBaseScope_c(const std::string& folder);
    ~DataBaseScope_c();
    DataBaseScope_c(const DataBaseScope_c&) = delete;
    DataBaseScope_c& operator=(const DataBaseScope_c&) = delete;

  private:
    char16_t saved_[kEngPathChars];
};
