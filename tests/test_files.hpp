// Files in tests: whole files read and written, temporary folders that go away with the test (when
// an assertion fails too), and the game's own settings file with a test's values put into it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

inline void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// The whole file; empty when it cannot be read.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A new folder in the system's temporary folder, removed with all it holds when the object goes,
// which the return of a failed assertion does as well. Unless told to stay, the test works in it:
// it is the working folder while it lives.
class TempDir {
public:
    enum WorkingFolder { Enter, Stay };

    explicit TempDir(WorkingFolder working = Enter) {
        std::string name = (std::filesystem::temp_directory_path() / "kesh-test-XXXXXX").string();
        if (!mkdtemp(name.data())) {
            ADD_FAILURE() << "cannot create a temporary folder from " << name << ": " << std::strerror(errno);
            return;
        }
        path = name;
        if (working == Enter) {
            previous = std::filesystem::current_path();
            std::filesystem::current_path(path);
        }
    }
    ~TempDir() {
        std::error_code ec;
        if (!previous.empty()) std::filesystem::current_path(previous, ec);
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string file(const std::string& name) const { return (std::filesystem::path(path) / name).string(); }
    std::string path;  // empty when the folder could not be made

private:
    std::filesystem::path previous;
};

// The game's settings, data/cfg/config.txt, with some settings given the test's values: pairs of a
// dotted name ("config.display.fadeTime") and a value as the file writes it ("0.2", "\"255,0,0\"").
// A name the file lacks fails the test, which would otherwise test a setting the game no longer has.
inline std::string gameSettings(const std::vector<std::pair<std::string, std::string>>& values = {}) {
    const std::string file = KESH_SOURCE_DIR "/data/cfg/config.txt";
    std::istringstream in(readFile(file));
    std::vector<std::string> structs;
    std::set<std::string> found;
    std::string out, line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first, second, equals;
        words >> first >> second >> equals;
        if (first == "struct") {
            structs.push_back(second);
        } else if (first == "}") {
            if (!structs.empty()) structs.pop_back();
        } else if (equals == "=") {
            std::string name;
            for (const std::string& s : structs) name += s + ".";
            name += second;
            for (const auto& [key, value] : values) {
                if (key != name) continue;
                line = line.substr(0, line.find('=')) + "= " + value;
                found.insert(key);
            }
        }
        out += line + "\n";
    }
    for (const auto& value : values)
        if (!found.count(value.first)) ADD_FAILURE() << file << " has no setting " << value.first;
    return out;
}
