#pragma once
// A temporary folder removed with everything in it at the end of a test.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace transfer_test {

class TTempFolder {
public:
    TTempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "transfer_test_XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        path_ = std::string(::mkdtemp(name.data())) + "/";
    }
    ~TTempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + name; }

private:
    std::string path_;
};

}  // namespace transfer_test
