// The committed pictures of data/img: the sizes the screens rely on, the chapter pictures' colour
// scramble, the menu's title and normal map, and the picture tool rebuilding them byte for byte.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <libtcod.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "test_files.hpp"
#include "util_scramble.hpp"

namespace fs = std::filesystem;

namespace {

struct PictureCase {
    const char* file;
    int width, height;
};

// Every picture the game loads, with the size the tool paints.
// clang-format off
const PictureCase PICTURES[] = {
    {"g32.png", 400, 200},          {"f22.png", 400, 200},           {"f22b.png", 400, 200},
    {"paper.png", 160, 180},        {"title.png", 128, 32},          {"rock.png", 160, 100},
    {"rock_n.png", 160, 100},       {"skill_fireball.png", 30, 30},  {"skill_burst.png", 30, 30},
    {"skill_speed.png", 30, 30},    {"skill_bounce.png", 30, 30},    {"skill_blast.png", 30, 30},
    {"skill_incandescence.png", 30, 30}, {"skill_firefly.png", 30, 30}, {"skill_beacon.png", 30, 30},
    {"skill_mana.png", 30, 30},     {"skill_life.png", 30, 30},
};
// clang-format on

const char* const CHAPTER_PICTURES[] = {"g32.png", "f22.png", "f22b.png"};

std::string gamePath(const std::string& file) { return "data/img/" + file; }

// Loads a picture; width and height stay 0 when it is missing (libtcod leaves them untouched).
std::unique_ptr<TCODImage> load(const std::string& file, int& w, int& h) {
    w = h = 0;
    if (!fs::exists(gamePath(file))) return nullptr;
    auto image = std::make_unique<TCODImage>(gamePath(file).c_str());
    image->getSize(&w, &h);
    return image;
}

// Mean absolute difference between horizontally neighbouring pixels, over the three channels.
double roughness(const TCODImage& image, int w, int h) {
    double sum = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 1; x < w; ++x) {
            TCODColor a = image.getPixel(x - 1, y), b = image.getPixel(x, y);
            sum += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
        }
    return sum / (3.0 * (w - 1) * h);
}

const char* const TOOL = KESH_BINARY_DIR "/tools/imggen/imggen";

// Runs the picture tool into dir; the raw status of std::system.
int runTool(const fs::path& dir) {
    std::string command = std::string("'") + TOOL + "' '" + dir.string() + "' 2>/dev/null";
    return std::system(command.c_str());
}

}  // namespace

TEST(Pictures, EveryPictureExistsWithItsSize) {
    for (const PictureCase& c : PICTURES) {
        int w, h;
        auto image = load(c.file, w, h);
        ASSERT_NE(image, nullptr) << c.file << " is missing";
        EXPECT_EQ(w, c.width) << c.file;
        EXPECT_EQ(h, c.height) << c.file;
    }
}

TEST(Pictures, SizesFitHowTheScreensUseThem) {
    int w, h;
    // The menu draws the title centred at row 44 of its 160x100 picture.
    ASSERT_NE(load("title.png", w, h), nullptr);
    EXPECT_LE(w, 160);
    EXPECT_LE(44 + h, 100);
    // The story page shows 160 pixels of parchment across and scrolls down to its bottom (the story
    // page's tests check that every story ends on it).
    ASSERT_NE(load("paper.png", w, h), nullptr);
    EXPECT_EQ(w, 160);
    EXPECT_GT(h, 100);
    // The icons are cut into whole font cells; the free glyph codes hold 96 cells for all ten, and
    // every font the game ships must leave each icon at least one cell.
    for (int font : {8, 10, 12, 16}) {
        int cells = 0;
        for (const PictureCase& c : PICTURES) {
            if (std::string(c.file).rfind("skill_", 0) != 0) continue;
            ASSERT_NE(load(c.file, w, h), nullptr) << c.file;
            EXPECT_GE((w / font) * (h / font), 1) << c.file << " at " << font;
            cells += (w / font) * (h / font);
        }
        EXPECT_LE(cells, 96) << "font " << font;
        if (font == 8) {
            EXPECT_LE(cells, 90);  // at most 3x3 cells an icon
        }
    }
}

TEST(Pictures, UnscrambledChapterPicturesAreSmoothAndNotBlack) {
    for (const char* file : CHAPTER_PICTURES) {
        int w, h;
        auto image = load(file, w, h);
        ASSERT_NE(image, nullptr) << file;
        double stored = roughness(*image, w, h);
        scramblePicture(*image);
        double plain = roughness(*image, w, h);
        EXPECT_GT(stored, 40.0) << file << " is not stored scrambled";
        EXPECT_LT(plain * 5.0, stored) << file;
        double brightness = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                TCODColor c = image->getPixel(x, y);
                brightness += (c.r + c.g + c.b) / 3.0;
            }
        brightness /= (double)w * h;
        EXPECT_GT(brightness, 15.0) << file;
        EXPECT_LT(brightness, 200.0) << file;
    }
}

// The menu dots the map's channels, taken as 0..1, with a unit light vector: each pixel must hold
// a unit vector facing the viewer, and the rock must have relief.
TEST(Pictures, NormalMapHoldsUnitVectorsWithRelief) {
    int w, h;
    auto normals = load("rock_n.png", w, h);
    ASSERT_NE(normals, nullptr);
    int sloped = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            TCODColor m = normals->getPixel(x, y);
            double nx = m.r / 255.0, ny = m.g / 255.0, nz = m.b / 255.0;
            double len = std::sqrt(nx * nx + ny * ny + nz * nz);
            ASSERT_NEAR(len, 1.0, 0.02) << "at " << x << "," << y;
            ASSERT_GT(nz, 0.05) << "at " << x << "," << y;
            if (nx > 0.15 || ny > 0.15) ++sloped;
        }
    EXPECT_GT(sloped, w * h / 5);
    EXPECT_LT(sloped, w * h);
}

// The menu's fire sparks where the title's red exceeds 32 and cools elsewhere.
TEST(Pictures, TitleLettersFeedTheFireAndItsBorderDoesNot) {
    int w, h;
    auto title = load("title.png", w, h);
    ASSERT_NE(title, nullptr);
    int lit = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int r = title->getPixel(x, y).r;
            if (r > 96) ++lit;
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1) {
                EXPECT_LE(r, 32) << "at " << x << "," << y;
            }
        }
    EXPECT_GT(lit, w * h / 6);
    EXPECT_LT(lit, w * h / 2);
}

TEST(Pictures, ToolRebuildsTheCommittedFilesByteForByte) {
    if (!fs::exists(TOOL)) GTEST_SKIP() << "imggen not built";
    TempDir out(TempDir::Stay);
    ASSERT_FALSE(out.path.empty());
    ASSERT_EQ(runTool(out.path), 0);
    std::set<std::string> expected, written;
    for (const PictureCase& c : PICTURES) expected.insert(c.file);
    for (const auto& entry : fs::directory_iterator(out.path)) written.insert(entry.path().filename().string());
    EXPECT_EQ(written, expected);
    for (const PictureCase& c : PICTURES) {
        std::string committed = readFile(std::string(KESH_SOURCE_DIR) + "/data/img/" + c.file);
        ASSERT_FALSE(committed.empty()) << c.file;
        EXPECT_TRUE(readFile(out.file(c.file)) == committed) << c.file << " differs";
    }
}

// TCODImage::save throws when it cannot write: the tool must report it and fail, not abort.
TEST(Pictures, ToolFailsCleanlyWhenAFileCannotBeWritten) {
    if (!fs::exists(TOOL)) GTEST_SKIP() << "imggen not built";
    TempDir out(TempDir::Stay);
    ASSERT_FALSE(out.path.empty());
    fs::create_directory(out.file("paper.png"));  // a folder where the picture should go
    int status = runTool(out.path);
    ASSERT_TRUE(WIFEXITED(status)) << "the tool died from a signal";
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_TRUE(fs::exists(out.file("title.png"))) << "the other pictures are still written";
}
