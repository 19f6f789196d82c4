// imggen: paints every picture the game loads, from seeded libtcod noise alone.
//
// Usage: imggen <output dir>
//   Writes into <output dir> (created when missing):
//     g32.png, f22.png, f22b.png     chapter pictures of the story page, stored colour-scrambled
//     paper.png                      the story page's parchment
//     title.png, rock.png, rock_n.png  the main menu's burning title, its rock and the rock's normal map
//     skill_<power>.png              the ten power-up icons
//   Exit status 0 on success, 1 when a file cannot be written, 2 on a usage error.
//
// Every noise has its own seeded generator and TCODImage writes PNG without time chunks, so running the
// tool again gives the same bytes: the committed data/img is this tool's output into data/img.
#include "painters.hpp"
#include "platform.hpp"
#include "util_scramble.hpp"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

const char* const ICON_FILES[ICON_COUNT] = {
    "skill_fireball.png",      "skill_burst.png",   "skill_speed.png",  "skill_bounce.png", "skill_blast.png",
    "skill_incandescence.png", "skill_firefly.png", "skill_beacon.png", "skill_mana.png",   "skill_life.png",
};

bool save(const Canvas& canvas, const std::string& dir, const char* name, bool scrambled) {
    std::unique_ptr<TCODImage> image = canvas.toImage();
    if (scrambled) scramblePicture(*image);
    std::string path = dir + "/" + name;
    std::string error;
    if (!platform::saveImage(*image, path.c_str(), error)) {
        fprintf(stderr, "imggen: cannot write %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: imggen <output dir>\n");
        return 2;
    }
    std::string dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        fprintf(stderr, "imggen: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }

    bool ok = true;
    ok = save(paintChapterPicture(0), dir, "g32.png", true) && ok;
    ok = save(paintChapterPicture(1), dir, "f22.png", true) && ok;
    ok = save(paintChapterPicture(2), dir, "f22b.png", true) && ok;
    ok = save(paintPaper(), dir, "paper.png", false) && ok;
    ok = save(paintTitle(), dir, "title.png", false) && ok;
    RockPictures rock = paintRock();
    ok = save(rock.rock, dir, "rock.png", false) && ok;
    ok = save(rock.normals, dir, "rock_n.png", false) && ok;
    for (int i = 0; i < ICON_COUNT; ++i) ok = save(paintIcon(i), dir, ICON_FILES[i], false) && ok;
    return ok ? 0 : 1;
}
