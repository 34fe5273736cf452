#pragma once
#include <string>
#include <string_view>

// A fresh folder for one test, removed with everything in it at the end.
// Path() ends without a separator; File(name) joins a name onto it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return FPath; }
    std::string File(std::string_view name) const { return FPath + "/" + std::string(name); }
    // Writes bytes to a file below the folder, creating missing folders.
    std::string Write(std::string_view name, std::string_view bytes) const;
    std::string MakeDir(std::string_view name) const;

private:
    std::string FPath;
};

std::string ReadFileBytes(const std::string& path);
