/*
 * Creates a fresh, uniquely named directory under the system temporary directory for one test and
 * deletes it, with its contents, when the object goes out of scope. Files inside are named
 * relative to Path(). Copying is deleted so that only one object removes the folder.
 */
#pragma once
// A temporary folder for one test, removed with everything in it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class TTempFolder {
public:
    TTempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "model_test_XXXXXX").string();
        // mkdtemp replaces the X's in the pattern buffer in place. On failure path_ stays empty,
        // and the destructor then removes nothing.
        path_ = ::mkdtemp(&pattern[0]) ? pattern : std::string();
    }
    ~TTempFolder() {
        // The error_code overload reports problems through ec instead of throwing out of the
        // destructor.
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    // The folder with a closing '/'.
    std::string Path() const { return path_ + "/"; }
    std::string File(const std::string& name) const { return Path() + name; }
    // Returns the full path of the file it wrote.
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream f(File(name), std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return File(name);
    }
    static std::vector<uint8_t> Read(const std::string& path) {
        // A missing or unreadable file gives an empty vector.
        std::ifstream f(path, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    }

private:
    std::string path_;
};
