#pragma once
#include <string>

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes.
class TempDir_c {
  public:
    TempDir_c();
    ~TempDir_c();
    TempDir_c(const TempDir_c&) = delete;
    TempDir_c& operator=(const TempDir_c&) = delete;
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    // Writes bytes to a file below the folder (creating sub-folders).
    void Write(const std::string& name, const std::string& bytes) const;

  private:
    std::string path_;
};
